#include "utility/stoppable_run.h"

#include <signal.h>
#include <sys/wait.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <memory>

#include "utility/child_process.h"

namespace host {

namespace {

constexpr std::array<int, 3> kStopSignals{SIGINT, SIGTERM, SIGHUP};

// What the handler may touch: lock-free atomics only.
std::atomic<int> g_caught{0};
std::atomic<pid_t> g_child{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free);

// Notes the signal and ends the child; the waiting path sees it return and
// does the rest, outside the handler.
extern "C" void OnStopSignal(int signal) {
    const int savedErrno = errno;
    // The first signal is the one the host ends by.
    int none = 0;
    g_caught.compare_exchange_strong(none, signal);
    if (const pid_t child = g_child.load(); child > 0) ::kill(child, SIGKILL);
    errno = savedErrno;
}

class StopHandlers {
public:
    StopHandlers() {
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
    ~StopHandlers() { Restore(); }
    StopHandlers(const StopHandlers&) = delete;
    StopHandlers& operator=(const StopHandlers&) = delete;

    void Restore() {
        for (std::size_t i = 0; i < kStopSignals.size(); ++i)
            if (m_installed[i]) ::sigaction(kStopSignals[i], &m_earlier[i], nullptr);
        m_installed = {};
    }

private:
    std::array<struct sigaction, kStopSignals.size()> m_earlier{};
    std::array<bool, kStopSignals.size()> m_installed{};
};

// Blocks until the child has ended, without reaping it: its id stays taken,
// so the handler cannot meet another process of that id.
void WaitUntilEnded(pid_t pid) {
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
}

}  // namespace

StoppableRun RunStoppable(const char* commandLine, const std::function<void()>& tidyUp) {
    StoppableRun run;
    StopHandlers handlers;
    std::unique_ptr<ChildProcess> child = ChildProcess::StartCommandLine(commandLine, {});
    if (child) {
        run.started = true;
        g_child.store(child->Pid());
        // A signal that came before the child's id was known.
        if (g_caught.load() != 0) ::kill(child->Pid(), SIGKILL);
        WaitUntilEnded(child->Pid());
        g_child.store(0);
        child->IsRunning();  // reaps it
        run.exitCode = child->ExitCode();
    }
    run.stopSignal = g_caught.load();
    if (run.stopSignal == 0) return run;
    if (tidyUp) tidyUp();
    handlers.Restore();
    ::raise(run.stopSignal);
    return run;
}

}  // namespace host
