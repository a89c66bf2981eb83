#include "utility/replacing_file.h"

#include "utility/removed_on_stop.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "replacingfile/link_text.h"
#include "utility/followed_links.h"

namespace host {

namespace {

constexpr int kAttempts = 100;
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

// What a name's value needs: a list or a value read with the size one call
// gave, read again while it grows in between (ERANGE).
template <typename Read>
bool ReadGrowing(std::vector<char>& buffer, Read read) {
    for (;;) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0) return false;
        buffer.resize(static_cast<std::size_t>(size));
        const ssize_t got = size == 0 ? 0 : read(buffer.data(), buffer.size());
        if (got >= 0) {
            buffer.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) return false;
    }
}

// Attributes whose loss widens or narrows who may use the file, or drops
// what the user put on it: these must come along or the write is refused.
// Others (security.*, trusted.*) belong to the system; one the process may
// read but not set is left to the system's own rules for a new file.
bool MustCopy(const char* name) {
    return std::strncmp(name, "user.", 5) == 0 || std::strncmp(name, "system.posix_acl_", 17) == 0;
}

// Gives the new file every extended attribute of the one it replaces, the
// access list (system.posix_acl_access) among them. A file system without
// them has none to give (ENOTSUP).
bool CopyAttributes(const std::string& from, int to) {
    std::vector<char> names;
    if (!ReadGrowing(names, [&](char* data, std::size_t size) { return llistxattr(from.c_str(), data, size); }))
        return errno == ENOTSUP;
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
        const char* name = names.data() + at;
        if (!ReadGrowing(value, [&](char* data, std::size_t size) { return lgetxattr(from.c_str(), name, data, size); })) {
            // Gone since the list was read, or not readable to this process
            // (a user attribute of a file it may write but not read).
            if (errno == ENODATA || errno == ENOTSUP || errno == EACCES || !MustCopy(name)) continue;
            return false;
        }
        if (fsetxattr(to, name, value.data(), value.size(), 0) == 0) continue;
        if (errno == ENOTSUP || ((errno == EPERM || errno == EACCES) && !MustCopy(name))) continue;
        return false;
    }
    return true;
}

// Closes a descriptor when it goes out of scope.
class OwnedFd {
public:
    explicit OwnedFd(int fd) : m_fd(fd) {}
    ~OwnedFd() {
        if (m_fd >= 0) close(m_fd);
    }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    int Get() const { return m_fd; }
    void Reset(int fd) {
        if (m_fd >= 0) close(m_fd);
        m_fd = fd;
    }
    // Closes now, saying whether the last writes reached the file.
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || close(fd) == 0;
    }

private:
    int m_fd;
};

