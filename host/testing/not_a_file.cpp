#include "testing/not_a_file.h"

#include <fstream>
#include <iterator>

#include "testing/stand_ins.h"

namespace host::testing {

const std::vector<NotAFileCase>& NotAFileCases() {
    static const std::vector<NotAFileCase> cases = {
        {NotAFile::Fifo, "fifo", "not a regular file"},
        {NotAFile::Device, "device", "not a regular file"},
        {NotAFile::Folder, "folder", "Is a directory"},
        {NotAFile::LinkLoop, "link loop", "Too many levels of symbolic links"},
    };
    return cases;
}

bool MakeNotAFile(const std::filesystem::path& path, NotAFile kind) {
    switch (kind) {
        // The empty last argument is the folder for link targets, which these four kinds do not
        // use.
        case NotAFile::Fifo: return MakeStandIn(path, StandIn::Fifo, {});
        case NotAFile::Device: return MakeStandIn(path, StandIn::Device, {});
        case NotAFile::Folder: return MakeStandIn(path, StandIn::Folder, {});
        case NotAFile::LinkLoop: return MakeStandIn(path, StandIn::LinkLoop, {});
    }
    // Reached only with a value outside the enumerators.
    return false;
}

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields no characters, hence the empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace host::testing
