#pragma once
// Runs a program for a test from an argument vector (no shell) with extra
// environment variables, and collects its exit code, stdout and stderr.
#include <sys/resource.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace host::testing {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    // The run was stopped because it outlasted RunLimits::timeoutSeconds.
    bool timedOut = false;
    // The signal that ended the program (exitCode is then -1); 0 when it exited.
    int signal = 0;
};

// What a run may use. A file-size cap runs the program with SIGXFSZ ignored,
// so that a write past it fails (EFBIG) as on a full disk instead of killing
// it, unless the signal is to keep its default action, as under `ulimit -f`
// in a shell (the program must then ignore it itself); a timeout turns a hang (a fifo read or written) into a failed test: the
// program runs in a process group of its own, and the whole group is killed
// at the limit.
struct RunLimits {
    rlim_t fileSizeBytes = RLIM_INFINITY;
    int timeoutSeconds = 0;  // 0: wait as long as it runs
    // The user and group the program runs as, without further groups (only
    // a test run as root may give them); -1: as the test runs.
    int userId = -1;
    int groupId = -1;
    // The folder the program starts in; empty: the test's own.
    std::string workingFolder = {};
    // Whether the file-size cap's signal is ignored (see above).
    bool sizeSignalIgnored = true;
};

ProgramRun RunProgram(const std::vector<std::string>& argv,
                      const std::vector<std::pair<std::string, std::string>>& environment = {},
                      const RunLimits& limits = {});

// A run with a time limit alone (rounded up to whole seconds).
ProgramRun RunProgram(const std::vector<std::string>& argv,
                      const std::vector<std::pair<std::string, std::string>>& environment,
                      std::chrono::milliseconds timeLimit);

}  // namespace host::testing
