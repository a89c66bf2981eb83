// hostrun zip: calls the zip service's four functions through the loaded
// plug-in, as the host does, and prints the result.
#include <cerrno>
#include <cstdio>
#include <string>

#include "afx/string.h"
#include "hostrun/commands.h"
#include "hostrun/entry_table.h"
#include "runtime/plugin.h"
#include "utility/followed_links.h"
#include "utility/regular_file.h"
#include "utility/replacing_file.h"

namespace hostrun {

namespace {

constexpr char kZipper[] = "zipper";

// Neither true nor false: the call never happened.
constexpr int kExitFailure = 70;

int Usage() {
    std::fputs(
        "usage: hostrun zip add ARCHIVE FILE [NAME]\n"
        "       hostrun zip extract ARCHIVE NAME\n"
        "       hostrun zip test ARCHIVE NAME\n"
        "       hostrun zip remove ARCHIVE NAME\n"
        "prints true or false; exit 0 for true, 1 for false, 64 for usage errors,\n"
        "70 when the zip service cannot be loaded\n",
        stderr);
    return kExitUsage;
}

int Report(bool result) {
    std::puts(result ? "true" : "false");
    return result ? 0 : 1;
}

// The zip service answers only true or false; when it refused a file to add
// that is no regular file (a fifo, a device, a folder), the user is told
// which file and why.
void SayWhyAnInputWasRefused(const std::string& input) {
    const int error = host::RegularFileReadError(input);
    if (error == host::ReplacingFile::kNotRegularFile || error == EISDIR)
        std::fprintf(stderr, "hostrun: cannot add %s: %s\n", input.c_str(), host::ReplacingFile::ErrorText(error).c_str());
}

// Nor does it say that it refused to follow a link another user left in a
// shared folder to the archive it would write.
void SayWhyTheArchiveWasRefused(const std::string& archive) {
    if (!host::LinksMayBeFollowed(archive))
        std::fprintf(stderr, "hostrun: cannot write %s: %s\n", archive.c_str(),
                     host::ReplacingFile::ErrorText(errno).c_str());
}

}  // namespace

int RunZip(const Args& args) {
    if (args.empty()) return Usage();
    const std::string& command = args[0];
    bool isAdd = command == "add";
    bool known = isAdd || command == "extract" || command == "test" || command == "remove";
    bool countFits = isAdd ? (args.size() == 3 || args.size() == 4) : args.size() == 3;
    if (!known || !countFits) return Usage();

    std::string error;
    std::unique_ptr<host::PluginLibrary> library = host::PluginLibrary::Load("zipper", &error);
    if (!library) {
        std::fprintf(stderr, "hostrun: cannot load the zip service: %s\n", error.c_str());
        return kExitFailure;
    }
    // Each command's function, found only as the table's kind for it says.
    const EntryKind kind = isAdd                  ? EntryKind::ZipAdd
                           : command == "extract" ? EntryKind::ZipExtract
                           : command == "test"    ? EntryKind::ZipTest
                                                  : EntryKind::ZipRemove;
    const Entry* entry = FindEntryOfKind(kZipper, kind);
    if (library->Symbol(entry->symbol) == nullptr) {
        std::fprintf(stderr, "hostrun: the zip service lacks %s\n", entry->symbol);
        return kExitFailure;
    }

    CString archive(args[1]);
    if (isAdd) {
        CString name(args.size() == 4 ? args[3] : std::string());
        const bool added = EntryFunction<EntryKind::ZipAdd>(*library, entry)(archive, CString(args[2]), name);
        if (!added) {
            SayWhyAnInputWasRefused(args[2]);
            SayWhyTheArchiveWasRefused(args[1]);
        }
        return Report(added);
    }
    // Extract writes into the current folder; its second string is never read.
    if (kind == EntryKind::ZipExtract)
        return Report(EntryFunction<EntryKind::ZipExtract>(*library, entry)(archive, CString(), CString(args[2])));
    if (kind == EntryKind::ZipTest) return Report(EntryFunction<EntryKind::ZipTest>(*library, entry)(archive, CString(args[2])));
    const bool removed = EntryFunction<EntryKind::ZipRemove>(*library, entry)(archive, CString(args[2]));
    if (!removed) SayWhyTheArchiveWasRefused(args[1]);
    return Report(removed);
}

}  // namespace hostrun
