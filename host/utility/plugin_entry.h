#pragma once
// The guard of the exported functions of the plug-ins on libhost: what an
// exception that would leave one said is reported through the host's
// messages (message 8099, with the entry's name), counted, and the entry
// returns its failure value (ConduixNone, false, 0; nothing for a void entry).
//
//   HOST_PLUGIN_EXPORT int Import(const CString& path, CDesign* design) {
//       return host::PluginEntry("Tessellan's Import", int(ConduixNone), [&] { ... });
//   }
#include <utility>

#include "utility/entry_guard.h"

namespace host {

// The message of an entry point that stopped on an exception.
constexpr unsigned kMsgEntryRaised = 8099;

// Reports the entry's exception (message kMsgEntryRaised) and counts it.
void ReportRaisedEntry(const char* entry, const char* what) noexcept;

// How many entry points have stopped on an exception in this process.
int RaisedEntryCount() noexcept;

template <class Result, class Body>
Result PluginEntry(const char* entry, Result failure, Body&& body) noexcept {
    return GuardEntry(entry, ReportRaisedEntry, std::move(failure), std::forward<Body>(body));
}

template <class Body>
void PluginEntry(const char* entry, Body&& body) noexcept {
    GuardEntry(entry, ReportRaisedEntry, std::forward<Body>(body));
}

}  // namespace host
