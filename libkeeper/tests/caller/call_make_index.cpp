// An outside program as the library's users have it: loads libkeeper by file
// name and calls makeIndex with its one argument. It runs in a process of its
// own so that a test can hold a run that waits under a time limit.
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: call_make_index LIBKEEPER.so LIBRARY\n", stderr);
        return 2;
    }
    void* handle = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "call_make_index: %s\n", dlerror());
        return 2;
    }
    const auto makeIndex = reinterpret_cast<void (*)(char*)>(dlsym(handle, "_Z9makeIndexPc"));
    if (!makeIndex) return 2;
    makeIndex(argv[2]);
    return 0;
}
