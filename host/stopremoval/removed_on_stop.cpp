#include "utility/removed_on_stop.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

namespace host {

namespace {

constexpr std::array<int, 3> kStopSignals{SIGINT, SIGTERM, SIGHUP};
// More than a run ever holds at once: a few files being replaced, a
// report, a folder or two.
constexpr int kSlots = 64;
// How deep a folder's walk goes; a private folder holds a flat few files.
constexpr int kMaxDepth = 8;
// Passes over a folder while its entries go, so that removal during the
// read of the listing never leaves one behind.
constexpr int kMaxPasses = 8;

enum SlotState : int { kFree = 0, kFilling = 1, kHeld = 2 };

// Filled before it is marked held, read by the handler only once held.
struct Slot {
    std::atomic<int> state{kFree};
    pid_t owner = 0;
    bool folder = false;
    char path[PATH_MAX]{};
};
static_assert(std::atomic<int>::is_always_lock_free);

Slot g_slots[kSlots];

struct LinuxDirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

bool RemoveTreeAt(int parent, const char* name, int depth);

// Empties the open folder `fd`; only system calls, never a link followed.
void EmptyFolder(int fd, int depth) {
    alignas(8) char buffer[4096];
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        if (lseek(fd, 0, SEEK_SET) != 0) return;
        bool removed = false;
        for (;;) {
            const long got = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
            if (got <= 0) break;
            for (long at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + at);
                at += entry->d_reclen;
                const char* name = entry->d_name;
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
                if (unlinkat(fd, name, 0) == 0) {
                    removed = true;
                } else if (errno == EISDIR && depth < kMaxDepth && RemoveTreeAt(fd, name, depth + 1)) {
                    removed = true;
                }
            }
        }
        if (!removed) return;
    }
}

// Removes the folder `name` in `parent` with all it holds.
bool RemoveTreeAt(int parent, const char* name, int depth) {
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    EmptyFolder(fd, depth);
    close(fd);
    return unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

void RemovePath(const char* path, bool folder) {
    if (folder)
        RemoveTreeAt(AT_FDCWD, path, 0);
    else
        unlink(path);
}

// Removes what this process holds, then ends it by `signal` with the
// default action. A child forked but not yet running its program shares
// the table: it removes nothing of its parent's. Hidden: a handler of the
// same name elsewhere must never take its place.
extern "C" [[gnu::visibility("hidden")]] void RemoveHeldThenEnd(int signal) {
    const int savedErrno = errno;
    RemoveHeldPaths();
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(signal, &byDefault, nullptr);
    raise(signal);  // pending while the handler runs
    sigset_t own;
    sigemptyset(&own);
    sigaddset(&own, signal);
    sigprocmask(SIG_UNBLOCK, &own, nullptr);
    errno = savedErrno;
}

// In place from the library's load over the default actions only: a
// signal someone ignored or handles stays theirs.
[[gnu::constructor]] void InstallOnLoad() {
    struct sigaction handler {};
    handler.sa_handler = RemoveHeldThenEnd;
    sigemptyset(&handler.sa_mask);
    // No second stopping signal cuts the removal short.
    for (const int signal : kStopSignals) sigaddset(&handler.sa_mask, signal);
    for (const int signal : kStopSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0) continue;
        if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
        sigaction(signal, &handler, nullptr);
    }
}

}  // namespace

StopSignalsHeld::StopSignalsHeld() {
    sigset_t stop;
    sigemptyset(&stop);
    for (const int signal : kStopSignals) sigaddset(&stop, signal);
    pthread_sigmask(SIG_BLOCK, &stop, &m_earlier);
}

StopSignalsHeld::~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_earlier, nullptr); }

bool RemovedOnStop::Hold(const char* path, Kind kind) {
    Release();
    m_path = path;
    m_kind = kind;
    const std::size_t length = std::strlen(path);
    if (length >= PATH_MAX) return false;
    for (int i = 0; i < kSlots; ++i) {
        int free = kFree;
        if (!g_slots[i].state.compare_exchange_strong(free, kFilling)) continue;
        Slot& slot = g_slots[i];
        slot.owner = getpid();
        slot.folder = kind == Kind::Folder;
        std::memcpy(slot.path, path, length + 1);
        slot.state.store(kHeld);
        m_slot = i;
        return true;
    }
    return false;
}

void RemovedOnStop::Release() {
    m_path.clear();
    if (m_slot < 0) return;
    g_slots[m_slot].state.store(kFree);
    m_slot = -1;
}

void RemovedOnStop::RemoveNow() {
    if (m_path.empty()) return;
    const StopSignalsHeld held;
    const int savedErrno = errno;
    RemovePath(m_path.c_str(), m_kind == Kind::Folder);
    errno = savedErrno;
    Release();
}

void RemoveHeldPaths() {
    const pid_t self = getpid();
    for (Slot& slot : g_slots)
        if (slot.state.load() == kHeld && slot.owner == self) RemovePath(slot.path, slot.folder);
}

}  // namespace host
