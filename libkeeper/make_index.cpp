// The library's one export. Its caller gets nothing back, so why no index
// is written goes to stderr, the one place an outside program can see it.
#include <cstdio>
#include <string>

#include "library_index.h"
#include "utility/entry_guard.h"

__attribute__((visibility("default"))) void makeIndex(char* path) {
    // Out of memory or a path the file system refuses: no index, and stderr says why.
    host::GuardEntry("libkeeper's makeIndex", host::ReportEntryFailureOnStderr, [&] {
        if (!path || !*path) {
            std::fputs("libkeeper: no library named\n", stderr);
            return;
        }
        std::string error;
        if (!libkeeper::MakeIndexFile(path, error)) std::fprintf(stderr, "libkeeper: %s\n", error.c_str());
    });
}
