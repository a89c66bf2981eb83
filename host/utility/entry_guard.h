#pragma once
// The guard of a plug-in's exported functions. An exception that leaves one
// crosses into the host's code, which cannot handle it and ends: every entry
// point runs its body through GuardEntry, which reports what went wrong and
// hands back the entry's failure value instead. Standard C++ alone, so that
// the libraries that run without libhost (relicon, libkeeper) use it too;
// plug-ins on libhost use host::PluginEntry (utility/plugin_entry.h), which
// reports through the host's messages.
#include <cstdio>
#include <exception>
#include <string>
#include <utility>

namespace host {

// Says that the entry point stopped on an exception, and what it said. It
// must not throw: it runs where nothing can catch.
using EntryFailureReport = void (*)(const char* entry, const char* what) noexcept;

// The text of the exception being handled; only inside a catch block.
inline std::string CaughtExceptionText() noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& e) {
            return e.what();
        } catch (...) {
            return "an exception of unknown kind";
        }
    } catch (...) {
        // Even the text could not be made (out of memory).
        return std::string();
    }
}

// For the libraries without libhost: the report goes to stderr.
inline void ReportEntryFailureOnStderr(const char* entry, const char* what) noexcept {
    std::fprintf(stderr, "%s stopped on an unexpected error: %s\n", entry, what);
}

namespace detail {

inline void ReportCaught(const char* entry, EntryFailureReport report) noexcept {
    const std::string what = CaughtExceptionText();
    if (report) report(entry, what.empty() ? "out of memory" : what.c_str());
}

}  // namespace detail

// Runs the entry's body; on an exception it is reported and `failure` returned.
template <class Result, class Body>
Result GuardEntry(const char* entry, EntryFailureReport report, Result failure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        detail::ReportCaught(entry, report);
    }
    return failure;
}

// The same for an entry point that returns nothing: it just reports.
template <class Body>
void GuardEntry(const char* entry, EntryFailureReport report, Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
        detail::ReportCaught(entry, report);
    }
}

}  // namespace host
