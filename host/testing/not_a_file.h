#pragma once
// What may stand where a test's output goes and is no regular file, and the
// reason every writer of the suite gives when it refuses to write there.
#include <filesystem>
#include <string>
#include <vector>

namespace host::testing {

enum class NotAFile { Fifo, Device, Folder, LinkLoop };

struct NotAFileCase {
    NotAFile kind;
    const char* label;
    const char* reason;  // as the writers' messages say it
};

// Every kind, for a table of cases.
const std::vector<NotAFileCase>& NotAFileCases();

// Makes one at `path`; false where the system does not allow it (a device
// node without the privilege).
bool MakeNotAFile(const std::filesystem::path& path, NotAFile kind);

// The whole content of a file, or empty.
std::string FileBytes(const std::filesystem::path& path);

}  // namespace host::testing
