#pragma once
// A program the host waits for, run to its end unless the host itself is
// told to stop: when SIGINT, SIGTERM or SIGHUP arrives meanwhile, the
// program is ended at once, the caller tidies up what it made for the run,
// and the host ends as the signal would have ended it. The handlers are in
// place only while the program runs; one such run at a time.
#include <functional>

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

}  // namespace host
