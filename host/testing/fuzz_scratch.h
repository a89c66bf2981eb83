#pragma once
// The scratch file of a fuzz harness: the fuzzer's bytes are written to a
// file of this process, for readers that take a path. Header-only, so that
// the instrumented fuzz programs use it without the test helpers' library.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace host::testing {

// "<temp>/<stem>-<pid><extension>".
inline std::string FuzzScratchPath(const char* stem, const char* extension) {
    return (std::filesystem::temp_directory_path() / (std::string(stem) + "-" + std::to_string(getpid()) + extension))
        .string();
}

// Writes the bytes as the whole file; false when it could not be written.
inline bool WriteFuzzScratch(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}  // namespace host::testing
