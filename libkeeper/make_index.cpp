// The library's one export. Its caller gets nothing back, so failures only
// mean that no index is written.
#include <string>

#include "library_index.h"
#include "utility/entry_guard.h"

__attribute__((visibility("default"))) void makeIndex(char* path) {
    // Out of memory or a path the file system refuses: no index, and stderr says why.
    host::GuardEntry("libkeeper's makeIndex", host::ReportEntryFailureOnStderr, [&] {
        if (!path || !*path) return;
        std::string error;
        libkeeper::MakeIndexFile(path, error);
    });
}
