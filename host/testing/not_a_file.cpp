#include "testing/not_a_file.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <iterator>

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
    std::error_code error;
    switch (kind) {
        case NotAFile::Fifo: return mkfifo(path.c_str(), 0600) == 0;
        // As /dev/full: a write there would fail, a rename over it would lose it.
        case NotAFile::Device: return mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0;
        case NotAFile::Folder: return std::filesystem::create_directory(path, error);
        case NotAFile::LinkLoop: {
            const std::filesystem::path back = path.string() + ".back";
            std::filesystem::create_symlink(back, path, error);
            if (!error) std::filesystem::create_symlink(path, back, error);
            return !error;
        }
    }
    return false;
}

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace host::testing
