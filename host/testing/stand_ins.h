#pragma once
// What a user may have standing at a path that a program is about to write
// or read: tests lay it out and check that it is still there afterwards.
#include <filesystem>
#include <string>
#include <vector>

namespace host::testing {

enum class StandIn {
    // A link to a regular file holding "elsewhere", in the other folder.
    LinkToFile,
    // A link to a file of the other folder that does not exist.
    DanglingLink,
    // A link to a second link that leads back to the first.
    LinkLoop,
    Folder,
    Fifo,
    // A character device node, as /dev/full.
    Device,
};

// Lays out `kind` at path; links lead into `elsewhere` (made when missing)
// under path's file name. False when the system does not allow it (a
// device without the right).
bool MakeStandIn(const std::filesystem::path& path, StandIn kind, const std::filesystem::path& elsewhere);
// The file a link stand-in at path leads to.
std::filesystem::path StandInTarget(const std::filesystem::path& path, const std::filesystem::path& elsewhere);
// The names in a folder, sorted; empty for a missing folder.
std::vector<std::string> FolderNames(const std::filesystem::path& folder);

}  // namespace host::testing
