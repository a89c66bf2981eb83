/*
 * Opens a file without waiting, checks its kind, then reads it in blocks, handing back an errno
 * value.
 */
#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "utility/replacing_file.h"

namespace morvaleport {

int ReadRegularFile(const char* path, std::string& text) {
    text.clear();
    // Without O_NONBLOCK the open itself would wait for a fifo's writer.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat status {};
    int error = 0;
    // The check is made on the open descriptor, not the path, so the file checked is the file
    // read.
    if (::fstat(fd, &status) != 0)
        error = errno;
    else if (!S_ISREG(status.st_mode))
        error = S_ISDIR(status.st_mode) ? EISDIR : host::ReplacingFile::kNotRegularFile;
    char chunk[16384];
    while (error == 0) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = errno;
        if (got <= 0) break;
        text.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    // After a failed read the part already gathered is dropped.
    if (error != 0) text.clear();
    return error;
}

}  // namespace morvaleport
