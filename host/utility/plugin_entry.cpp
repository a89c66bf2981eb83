#include "utility/plugin_entry.h"

#include <atomic>

#include "utility/app_error.h"

namespace host {

namespace {

std::atomic<int> gRaisedEntries{0};

}  // namespace

void ReportRaisedEntry(const char* entry, const char* what) noexcept {
    ++gRaisedEntries;
    try {
        CAppError::ReportError(kMsgEntryRaised, entry, what);
    } catch (...) {
        // The report itself failed (out of memory): the count still tells the caller.
    }
}

int RaisedEntryCount() noexcept { return gRaisedEntries.load(); }

}  // namespace host
