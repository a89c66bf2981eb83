#pragma once
// Reading a symbolic link, for the routines that follow links themselves.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace host {

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinks = 40;

// The text of the link at path, whose lstat is `link`; false with errno set
// when it cannot be read.
inline bool ReadLinkText(const std::string& path, const struct stat& link, std::string& text) {
    text.assign(static_cast<std::size_t>(link.st_size > 0 ? link.st_size : 4096) + 1, '\0');
    const ssize_t length = readlink(path.c_str(), text.data(), text.size());
    if (length < 0) return false;
    text.resize(static_cast<std::size_t>(length));
    return true;
}

}  // namespace host
