/*
 * Opens a path only if it proves to be a regular file, and reads such files whole or wraps them in
 * stdio streams. Readers and streams alike go through OpenRegularFile, so a folder or device is
 * refused the same way for both. Failures leave their cause in errno, saved across any close on
 * the way out.
 */
#include "utility/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "utility/followed_links.h"
#include "utility/replacing_file.h"

namespace host {

int OpenRegularFile(const std::string& path, int flags) {
    // A writer follows no link another user left in a shared folder.
    if ((flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0 && !LinksMayBeFollowed(path)) return -1;
    // Without O_NONBLOCK, opening a fifo that has no writer would wait here, before fstat could
    // refuse it.
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int error = S_ISDIR(status.st_mode) ? EISDIR : ReplacingFile::kNotRegularFile;
        close(fd);
        errno = error;
        return -1;
    }
    // Reads and writes of a regular file never wait anyway; the flag is
    // dropped so that the descriptor behaves as any other.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int RegularFileReadError(const std::string& path) {
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0) return errno;
    close(fd);
    return 0;
}

namespace {

template <class Bytes>
bool ReadWhole(const std::string& path, Bytes& bytes) {
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0) return false;
    bytes.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // Zero is the end of the file and gives true; a read error gives false, with the chunks
        // read so far left in bytes.
        if (got <= 0) {
            const int error = errno;
            close(fd);
            errno = error;
            return got == 0;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

}  // namespace

bool ReadRegularFile(const std::string& path, std::string& text) { return ReadWhole(path, text); }

bool ReadRegularFile(const std::string& path, std::vector<std::uint8_t>& bytes) { return ReadWhole(path, bytes); }

std::FILE* OpenRegularFileStream(const std::string& path) { return OpenRegularFileStream(path, O_RDONLY, "rb"); }

std::FILE* OpenRegularFileStream(const std::string& path, int flags, const char* mode) {
    const int fd = OpenRegularFile(path, flags);
    if (fd < 0) return nullptr;
    // On success the stream owns fd and fclose closes it; mode has to suit the access in flags.
    std::FILE* stream = fdopen(fd, mode);
    if (!stream) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return stream;
}

}  // namespace host
