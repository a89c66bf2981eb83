/*
 * Runs the host on a second thread while the calling thread waits for the process ids, sends the
 * signal and joins. The script and the run meet in the folder's "pids" and "helper" files.
 */
#include "testing/stopped_router_run.h"

#include <signal.h>

#include <fstream>
#include <thread>

#include "testing/slow_program.h"

namespace host::testing {

std::string HangingRouterScript(const std::filesystem::path& folder) {
    return "status Phase: route|Pass: 1/1|Progress: 0/2|Unrouted: 2|Routing\nchild " + (folder / "helper").string() +
           "\npids " + (folder / "pids").string() + "\nhang\n";
}

StoppedRouterRun StopHostDuringRouterRun(const std::function<ProgramRun()>& hostrun,
                                         const std::filesystem::path& folder, int signal) {
    // Ids left from an earlier run would be read at once and the wrong process signalled.
    std::filesystem::remove(folder / "pids");
    std::filesystem::remove(folder / "helper");
    StoppedRouterRun stopped;
    std::thread running([&] { stopped.run = hostrun(); });
    const auto [router, parent] = SlowProgramPids(folder / "pids");
    // An id of 0 would signal the test's own process group.
    if (parent > 0) ::kill(parent, signal);
    running.join();
    stopped.router = router;
    // The helper's id is written before the router's.
    std::ifstream(folder / "helper") >> stopped.helper;
    return stopped;
}

bool SignalIsIgnored(int signal) {
    struct sigaction current {};
    ::sigaction(signal, nullptr, &current);
    // The flag is checked first because sa_handler is meaningful only without SA_SIGINFO.
    return !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN;
}

}  // namespace host::testing
