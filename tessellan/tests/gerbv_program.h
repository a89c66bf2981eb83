#pragma once
// gerbv, the independent reader the import is compared with.
#include <filesystem>
#include <string>

namespace tessellan::testing {

// The program, or empty when it is not installed.
inline std::string Gerbv() {
    for (const char* path : {"/usr/bin/gerbv", "/usr/local/bin/gerbv"})
        if (std::filesystem::exists(path)) return path;
    return {};
}

}  // namespace tessellan::testing
