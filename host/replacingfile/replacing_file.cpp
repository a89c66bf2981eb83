#include "utility/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>

namespace host {

namespace {

constexpr int kAttempts = 100;
// As many links as the system itself follows before it gives up.
constexpr int kMaxLinks = 40;
// The dot and eight hex digits a temporary name adds to the target's name.
constexpr std::size_t kTailLength = 9;
// Where the folder cannot say its limit.
constexpr std::size_t kDefaultNameMax = 255;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::size_t NameMax(const std::string& folder) {
    const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > static_cast<long>(kTailLength) ? static_cast<std::size_t>(limit) : kDefaultNameMax;
}

// The target's path with its own name cut so that a tail still fits in the
// folder's name limit; the cut ends on a whole character of a UTF-8 name.
std::string TemporaryStem(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t limit = NameMax(FolderOf(target)) - kTailLength;
    if (target.size() - nameStart <= limit) return target;
    std::size_t end = nameStart + limit;
    while (end > nameStart && (static_cast<unsigned char>(target[end]) & 0xC0) == 0x80) --end;
    return target.substr(0, end);
}

// A name nobody else is writing: the target's own name with a random tail,
// so that the file stays on the target's file system and a leftover shows
// what it belonged to.
std::string TemporaryName(const std::string& stem, std::mt19937& random) {
    char tail[16];
    std::snprintf(tail, sizeof tail, ".%08x", static_cast<unsigned>(random()));
    return stem + tail;
}

// Gives the new file the owner and group of the one it replaces, as far as
// the process may: only a privileged process may give a file away, but an
// owner may still pass it to another of its groups. The rights are set after
// this, since a change of owner clears the set-id bits.
void TakeOwnership(int fd, const struct stat& replaced) {
    struct stat made {};
    if (fstat(fd, &made) != 0) return;
    if (made.st_uid == replaced.st_uid && made.st_gid == replaced.st_gid) return;
    if (fchown(fd, replaced.st_uid, replaced.st_gid) == 0) return;
    if (made.st_gid != replaced.st_gid) (void)fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
}

}  // namespace

std::string ReplacingFile::ErrorText(int error) {
    if (error == kNotRegularFile) return "not a regular file";
    return std::strerror(error);
}

bool ReplacingFile::ResolveTarget(const std::string& target, std::string& resolved) {
    std::string path = target;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            resolved = path;
            return true;
        }
        std::string named(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 4096) + 1, '\0');
        const ssize_t length = readlink(path.c_str(), named.data(), named.size());
        if (length < 0) return false;
        named.resize(static_cast<std::size_t>(length));
        // A relative link is read from the folder that holds it.
        const std::size_t slash = path.rfind('/');
        if (!named.empty() && named.front() != '/' && slash != std::string::npos)
            named = path.substr(0, slash + 1) + named;
        path = named;
    }
    errno = ELOOP;
    return false;
}

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::Create(const std::string& target) {
    Discard();
    if (target.empty() || target.back() == '/') {
        errno = EISDIR;
        return false;
    }
    std::string resolved;
    if (!ResolveTarget(target, resolved)) return false;
    struct stat replaced {};
    const bool exists = lstat(resolved.c_str(), &replaced) == 0;
    if (!exists && errno != ENOENT) return false;
    // Renaming over a folder, a device or a fifo would put a plain file in
    // its place (or fail only after the whole file was written).
    if (exists && !S_ISREG(replaced.st_mode)) {
        errno = S_ISDIR(replaced.st_mode) ? EISDIR : kNotRegularFile;
        return false;
    }
    // A writer that opened the file itself would be refused a file it may
    // not write (read-only to it); renaming over it must not get round that.
    if (exists && faccessat(AT_FDCWD, resolved.c_str(), W_OK, AT_EACCESS) != 0) return false;
    const bool replacing = exists;
    m_target = resolved;
    const std::string stem = TemporaryStem(m_target);
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string temp = TemporaryName(stem, random);
        // 0666 lets the umask decide for a new target, as any other file.
        int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        m_temp = std::move(temp);
        m_fd = fd;
        m_pending = true;
        if (replacing) TakeOwnership(fd, replaced);
        // Before a byte is written: the content never stands under wider
        // rights than the file it replaces.
        if (replacing && fchmod(fd, replaced.st_mode & 07777) != 0 && fchmod(fd, replaced.st_mode & 0777) != 0) {
            int error = errno;
            Discard();
            errno = error;
            return false;
        }
        return true;
    }
    errno = EEXIST;
    return false;
}
bool ReplacingFile::Write(const void* data, std::size_t length) {
    const auto* bytes = static_cast<const char*>(data);
    while (length > 0) {
        ssize_t written = write(m_fd, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        if (written == 0) {
            errno = EIO;
            return false;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

int ReplacingFile::Release() {
    int fd = m_fd;
    m_fd = -1;
    return fd;
}

bool ReplacingFile::Commit() {
    if (!m_pending) {
        errno = EBADF;
        return false;
    }
    bool closed = true;
    if (m_fd >= 0) {
        closed = close(m_fd) == 0;
        m_fd = -1;
    }
    if (closed && std::rename(m_temp.c_str(), m_target.c_str()) == 0) {
        m_pending = false;
        return true;
    }
    int error = errno;
    Discard();
    errno = error;
    return false;
}

void ReplacingFile::Discard() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    if (m_pending) std::remove(m_temp.c_str());
    m_pending = false;
}

}  // namespace host
