/*
 * Writes a whole buffer at a given offset with pwrite, which leaves the descriptor's own offset
 * alone, and goes on after partial or interrupted writes.
 */
#include "file_io.h"

#include <unistd.h>

#include <cerrno>

namespace zipper {

bool WriteAt(int fd, std::uint64_t position, const void* data, std::size_t length) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (length > 0) {
        ssize_t written = pwrite(fd, bytes, length, static_cast<off_t>(position));
        if (written < 0 && errno == EINTR) continue;
        // Zero counts as failure, since retrying might never end. Bytes written before a failure
        // stay in the file.
        if (written <= 0) return false;
        bytes += written;
        length -= static_cast<std::size_t>(written);
        position += static_cast<std::uint64_t>(written);
    }
    return true;
}

}  // namespace zipper
