#include "utility/file_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "utility/followed_links.h"

namespace host {

namespace {

// What every lock file holds, so that a file of the same name that is no
// lock is told apart and left alone.
constexpr char kMark[] = "Lock of a running program of the suite; it goes when that program ends.\n";
constexpr std::size_t kMarkLength = sizeof kMark - 1;

// The file at path is the one open on fd (not replaced or removed since).
bool IsStillAt(int fd, const std::string& path) {
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

bool HoldsTheMark(int fd) {
    char text[kMarkLength + 1];
    std::size_t got = 0;
    while (got < sizeof text) {
        const ssize_t n = ::pread(fd, text + got, sizeof text - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got == kMarkLength && std::memcmp(text, kMark, kMarkLength) == 0;
}

bool WriteMark(int fd) {
    std::size_t done = 0;
    while (done < kMarkLength) {
        const ssize_t n = ::write(fd, kMark + done, kMarkLength - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string UserName(uid_t uid) {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) return found->pw_name;
    return "uid " + std::to_string(uid);
}

// The process holding a lock on the file (device and inode) as the system's
// table of locks shows it ("1: FLOCK ADVISORY WRITE 1234 08:01:5678 0 EOF";
// a waiter's line has "->" after the number); 0 when none.
long LockingProcess(const struct stat& file) {
    std::ifstream table("/proc/locks");
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", major(file.st_dev), minor(file.st_dev),
                  static_cast<unsigned long long>(file.st_ino));
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, where;
        fields >> number >> kind;
        if (kind == "->") continue;
        fields >> mode >> access >> pid >> where;
        if (where == wanted) return std::atol(pid.c_str());
    }
    return 0;
}

}  // namespace

FileLock::Holder FileLock::HolderOf(const std::string& path) {
    Holder holder;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return holder;
    holder.owner = UserName(status.st_uid);
    holder.pid = LockingProcess(status);
    return holder;
}

bool FileLock::TryLock(const std::string& path) {
    Release();
    m_refusal = Refusal::None;
    // The lock itself is never a link followed; a folder on its way that is
    // another user's link in a shared folder is not followed either.
    if (!LinksMayBeFollowed(path)) {
        m_refusal = Refusal::Failed;
        return false;
    }
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_RDWR | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) return TakeExisting(path);
        m_refusal = Refusal::Failed;
        return false;
    }
    // Locked before the mark is written: whoever finds the mark without a
    // holder knows that the run which wrote it has ended.
    if (::flock(fd, LOCK_EX) != 0 || !WriteMark(fd)) {
        const int error = errno;
        ::unlink(path.c_str());
        ::close(fd);
        errno = error;
        m_refusal = Refusal::Failed;
        return false;
    }
    m_fd = fd;
    m_path = path;
    return true;
}

bool FileLock::TakeExisting(const std::string& path) {
    m_refusal = Refusal::NotALock;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES) m_refusal = Refusal::Unreadable;
        return false;
    }
    if (!IsStillAt(fd, path)) {
        ::close(fd);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        m_refusal = Refusal::Held;
        return false;
    }
    // Under the lock a mark means a holder that ended without releasing;
    // the file is still at its place unless a holder has just released it.
    if (!HoldsTheMark(fd) || !IsStillAt(fd, path)) {
        if (HoldsTheMark(fd)) m_refusal = Refusal::Held;
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    m_refusal = Refusal::None;
    return true;
}

void FileLock::Release() {
    if (m_fd < 0) return;
    // Removed while still locked, and only when the name still leads to
    // this lock: what someone put in its place is theirs.
    if (IsStillAt(m_fd, m_path)) ::unlink(m_path.c_str());
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

}  // namespace host
