#pragma once
// The host told to stop while the stand-in router works: the router's
// script, the run of hostrun on a thread of the test, the signal sent once
// the router has started a helper of its own, and the ids of both.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>

#include "testing/run_program.h"

namespace host::testing {

// A script for the stand-in router that starts a helper, tells the ids
// through files in `folder` and then works until it is killed.
std::string HangingRouterScript(const std::filesystem::path& folder);

struct StoppedRouterRun {
    ProgramRun run;
    pid_t router = 0;  // 0: the router did not start in time
    pid_t helper = 0;
};

// Runs `hostrun` (a run whose router follows HangingRouterScript(folder))
// and sends `signal` to hostrun once the router works.
StoppedRouterRun StopHostDuringRouterRun(const std::function<ProgramRun()>& hostrun,
                                         const std::filesystem::path& folder, int signal);

// Whether `signal` is ignored here; hostrun then keeps it ignored, and
// nothing can stop it with it.
bool SignalIsIgnored(int signal);

}  // namespace host::testing