// Hands every byte to `put` (a write or pwrite of what is left, giving what
// it wrote) until all are out; false with errno set on an error.
template <typename Put>
bool PutAll(const char* bytes, std::size_t length, Put put) {
    while (length > 0) {
        const ssize_t written = put(bytes, length);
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

bool WriteAllAt(int fd, const char* bytes, std::size_t length, off_t offset) {
    return PutAll(bytes, length, [&](const char* rest, std::size_t left) {
        const ssize_t written = pwrite(fd, rest, left, offset);
        if (written > 0) offset += written;
        return written;
    });
}

// Copies the whole of `from` over the start of `to` and cuts `to` to that
// length, on disk when this returns true.
bool CopyOver(int from, int to) {
    std::vector<char> buffer(1 << 16);
    off_t offset = 0;
    for (;;) {
        const ssize_t got = pread(from, buffer.data(), buffer.size(), offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        if (!WriteAllAt(to, buffer.data(), static_cast<std::size_t>(got), offset)) return false;
        offset += got;
    }
    return ftruncate(to, offset) == 0 && fsync(to) == 0;
}

// A file of several names is rewritten in place, and only once its earlier
// text is copied beside it, to be put back when the copy fails: one the
// process may not read is refused before anything is written.
bool EarlierTextCanBeKept(const std::string& path, const struct stat& status) {
    if (status.st_nlink <= 1 || faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0) return true;
    errno = ReplacingFile::kEarlierTextUnreadable;
    return false;
}

// Makes a temporary file readable by its owner alone, and holds it for
// removal by a stopping signal from the moment it exists.
int CreateHeld(const std::string& path, RemovedOnStop& onStop) {
    const StopSignalsHeld held;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) onStop.Hold(path.c_str(), RemovedOnStop::Kind::File);
    return fd;
}

// Moves a held temporary file into place; a stopping signal then leaves it.
bool RenameHeld(const std::string& from, const std::string& to, RemovedOnStop& onStop) {
    const StopSignalsHeld held;
    if (std::rename(from.c_str(), to.c_str()) != 0) return false;
    onStop.Release();
    return true;
}

// The process's umask, read without changing it where the system tells it.
mode_t CurrentUmask() {
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return static_cast<mode_t>(mask);
    }
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}

// The rights a new file made with 0666 in `folder` would get: those of the
// folder's default access list where it has one (the umask is then not
// used), else 0666 less the umask.
mode_t NewFileMode(const std::string& folder) {
    // The list as the kernel stores it: a version, then entries of a tag,
    // the permissions and an id.
    struct Entry {
        std::uint16_t tag, perm;
        std::uint32_t id;
    };
    constexpr std::uint16_t kUserObj = 0x01, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20;
    std::array<char, 4 + 64 * sizeof(Entry)> list{};
    const ssize_t size = getxattr(folder.c_str(), "system.posix_acl_default", list.data(), list.size());
    if (size < static_cast<ssize_t>(4 + sizeof(Entry))) return 0666 & ~CurrentUmask();
    mode_t user = 0, group = 0, mask = 0, other = 0;
    bool masked = false;
    for (std::size_t at = 4; at + sizeof(Entry) <= static_cast<std::size_t>(size); at += sizeof(Entry)) {
        Entry entry{};
        std::memcpy(&entry, list.data() + at, sizeof entry);
        if (entry.tag == kUserObj) user = entry.perm & 7;
        if (entry.tag == kGroupObj) group = entry.perm & 7;
        if (entry.tag == kOther) other = entry.perm & 7;
        if (entry.tag == kMask) {
            mask = entry.perm & 7;
            masked = true;
        }
    }
    return 0666 & ((user << 6) | ((masked ? mask : group) << 3) | other);
}

// The last file that Commit left holding a text which the target, cut while
// it was rewritten in place, should hold; ErrorText names it.
thread_local std::string t_keptText;
thread_local int t_keptCause = 0;

}  // namespace

std::string ReplacingFile::ErrorText(int error) {
    if (error == kNotRegularFile) return "not a regular file";
    if (error == kCutInPlace)
        return std::string(std::strerror(t_keptCause)) + "; the file was cut while rewritten in place and " + t_keptText;
    if (error == kForeignLink) return RefusedLinkText();
    if (error == kEarlierTextUnreadable)
        return "it has several names and cannot be read, so its earlier text could not be kept while it is "
               "rewritten in place";
    return std::strerror(error);
}

bool ReplacingFile::ResolveTarget(const std::string& target, std::string& resolved) {
    if (!LinksMayBeFollowed(target)) return false;
    std::string path = target;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            resolved = path;
            return true;
        }
        std::string named;
        if (!ReadLinkText(path, status, named)) return false;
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
    if (exists && !EarlierTextCanBeKept(resolved, replaced)) return false;
    m_replacing = exists;
    m_mode = exists ? replaced.st_mode & 07777 : NewFileMode(FolderOf(resolved));
    m_target = resolved;
    const std::string stem = TemporaryStem(m_target);
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string temp = TemporaryName(stem, random);
        int fd = CreateHeld(temp, m_onStop);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        m_temp = std::move(temp);
        m_fd = fd;
        m_pending = true;
        // Kept to read the new text back when it is copied into a file of
        // several names: the caller may close its descriptor, and the rights
        // given below may not let the file be opened again.
        m_reader = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (m_reader < 0) {
            int error = errno;
            Discard();
            errno = error;
            return false;
        }
        // Its owner's alone while written; it takes the replaced file's
        // rights only once whole (GiveRights).
        if (exists) TakeOwnership(fd, replaced);
        return true;
    }
    errno = EEXIST;
    return false;
}

