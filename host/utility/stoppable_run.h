#pragma once
// A program the host waits for, run to its end unless the host itself is
// told to stop: when SIGINT, SIGTERM or SIGHUP arrives meanwhile, the
// program is ended at once, the caller tidies up what it made for the run,
// and the host ends as the signal would have ended it. The handlers are in
// place only while the program runs; one such run at a time.
#include <sys/types.h>

#include <array>
#include <functional>
#include <signal.h>

namespace host {

struct StoppableRun {
    // False: it could not be started (the system error is kept for CAppError).
    bool started = false;
    // Once ended: its exit code, 128 + the signal number when a signal ended it.
    int exitCode = -1;
    // The stopping signal that arrived; the program was killed.
    int stopSignal = 0;
};

// Starts the command line (split and found as LaunchProcess does) and waits
// for its end. When a stopping signal arrives, the program is killed and
// reaped, `tidyUp` runs, the earlier handlers come back and the signal is
// raised again: this returns only when the earlier handler returns. A
// signal that was ignored before (nohup) stays ignored.
StoppableRun RunStoppable(const char* commandLine, const std::function<void()>& tidyUp);

// The same for a program that its owner starts and polls itself: while the
// guard lives, a stopping signal is noted and kills the watched child (its
// process group too, when it leads one). The owner sees the child end as if
// it had ended by itself, reaps it, and then calls EndIfStopped.
class StopGuard {
public:
    StopGuard();
    // The earlier handlers come back.
    ~StopGuard();
    StopGuard(const StopGuard&) = delete;
    StopGuard& operator=(const StopGuard&) = delete;

    // The child the handler ends; a signal that came before is acted on now.
    void Watch(pid_t pid, bool ownGroup);
    // Before the child is reaped, or its id may name another process.
    void Unwatch();
    // The stopping signal that arrived, 0 when none.
    int Caught() const;
    // When a stopping signal arrived: `tidyUp`, the earlier handlers back
    // and the signal raised again; what the run holds for removal on a stop
    // (utility/removed_on_stop.h) goes as the process ends by it. Returns at
    // once when none arrived.
    void EndIfStopped(const std::function<void()>& tidyUp);

private:
    void Restore();

    std::array<struct sigaction, 3> m_earlier{};
    std::array<bool, 3> m_installed{};
};

}  // namespace host
