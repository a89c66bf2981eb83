// A program the host waits for while it may be told to stop: the stopping
// signal ends the program, the caller tidies up, and the handler that was
// there before gets the signal; an ignored signal stops nothing.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testing/slow_program.h"
#include "testing/temp_dir.h"
#include "utility/process.h"
#include "utility/stoppable_run.h"

namespace {

namespace fs = std::filesystem;

std::atomic<int> g_earlierHandled{0};
extern "C" void EarlierHandler(int signal) { g_earlierHandled.store(signal); }

// Sets the signals' handlers for the test and puts the test runner's back.
class SignalHandlers {
public:
    void Set(int signal, void (*handler)(int)) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        struct sigaction earlier {};
        ::sigaction(signal, &action, &earlier);
        m_saved.push_back({signal, earlier});
    }
    ~SignalHandlers() {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) ::sigaction(it->first, &it->second, nullptr);
    }

private:
    std::vector<std::pair<int, struct sigaction>> m_saved;
};

void (*HandlerOf(int signal))(int) {
    struct sigaction current {};
    ::sigaction(signal, nullptr, &current);
    return current.sa_handler;
}

// Runs the slow fixture program while a second thread sends the signals to
// this process once it runs; the program's process id comes back in `program`.
host::StoppableRun RunAndSend(const host::testing::TempDir& temp, std::initializer_list<int> signals, bool& tidied,
                              pid_t& program) {
    const fs::path pids = temp.Path() / "pids";
    std::ofstream(temp.Path() / "in.pcb") << "input";
    ::setenv("SLOW_CONVERTER_PIDS", pids.c_str(), 1);
    std::thread sender([&] {
        program = host::testing::SlowProgramPids(pids).first;
        for (const int signal : signals) ::kill(::getpid(), signal);
    });
    const std::string commandLine = std::string(HOST_FIXTURE_DIR) + "/slow_converter " +
                                    host::QuoteCommandArgument((temp.Path() / "in.pcb").string());
    const host::StoppableRun run = host::RunStoppable(commandLine.c_str(), [&tidied] { tidied = true; });
    sender.join();
    ::unsetenv("SLOW_CONVERTER_PIDS");
    return run;
}

TEST(StoppableRunTest, AStopEndsTheProgramTidiesUpAndReachesTheEarlierHandler) {
    host::testing::TempDir temp;
    SignalHandlers handlers;
    handlers.Set(SIGTERM, EarlierHandler);
    g_earlierHandled.store(0);
    bool tidied = false;
    pid_t program = 0;
    const host::StoppableRun run = RunAndSend(temp, {SIGTERM}, tidied, program);
    ASSERT_GT(program, 0);
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.stopSignal, SIGTERM);
    EXPECT_EQ(run.exitCode, 128 + SIGKILL);
    EXPECT_TRUE(tidied);
    EXPECT_EQ(g_earlierHandled.load(), SIGTERM);
    // Reaped, and the earlier handler is back in place.
    EXPECT_NE(::kill(program, 0), 0);
    EXPECT_EQ(HandlerOf(SIGTERM), &EarlierHandler);
}

// A signal ignored before the run (as nohup ignores SIGHUP) stops nothing:
// the program runs to its end and stays ignored afterwards.
TEST(StoppableRunTest, AnIgnoredSignalStopsNothing) {
    host::testing::TempDir temp;
    SignalHandlers handlers;
    handlers.Set(SIGHUP, SIG_IGN);
    ::setenv("SLOW_CONVERTER_SECONDS", "3", 1);
    bool tidied = false;
    pid_t program = 0;
    const host::StoppableRun run = RunAndSend(temp, {SIGHUP}, tidied, program);
    ::unsetenv("SLOW_CONVERTER_SECONDS");
    ASSERT_GT(program, 0);
    EXPECT_EQ(run.stopSignal, 0);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(tidied);
    EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
}

// Without a stop the program's own exit code comes back and nothing is tidied.
TEST(StoppableRunTest, AnEndedProgramGivesItsExitCode) {
    host::testing::TempDir temp;
    bool tidied = false;
    // No argument: the slow program ends at once with exit code 2.
    const std::string commandLine = std::string(HOST_FIXTURE_DIR) + "/slow_converter";
    const host::StoppableRun run = host::RunStoppable(commandLine.c_str(), [&tidied] { tidied = true; });
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.stopSignal, 0);
    EXPECT_FALSE(tidied);
}

}  // namespace