bool ReplacingFile::GiveRights() {
    // A file system that keeps no rights (FAT) refuses the change; a new
    // file then has what that file system gives every file.
    if (!m_replacing) return fchmod(m_reader, m_mode) == 0 || errno == EPERM;
    // Before the rights: setting an access list sets the group bits of the
    // mode from its mask, which the mode given next then matches. A target
    // removed since Create has none left to give; it keeps its rights.
    if (!CopyAttributes(m_target, m_reader) && errno != ENOENT) return false;
    return fchmod(m_reader, m_mode) == 0 || fchmod(m_reader, m_mode & 0777) == 0;
}

bool ReplacingFile::Write(const void* data, std::size_t length) {
    return PutAll(static_cast<const char*>(data), length,
                  [&](const char* rest, std::size_t left) { return write(m_fd, rest, left); });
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
    if (closed && !GiveRights()) return FailCommit(errno);
    // A file of more than one name is rewritten where it is, so that every
    // name sees the new text, as opening it for writing would do.
    struct stat target {};
    if (closed && lstat(m_target.c_str(), &target) == 0 && S_ISREG(target.st_mode) && target.st_nlink > 1)
        return CommitInPlace();
    if (closed && RenameHeld(m_temp, m_target, m_onStop)) {
        m_pending = false;
        Discard();
        return true;
    }
    return FailCommit(errno);
}

bool ReplacingFile::CommitInPlace() {
    OwnedFd fresh(m_reader);
    m_reader = -1;
    // O_NONBLOCK: whatever took the target's name since Create (a fifo) is
    // not waited on; the check below refuses it.
    OwnedFd target(open(m_target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (fresh.Get() < 0 || target.Get() < 0 || fstat(target.Get(), &status) != 0 || fsync(fresh.Get()) != 0)
        return FailCommit(errno);
    if (!S_ISREG(status.st_mode)) return FailCommit(kNotRegularFile);
    // The earlier text is kept beside the target until the new one stands
    // whole in it, to be put back when the copy fails. Without that copy
    // (a target that cannot be read, a full disk) nothing is rewritten.
    OwnedFd reader(open(m_target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (reader.Get() < 0) return FailCommit(errno == EACCES ? kEarlierTextUnreadable : errno);
    std::string earlierPath;
    OwnedFd earlier(-1);
    // Left only where a failure names it; a stopping signal removes it.
    RemovedOnStop earlierOnStop;
    std::random_device seed;
    std::mt19937 random(seed());
    const std::string stem = TemporaryStem(m_target);
    for (int attempt = 0; attempt < kAttempts && earlier.Get() < 0; ++attempt) {
        earlierPath = TemporaryName(stem, random);
        earlier.Reset(CreateHeld(earlierPath, earlierOnStop));
        if (earlier.Get() < 0 && errno != EEXIST) break;
    }
    if (earlier.Get() < 0) return FailCommit(errno);
    if (!CopyOver(reader.Get(), earlier.Get())) {
        const int error = errno;
        earlierOnStop.RemoveNow();
        return FailCommit(error);
    }
    if (CopyOver(fresh.Get(), target.Get()) && target.Close()) {
        earlierOnStop.RemoveNow();
        m_onStop.RemoveNow();
        m_pending = false;
        return true;
    }
    const int cause = errno;
    if (CopyOver(earlier.Get(), target.Get())) {
        earlierOnStop.RemoveNow();
        return FailCommit(cause);
    }
    // The earlier text does not stand whole in the target: the file that
    // holds it is kept and named, never a cut file without a word.
    t_keptCause = cause;
    t_keptText = "its earlier text is in " + earlierPath;
    return FailCommit(kCutInPlace);
}

bool ReplacingFile::FailCommit(int error) {
    Discard();
    errno = error;
    return false;
}

void ReplacingFile::Discard() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    if (m_reader >= 0) close(m_reader);
    m_reader = -1;
    if (m_pending) m_onStop.RemoveNow();
    m_onStop.Release();
    m_pending = false;
}

}  // namespace host
