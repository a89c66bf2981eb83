// A plug-in's validity test called as the host calls it when the user picks
// a file: nothing checks the file before the plug-in's own reader opens it.
// Prints "valid 1" or "valid 0"; runs in a process of its own so that a test
// can hold a reader that waits under a time limit.
#include <cstdio>
#include <string>

#include "afx/document.h"
#include "afx/string.h"
#include "runtime/plugin.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: call_import_entries PLUGIN.so FILE\n", stderr);
        return 2;
    }
    std::string error;
    auto plugin = host::PluginLibrary::Load(argv[1], &error);
    if (!plugin) {
        std::fprintf(stderr, "call_import_entries: %s\n", error.c_str());
        return 2;
    }
    auto* isValid = plugin->Function<bool(const CString&, CDocTemplate**)>("IsValidImportFile");
    if (!isValid) return 2;
    CDocTemplate* docTemplate = nullptr;
    std::printf("valid %d\n", isValid(CString(argv[2]), &docTemplate) ? 1 : 0);
    return 0;
}
