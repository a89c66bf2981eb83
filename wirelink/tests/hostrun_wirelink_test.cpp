// Wirelink as a user drives it through hostrun: route a board held in a
// transfer file with the router program placed in the program folder, by
// the export-then-process road of the host's tool, and route the nets of a
// selection given in the answers file.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "design/design.h"
#include "runtime/plugin.h"
#include "testing/design_builder.h"
#include "testing/run_program.h"
#include "testing/router_runs.h"
#include "testing/slow_program.h"
#include "testing/stopped_router_run.h"
#include "testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class HostrunWirelinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(host::testing::WriteTwoPartsTransferFile(Path("board.qtx"), &error)) << error;

        fs::create_directories(m_dir.Path() / "programs");
        fs::create_directories(m_dir.Path() / "tmp");
        host::testing::FakeRouterSetup::InstallAt(m_dir.Path() / "programs" / "qrunner.exe");
        std::ofstream(Path("script.txt")) << "status Phase: route|Pass: 1/1|Progress: 0/2|Unrouted: 2|Routing\n"
                                          << "session_with " << STRAIGHT_ROUTER_PATH << "\n"
                                          << "statistics h1|h2|h3|h4|h5|Connections routed: 2\nexit 0\n";
    }
    std::string Path(const char* name) const { return (m_dir.Path() / name).string(); }
    host::testing::ProgramRun Hostrun(const char* entry, const std::string& answers,
                                      const host::testing::RunLimits& limits = {}) {
        std::ofstream(Path("answers.txt")) << answers;
        return host::testing::RunProgram(
            {std::string(SUITE_TEST_BIN_DIR) + "/hostrun", "command", "--plugin", "wirelink", entry, Path("board.qtx"),
             "--answers", Path("answers.txt"), "--settings", Path("settings.ini")},
            {{"SUITE_PLUGIN_DIR", SUITE_TEST_PLUGIN_DIR},
             {"HOST_PROGRAM_DIR", (m_dir.Path() / "programs").string() + "/"},
             {"FAKE_ROUTER_SCRIPT", Path("script.txt")},
             {"FAKE_ROUTER_DO_COPY", Path("copy.do")},
             {"TMPDIR", (m_dir.Path() / "tmp").string()}},
            limits);
    }
    static int Count(const std::string& text, const std::string& what) {
        int count = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
        return count;
    }
    std::string DoFile() const {
        std::ifstream in(Path("copy.do"), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void ExpectNothingLeft() const { EXPECT_TRUE(fs::is_empty(m_dir.Path() / "tmp")); }
    host::testing::TempDir m_dir;
};

TEST_F(HostrunWirelinkTest, ProcessRoutesWhatTheExportWrote) {
    const host::testing::ProgramRun run = Hostrun("Process", "dialog 1000\n  text 1002 7\n  press 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Count(run.out, " track layer"), 2) << run.out;
    // The dialog's passes were stored and handed to the router.
    EXPECT_NE(run.out.find("504=7"), std::string::npos) << run.out;
    EXPECT_NE(DoFile().find("route 7\r\n"), std::string::npos) << DoFile();
    // The statistics report, without the file's first five lines.
    EXPECT_NE(run.err.find("Connections routed: 2"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("h5"), std::string::npos) << run.err;
    ExpectNothingLeft();
}

TEST_F(HostrunWirelinkTest, CancelledDialogStartsNoRouter) {
    const host::testing::ProgramRun run = Hostrun("Process", "dialog 1000\n  press 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Count(run.out, "connection "), 0) << run.out;
    EXPECT_FALSE(fs::exists(Path("copy.do")));
    ExpectNothingLeft();
}

// The range message is all the user is shown: no system error follows it.
TEST_F(HostrunWirelinkTest, AValueOutOfRangeShowsItsRangeAlone) {
    const host::testing::ProgramRun run = Hostrun("Process", "dialog 1000\n  text 1002 -3\n  press 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Enter an integer between 1 and 999."), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("error:"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Path("copy.do")));
}

TEST_F(HostrunWirelinkTest, RouteSelectedRoutesTheSelection) {
    const host::testing::ProgramRun run = Hostrun("WirelinkRouteSelected", "selected net B\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Count(run.out, " track layer"), 2) << run.out;
    EXPECT_NE(DoFile().find("unselect all nets\r\nselect net \"B\"\r\nroute 25\r\n"), std::string::npos) << DoFile();
    // A selected part names the nets of its pads.
    const host::testing::ProgramRun part = Hostrun("WirelinkRouteSelected", "selected part U2\n");
    ASSERT_EQ(part.exitCode, 0) << part.err;
    EXPECT_NE(DoFile().find("unselect all nets\r\nselect net \"A\"\r\nselect net \"B\"\r\nroute 25\r\n"),
              std::string::npos)
        << DoFile();
    // A route-selected run writes no report.
    EXPECT_EQ(run.err.find("report"), std::string::npos) << run.err;
    ExpectNothingLeft();
}

TEST_F(HostrunWirelinkTest, SelectionOfAMissingNetIsAUsageError) {
    const host::testing::ProgramRun run = Hostrun("WirelinkRouteSelected", "selected net Z\n");
    EXPECT_EQ(run.exitCode, 64) << run.err;
    EXPECT_NE(run.err.find("no net Z"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Path("copy.do")));
}

// The host told to stop while the router works ends the router and the
// helper it started, removes the run's folder and the folder holding the
// exported design, and ends as the signal would. The router used to run on
// with the folders left in the temporary folder.
TEST_F(HostrunWirelinkTest, StoppingTheHostEndsTheRouterAndRemovesItsFolders) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal));
        if (host::testing::SignalIsIgnored(signal)) continue;
        std::ofstream(Path("script.txt")) << host::testing::HangingRouterScript(m_dir.Path());
        const host::testing::StoppedRouterRun stopped = host::testing::StopHostDuringRouterRun(
            [&] { return Hostrun("Process", "dialog 1000\n  text 1002 7\n  press 1\n", {RLIM_INFINITY, 60}); },
            m_dir.Path(), signal);
        ASSERT_GT(stopped.router, 0) << stopped.run.err;

        EXPECT_FALSE(stopped.run.timedOut);
        EXPECT_EQ(stopped.run.signal, signal) << stopped.run.out << stopped.run.err;
        EXPECT_TRUE(host::testing::ProcessEnds(stopped.router));
        EXPECT_TRUE(stopped.helper > 0 && host::testing::ProcessEnds(stopped.helper)) << stopped.helper;
        for (const pid_t pid : {stopped.router, stopped.helper})
            if (pid > 0) ::kill(pid, SIGKILL);
        ExpectNothingLeft();
    }
}

}  // namespace
