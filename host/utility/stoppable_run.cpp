#include "utility/stoppable_run.h"

#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <memory>

#include "utility/child_process.h"
#include "utility/removed_on_stop.h"

namespace host {

namespace {

constexpr std::array<int, 3> kStopSignals{SIGINT, SIGTERM, SIGHUP};

// What the handler may touch: lock-free atomics only.
std::atomic<int> g_caught{0};
std::atomic<pid_t> g_child{0};
std::atomic<bool> g_childGroup{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

void KillChild(pid_t child, bool group) {
    // The group's id is the leader's, which stays taken until it is reaped.
    if (group) ::kill(-child, SIGKILL);
    ::kill(child, SIGKILL);
}

// Notes the signal and ends the child; the waiting path sees it end and
// does the rest, outside the handler.
extern "C" void OnStopSignal(int signal) {
    const int savedErrno = errno;
    // The first signal is the one the host ends by.
    int none = 0;
    g_caught.compare_exchange_strong(none, signal);
    if (const pid_t child = g_child.load(); child > 0) KillChild(child, g_childGroup.load());
    errno = savedErrno;
}

// Blocks until the child has ended, without reaping it: its id stays taken,
// so the handler cannot meet another process of that id.
void WaitUntilEnded(pid_t pid) {
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
}

}  // namespace

StopGuard::StopGuard() {
    static_assert(kStopSignals.size() == std::tuple_size_v<decltype(m_earlier)>);
    g_caught.store(0);
    struct sigaction handler {};
    handler.sa_handler = OnStopSignal;
    sigemptyset(&handler.sa_mask);
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        if (::sigaction(kStopSignals[i], nullptr, &m_earlier[i]) != 0) continue;
        if (!(m_earlier[i].sa_flags & SA_SIGINFO) && m_earlier[i].sa_handler == SIG_IGN) continue;
        m_installed[i] = ::sigaction(kStopSignals[i], &handler, nullptr) == 0;
    }
}

StopGuard::~StopGuard() {
    Unwatch();
    Restore();
}

void StopGuard::Restore() {
    for (std::size_t i = 0; i < kStopSignals.size(); ++i)
        if (m_installed[i]) ::sigaction(kStopSignals[i], &m_earlier[i], nullptr);
    m_installed = {};
}

void StopGuard::Watch(pid_t pid, bool ownGroup) {
    g_childGroup.store(ownGroup);
    g_child.store(pid);
    // A signal that came before the child's id was known.
    if (g_caught.load() != 0 && pid > 0) KillChild(pid, ownGroup);
}

void StopGuard::Unwatch() { g_child.store(0); }

int StopGuard::Caught() const { return g_caught.load(); }

void StopGuard::EndIfStopped(const std::function<void()>& tidyUp) {
    const int signal = g_caught.load();
    if (signal == 0) return;
    Unwatch();
    if (tidyUp) tidyUp();
    Restore();
    // The handler that removes what is held is the earlier one unless it was
    // put aside; the process ends all the same.
    struct sigaction now {};
    if (::sigaction(signal, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_DFL)
        RemoveHeldPaths();
    ::raise(signal);
}

StoppableRun RunStoppable(const char* commandLine, const std::function<void()>& tidyUp) {
    StoppableRun run;
    StopGuard guard;
    std::unique_ptr<ChildProcess> child = ChildProcess::StartCommandLine(commandLine, {});
    if (child) {
        run.started = true;
        guard.Watch(child->Pid(), false);
        WaitUntilEnded(child->Pid());
        guard.Unwatch();
        child->IsRunning();  // reaps it
        run.exitCode = child->ExitCode();
    }
    run.stopSignal = guard.Caught();
    guard.EndIfStopped(tidyUp);
    return run;
}

}  // namespace host
