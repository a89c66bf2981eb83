// The library's one export. Its caller gets nothing back, so why no index
// is written goes to stderr, the one place an outside program can see it.
#include <cstdio>
#include <new>
#include <string>

#include "library_index.h"

__attribute__((visibility("default"))) void makeIndex(char* path) {
    if (!path || !*path) {
        std::fputs("libkeeper: no library named\n", stderr);
        return;
    }
    try {
        std::string error;
        if (!libkeeper::MakeIndexFile(path, error)) std::fprintf(stderr, "libkeeper: %s\n", error.c_str());
    } catch (const std::exception& e) {
        // Out of memory or a path the file system refuses: no index.
        std::fprintf(stderr, "libkeeper: no index for %s: %s\n", path, e.what());
    }
}
