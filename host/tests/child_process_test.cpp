// The outside-process service the routers use: started from an argument
// vector, tested without waiting, ended on request, always reaped.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "runtime/clock.h"
#include "testing/host_fixture.h"
#include "utility/app_error.h"
#include "utility/child_process.h"

namespace {

class ChildProcessTest : public host::testing::HostTest {
protected:
    ChildProcessTest() : m_script((m_temp.Path() / "script.txt").string()) {
        setenv("FAKE_ROUTER_SCRIPT", m_script.c_str(), 1);
    }
    ~ChildProcessTest() override { unsetenv("FAKE_ROUTER_SCRIPT"); }

    void Script(const std::string& text) { std::ofstream(m_script) << text; }
    std::vector<std::string> Router() const {
        return {std::string(HOST_FIXTURE_DIR) + "/fake_autorouter", "-de", (m_temp.Path() / "d.dsn").string()};
    }
    static bool Contains(const std::string& title) {
        for (const std::string& running : host::RunningWindowTitles())
            if (running == title) return true;
        return false;
    }

    std::string m_script;
};

TEST_F(ChildProcessTest, EndedChildGivesItsExitCode) {
    Script("exit 7\n");
    host::ChildProcess child;
    ASSERT_TRUE(child.Start(Router(), "router one"));
    EXPECT_TRUE(child.WaitFor(20000));
    EXPECT_TRUE(child.Ended());
    EXPECT_FALSE(child.IsRunning());
    EXPECT_EQ(child.ExitCode(), 7);
    EXPECT_FALSE(child.Signalled());
    EXPECT_FALSE(Contains("router one"));
}

TEST_F(ChildProcessTest, RunningChildIsListedUntilKilledAndReaped) {
    Script("hang\n");
    host::ManualClock clock;
    host::ScopedClock scoped(clock);
    host::ChildProcess child;
    ASSERT_TRUE(child.Start(Router(), "Autorouter v9"));
    EXPECT_TRUE(child.IsRunning());
    EXPECT_TRUE(Contains("Autorouter v9"));
    // A bounded wait on the test's clock gives up without blocking.
    EXPECT_FALSE(child.WaitFor(100));
    EXPECT_TRUE(child.IsRunning());
    child.Kill();
    EXPECT_TRUE(child.Ended());
    EXPECT_TRUE(child.Signalled());
    EXPECT_EQ(child.ExitCode(), 128 + SIGKILL);
    EXPECT_FALSE(Contains("Autorouter v9"));
}

TEST_F(ChildProcessTest, OwnerGoingKillsAndReapsTheChild) {
    Script("hang\n");
    {
        host::ChildProcess child;
        ASSERT_TRUE(child.Start(Router(), "left behind"));
        EXPECT_TRUE(Contains("left behind"));
    }
    EXPECT_FALSE(Contains("left behind"));
    // Nothing of ours is left to reap: no zombie lingers.
    int status = 0;
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
}

TEST_F(ChildProcessTest, MissingProgramIsAnErrorNotALookup) {
    host::ChildProcess child;
    // A bare name is never looked up on PATH or in the current folder.
    EXPECT_FALSE(child.Start({"sh", "-c", "true"}));
    EXPECT_FALSE(child.Start({(m_temp.Path() / "absent").string()}));
    EXPECT_FALSE(child.Start({}));
    EXPECT_FALSE(CAppError::GetLastErrorString().IsEmpty());
    EXPECT_FALSE(child.Started());
}

}  // namespace
