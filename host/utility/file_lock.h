#pragma once
// An exclusive lock held on a file for as long as the object lives (and
// across processes): a second holder, in this process or another, is
// refused rather than kept waiting. The lock file is made exclusively and
// never through a link, carries a line that marks it as such a lock, and is
// removed on release only when it is still the file this lock made. A file
// of that name that is no such lock (the user's file, a link, a fifo) is
// never opened for writing, taken or removed.
#include <string>

namespace host {

class FileLock {
public:
    // Why TryLock failed.
    enum class Refusal {
        None,
        // Another holder has the lock.
        Held,
        // A file of that name is there and is no lock: it is left alone.
        NotALock,
        // A file of that name is there that this process may not open (errno
        // kept): another user's lock, held or left by a run that ended, or
        // that user's own file. It is left alone.
        Unreadable,
        // The lock file could not be made (errno kept).
        Failed,
    };

    // Who has the lock file at a path, as far as the system says.
    struct Holder {
        // The process that holds the lock now; 0 when none does (or the
        // system does not show it, as for a process of another namespace).
        long pid = 0;
        // The user the file belongs to: a name, else "uid N"; empty when the
        // file is not there.
        std::string owner;
    };
    static Holder HolderOf(const std::string& path);

    FileLock() = default;
    ~FileLock() { Release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // False when the lock cannot be taken; LastRefusal says why. A lock left
    // by a holder that ended without releasing it is nobody's and is taken.
    bool TryLock(const std::string& path);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    Refusal LastRefusal() const { return m_refusal; }

private:
    bool TakeExisting(const std::string& path);

    int m_fd = -1;
    std::string m_path;
    Refusal m_refusal = Refusal::None;
};

}  // namespace host
