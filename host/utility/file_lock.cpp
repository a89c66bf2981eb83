#include "utility/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace host {

bool FileLock::TryLock(const std::string& path) {
    Release();
    const int fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    return true;
}

void FileLock::Release() {
    if (m_fd < 0) return;
    ::unlink(m_path.c_str());
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

}  // namespace host
