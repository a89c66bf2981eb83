// The library's one export. Its caller gets nothing back, so failures only
// mean that no index is written.
#include <new>
#include <string>

#include "library_index.h"

__attribute__((visibility("default"))) void makeIndex(char* path) {
    if (!path || !*path) return;
    try {
        std::string error;
        libkeeper::MakeIndexFile(path, error);
    } catch (const std::exception&) {
        // Out of memory or a path the file system refuses: no index.
    }
}
