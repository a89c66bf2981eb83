/*
 * Puts a link, folder, fifo or device at a path where a test expects a file to be written, and
 * lists a folder's names to show what is there afterwards. Links to a file or to nothing point
 * into a second folder, under the same file name.
 */
#include "testing/stand_ins.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <fstream>

namespace host::testing {

namespace fs = std::filesystem;

fs::path StandInTarget(const fs::path& path, const fs::path& elsewhere) { return elsewhere / path.filename(); }

bool MakeStandIn(const fs::path& path, StandIn kind, const fs::path& elsewhere) {
    const fs::path target = StandInTarget(path, elsewhere);
    // The other kinds do not touch this folder, so their callers may pass an empty path.
    if (kind == StandIn::LinkToFile || kind == StandIn::DanglingLink) fs::create_directories(elsewhere);
    switch (kind) {
        case StandIn::LinkToFile:
            std::ofstream(target, std::ios::binary) << "elsewhere";
            fs::create_symlink(target, path);
            return true;
        case StandIn::DanglingLink: fs::create_symlink(target, path); return true;
        case StandIn::LinkLoop: {
            // For "out.txt" the partner is "out.txt.back" in the same folder; each links to the
            // other, so following either never ends.
            const fs::path back = path.string() + ".back";
            fs::create_symlink(back, path);
            fs::create_symlink(path, back);
            return true;
        }
        case StandIn::Folder: return fs::create_directory(path);
        // Fifo and device failures come back as false, while a failed symlink throws.
        case StandIn::Fifo: return mkfifo(path.c_str(), 0600) == 0;
        case StandIn::Device: return mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0;
    }
    return false;
}

std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    // With an error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    std::error_code missing;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, missing))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting lets tests compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace host::testing
