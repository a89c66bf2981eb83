#pragma once
// An exclusive lock held on a file for as long as the object lives (and
// across processes): a second holder, in this process or another, is
// refused rather than kept waiting. The lock file is removed on release.
#include <string>

namespace host {

class FileLock {
public:
    FileLock() = default;
    ~FileLock() { Release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // False when the file cannot be made or someone else holds the lock.
    bool TryLock(const std::string& path);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    std::string m_path;
};

}  // namespace host
