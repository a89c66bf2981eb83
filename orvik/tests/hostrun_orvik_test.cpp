// Orvik as a user drives it through hostrun: route a board held in a
// transfer file with a router program placed in the program folder, by
// RouteAllNets and by the export-then-process road of the host's tool.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "design/design.h"
#include "runtime/plugin.h"
#include "testing/design_builder.h"
#include "testing/run_program.h"
#include "testing/shapes.h"
#include "testing/slow_program.h"
#include "testing/stopped_router_run.h"
#include "testing/temp_dir.h"
#include "testing/router_runs.h"

namespace fs = std::filesystem;

namespace {

class HostrunOrvikTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(host::testing::WriteTwoPartsTransferFile(Path("board.qtx"), &error)) << error;

        fs::create_directories(m_dir.Path() / "programs");
        host::testing::FakeRouterSetup::InstallAt(m_dir.Path() / "programs" / "AutoRouter.exe");
        std::ofstream(Path("script.txt")) << "status Phase: route|Pass: 1/1|Progress: 0/2|Unrouted: 2|Routing\n"
                                          << "route_with " << STRAIGHT_ROUTER_PATH << "\nexit 0\n";
        std::ofstream(Path("answers.txt")) << "dialog 22550\n  text 1002 5\n  press 1\n";
    }
    std::string Path(const char* name) const { return (m_dir.Path() / name).string(); }
    host::testing::ProgramRun Hostrun(const char* entry, const host::testing::RunLimits& limits = {}) {
        return host::testing::RunProgram(
            {std::string(SUITE_TEST_BIN_DIR) + "/hostrun", "command", "--plugin", "orvik", entry, Path("board.qtx"),
             "--answers", Path("answers.txt"), "--settings", Path("settings.ini")},
            {{"SUITE_PLUGIN_DIR", SUITE_TEST_PLUGIN_DIR},
             {"HOST_PROGRAM_DIR", (m_dir.Path() / "programs").string() + "/"},
             {"FAKE_ROUTER_SCRIPT", Path("script.txt")},
             {"TMPDIR", m_dir.Path().string()}},
            limits);
    }
    // The board as hostrun reads it, before any command.
    host::testing::ProgramRun Dump() {
        return host::testing::RunProgram(
            {std::string(SUITE_TEST_BIN_DIR) + "/hostrun", "dump", Path("board.qtx"), "--settings", Path("settings.ini")},
            {{"SUITE_PLUGIN_DIR", SUITE_TEST_PLUGIN_DIR}});
    }
    static int Count(const std::string& text, const std::string& what) {
        int count = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
        return count;
    }
    host::testing::TempDir m_dir;
};

TEST_F(HostrunOrvikTest, RouteAllNetsRoutesTheBoard) {
    const host::testing::ProgramRun run = Hostrun("RouteAllNets");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("RouteAllNets routed the design"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Routed length"), std::string::npos) << run.err;
    EXPECT_EQ(Count(run.out, " unrouted"), 0) << run.out;
    // The dialog's passes were stored in the design.
    EXPECT_NE(run.out.find("601=5"), std::string::npos) << run.out;
    // Nothing of the run is left in the temporary folder.
    for (const auto& entry : fs::directory_iterator(m_dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find("router-"), std::string::npos) << entry.path();
}

// The dialog's own message is all the user is shown: no system error follows it.
TEST_F(HostrunOrvikTest, AValueThatIsNoNumberShowsItsMessageAlone) {
    std::ofstream(Path("answers.txt")) << "dialog 22550\n  text 1002 lots\n  press 1\n";
    const host::testing::ProgramRun run = Hostrun("Process");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Enter an integer."), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("error:"), std::string::npos) << run.err;
}

TEST_F(HostrunOrvikTest, ProcessRoutesWhatTheExportWrote) {
    const host::testing::ProgramRun run = Hostrun("Process");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Count(run.out, " unrouted"), 0) << run.out;
    for (const auto& entry : fs::directory_iterator(m_dir.Path())) {
        EXPECT_EQ(entry.path().filename().string().find("router-"), std::string::npos) << entry.path();
        EXPECT_EQ(entry.path().filename().string().find("hostrun-"), std::string::npos) << entry.path();
    }
}

TEST_F(HostrunOrvikTest, MissingRouterLeavesTheBoardAndSaysWhy) {
    fs::remove(m_dir.Path() / "programs" / "AutoRouter.exe");
    const host::testing::ProgramRun run = Hostrun("RouteAllNets");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("left the design as it was"), std::string::npos) << run.err;
    // As it was: not even the run's unrouting is left.
    EXPECT_EQ(run.out, Dump().out);
}

// A cancel aimed at the routing run by its progress title passes over every
// check the import and the export make before it: the router is told to
// quit and the user's discard leaves the board as it was.
TEST_F(HostrunOrvikTest, ACancelAimedAtTheRunStopsTheRouter) {
    std::ofstream(Path("script.txt")) << "status Phase: route|Pass: 1/1|Progress: 0/2|Unrouted: 2|Routing\n"
                                      << "wait_quit\nroute_with " << STRAIGHT_ROUTER_PATH << "\nexit 0\n";
    std::ofstream(Path("answers.txt")) << "dialog 22550\n  press 1\ncancel 1 titled Starting the router\n"
                                       << "dialog 22551\n  check 1021 1\n  press 1\n";
    const host::testing::ProgramRun run = Hostrun("RouteAllNets");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("RouteAllNets left the design as it was"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("could not be read"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, Dump().out);
}

// The host told to stop while the router works (it has started a helper of
// its own) ends the router and its helper, removes the run's folder and the
// folder holding the exported design, and ends as the signal would. The
// router used to run on with its folders left in the temporary folder.
TEST_F(HostrunOrvikTest, StoppingTheHostEndsTheRouterAndRemovesItsFolders) {
    struct Case {
        const char* entry;
        int signal;
    };
    const Case cases[] = {{"Process", SIGTERM}, {"Process", SIGHUP}, {"RouteAllNets", SIGINT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " " + ::strsignal(c.signal));
        if (host::testing::SignalIsIgnored(c.signal)) continue;
        std::ofstream(Path("script.txt")) << host::testing::HangingRouterScript(m_dir.Path());
        const host::testing::StoppedRouterRun stopped = host::testing::StopHostDuringRouterRun(
            [&] { return Hostrun(c.entry, {RLIM_INFINITY, 60}); }, m_dir.Path(), c.signal);
        ASSERT_GT(stopped.router, 0) << stopped.run.err;

        EXPECT_FALSE(stopped.run.timedOut);
        EXPECT_EQ(stopped.run.signal, c.signal) << stopped.run.out << stopped.run.err;
        EXPECT_TRUE(host::testing::ProcessEnds(stopped.router));
        EXPECT_TRUE(stopped.helper > 0 && host::testing::ProcessEnds(stopped.helper)) << stopped.helper;
        for (const pid_t pid : {stopped.router, stopped.helper})
            if (pid > 0) ::kill(pid, SIGKILL);
        for (const auto& entry : fs::directory_iterator(m_dir.Path())) {
            EXPECT_EQ(entry.path().filename().string().find("router-"), std::string::npos) << entry.path();
            EXPECT_EQ(entry.path().filename().string().find("hostrun-"), std::string::npos) << entry.path();
        }
    }
}

}  // namespace
