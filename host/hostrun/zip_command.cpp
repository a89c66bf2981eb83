// hostrun zip: calls the zip service's four functions through the loaded
// plug-in, as the host does, and prints the result.
#include <cerrno>
#include <cstdio>
#include <string>

#include "afx/string.h"
#include "hostrun/commands.h"
#include "runtime/plugin.h"
#include "utility/followed_links.h"
#include "utility/regular_file.h"
#include "utility/replacing_file.h"

namespace hostrun {

namespace {

// The functions are exported as C++ symbols, so they are found under their
// names with the argument types encoded.
constexpr char kAddToZip[] = "_Z8AddToZipRK7CStringS1_S1_";
constexpr char kExtractFromZip[] = "_Z14ExtractFromZipRK7CStringS1_S1_";
constexpr char kIsInZip[] = "_Z7IsInZipRK7CStringS1_";
constexpr char kRemoveFromZip[] = "_Z13RemoveFromZipRK7CStringS1_";

// Neither true nor false: the call never happened.
constexpr int kExitFailure = 70;

using TwoStrings = bool(const CString&, const CString&);
using ThreeStrings = bool(const CString&, const CString&, const CString&);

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
    const char* symbol = isAdd ? kAddToZip
                         : command == "extract" ? kExtractFromZip
                         : command == "test"    ? kIsInZip
                                                : kRemoveFromZip;
    void* function = library->Symbol(symbol);
    if (!function) {
        std::fprintf(stderr, "hostrun: the zip service lacks %s\n", symbol);
        return kExitFailure;
    }

    CString archive(args[1]);
    if (isAdd) {
        CString name(args.size() == 4 ? args[3] : std::string());
        const bool added = reinterpret_cast<ThreeStrings*>(function)(archive, CString(args[2]), name);
        if (!added) {
            SayWhyAnInputWasRefused(args[2]);
            SayWhyTheArchiveWasRefused(args[1]);
        }
        return Report(added);
    }
    // Extract writes into the current folder; its second string is never read.
    if (command == "extract") return Report(reinterpret_cast<ThreeStrings*>(function)(archive, CString(), CString(args[2])));
    const bool done = reinterpret_cast<TwoStrings*>(function)(archive, CString(args[2]));
    if (!done && command == "remove") SayWhyTheArchiveWasRefused(args[1]);
    return Report(done);
}

}  // namespace hostrun
