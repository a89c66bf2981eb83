// The routing run against a stand-in router program: runs that end by
// themselves (well or badly), runs the user stops with each answer of the
// cancel dialog, and runs that cannot start. A run that does not bring
// routes back leaves the design as it was; the router is always reaped and
// the run's private folder always goes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "conduix/result.h"
#include "design/design.h"
#include "design/dump.h"
#include "entry_points.h"
#include "design/net.h"
#include "layoutkit/rules_bar.h"
#include "router_settings.h"
#include "routing_run.h"
#include "runtime/clock.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "testing/design_builder.h"
#include "testing/host_fixture.h"
#include "testing/router_runs.h"
#include "two_parts.h"
#include "utility/child_process.h"
#include "utility/system_services.h"



namespace fs = std::filesystem;
using host::testing::DesignBuilder;

namespace {

const std::string kFakeRouter = host::testing::FakeRouterSetup::FakeRouterPath();
const std::string kStatusRoute = "status Phase: route|Pass: 1/2|Progress: 1/2|Unrouted: 2|Routing\n";
const std::string kRoute = std::string("route_with ") + STRAIGHT_ROUTER_PATH + "\n";

void InstallProgram(const fs::path& to) { host::testing::FakeRouterSetup::InstallAt(to); }

using host::testing::RoutedConnections;

// The design as text, without the slot id that every export stores in it and that outlives the run.
std::string Dump(const CDesign& design) { return host::testing::DumpWithout(design, "router 619="); }

std::vector<std::string> Errors() { return host::testing::ErrorTexts(); }

class OrvikRunTest : public host::testing::HostTest {
protected:
    OrvikRunTest()
        : m_scoped(m_clock),
          m_router(m_temp.Path(), "AutoRouter.exe"),
          m_programs(m_router.Programs()),
          m_tmp(m_router.Temporary()) {
        // The recorded user actions and rules bar updates are cleared here, so the exact counts
        // the tests expect start from zero.
        host::ClearUserActions();
        host::ClearRulesBarUpdates();
    }

    // Two nets, both unrouted, with one connection each. A run that brought everything back
    // therefore shows 2 routed connections, and an untouched board shows 0.
    static DesignBuilder Board() {
        DesignBuilder b = orviktest::TwoParts();
        b.Net("N1", {{"U1", 1}, {"U2", 1}});
        b.Net("N2", {{"U1", 2}, {"U2", 2}});
        return b;
    }

    void Script(const std::string& text) { m_router.Script(text); }
    std::string Args() const { return m_router.Args(); }
    // Nothing of a run is left: no folder in the temporary folder, no child to reap.
    void ExpectNothingLeft() { m_router.ExpectNothingLeft(); }

    // The order of these members matters, since they are built from top to bottom: m_scoped needs
    // the clock, and the two paths are read from m_router. On the way out the scope ends before
    // the clock it refers to.
    host::ManualClock m_clock;
    host::ScopedClock m_scoped;
    host::testing::FakeRouterSetup m_router;
    fs::path m_programs, m_tmp;
};

// A router that ends without the user's help: what it does, whether the design must be routed
// afterwards, and what the error must say.
struct EndCase {
    const char* name;
    std::string script;
    bool routed;
    const char* error;  // part of the error reported, empty for none
};

class OrvikRunEndTest : public OrvikRunTest, public ::testing::WithParamInterface<EndCase> {};

// The design is dumped before the run so that a failure can be compared with it as text. A failed
// run must give one error, the same dump and no rules bar update; a good one gives no error, both
// connections and one update.
TEST_P(OrvikRunEndTest, RouterEndingByItself) {
    const EndCase& c = GetParam();
    Script(c.script);
    DesignBuilder b = Board();
    const std::string before = Dump(b.Design());
    const bool routed = RouteAllNets(&b.Design(), nullptr, true);
    EXPECT_EQ(routed, c.routed);
    const std::vector<std::string> errors = Errors();
    if (*c.error) {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        EXPECT_EQ(Dump(b.Design()), before);
        EXPECT_EQ(host::RulesBarUpdates(&b.Design()), 0);
    } else {
        EXPECT_TRUE(errors.empty()) << errors[0];
        EXPECT_EQ(RoutedConnections(b.Design()), 2);
        EXPECT_EQ(host::RulesBarUpdates(&b.Design()), 1);
    }
    // The user action is recorded once whether the run worked or not, so this stands outside the
    // two branches.
    ASSERT_EQ(host::RecordedUserActions().size(), 1u);
    EXPECT_EQ(host::RecordedUserActions()[0].action, 10);
    // Silent: no routing report (a reader's report of a broken file may stand).
    for (const host::JournalEntry& report : host::Journal::OfKind(host::JournalKind::Report))
        EXPECT_EQ(report.text.find("Routed length"), std::string::npos) << report.text;
    ExpectNothingLeft();
}

// The exit code counts for more than the routes. FailingRouterWithRoutes writes good routes and
// then exits with 3, and nothing of them may be taken over. The opposite is BrokenRoutes: the
// router exits with 0, but its text stops before the parentheses are closed, so the reading fails
// and the design must stay the same.
INSTANTIATE_TEST_SUITE_P(
    Runs, OrvikRunEndTest,
    ::testing::Values(
        EndCase{"Completed", kStatusRoute + kRoute + "status Phase: clean|Pass: 2/2|Length: 1 mm|Vias: 0|\nexit 0\n",
                true, ""},
        EndCase{"FailingRouterWithRoutes", kRoute + "exit 3\n", false, "code 3"},
        EndCase{"NoStatusNoRoutes", "exit 0\n", false, "no routes"},
        EndCase{"Crash", kStatusRoute + kRoute + "crash\n", false, "code 137"},
        EndCase{"BrokenRoutes", "routes (routes (resolution mil 10) (network_out\nexit 0\n", false,
                "could not be read"}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(OrvikRunTest, RouterIsStartedOnTheRunsOwnDesignFile) {
    Script(kRoute + "exit 0\n");
    DesignBuilder b = Board();
    ASSERT_TRUE(RouteAllNets(&b.Design(), nullptr, true));
    std::vector<std::string> args;
    std::istringstream lines(Args());
    for (std::string line; std::getline(lines, line);) args.push_back(line);
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + 4),
              (std::vector<std::string>{"-exec", "-h", "-s", "-de"}));
    const fs::path design = args[4];
    // A fresh private folder in the temporary folder, the file named by the time stamp.
    EXPECT_EQ(design.parent_path().parent_path(), m_tmp);
    // The stamp is asked for again after the run and must still be the one used in the file's
    // name.
    EXPECT_EQ(design.filename().string(), std::to_string(orvik::TimeStamp()) + ".dsn");
    ExpectNothingLeft();
}

// Here the last argument of RouteAllNets is false, so the run is not silent and the report setting
// can take effect. The tracks to be fixed are those the router brought back, because the board
// starts unrouted.
TEST_F(OrvikRunTest, ReportAndFixedTracksFollowTheSettings) {
    Script(kRoute + "exit 0\n");
    DesignBuilder b = Board();
    orvik::RouterSettings(&b.Design()).Set(orvik::kFixRoutedTracks, 1);
    orvik::SetWantReport(true);
    ASSERT_TRUE(RouteAllNets(&b.Design(), nullptr, false));
    const auto reports = host::Journal::OfKind(host::JournalKind::Report);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].text.find("Routed length"), std::string::npos) << reports[0].text;
    int fixed = 0, segments = 0;
    POSITION netPos = nullptr;
    for (CNet* net = b.Design().FirstNet(netPos); net; net = b.Design().NextNet(netPos)) {
        POSITION pos = nullptr;
        for (CConnection* c = net->FirstConnection(pos); c; c = net->NextConnection(pos))
            if (c->GetTrack())
                for (const CTrackSegment& segment : c->GetTrack()->Segments()) {
                    ++segments;
                    // Adds 1 for a fixed segment and 0 for any other, so the two sums are equal
                    // only if all of them are fixed.
                    fixed += segment.GetFixed();
                }
    }
    // Without this check a board with no tracks would pass the comparison below as 0 against 0.
    EXPECT_GT(segments, 0);
    EXPECT_EQ(fixed, segments);
}

// A run the user interrupts: the router's script, the answer to the cancel dialog and the expected
// end. Whether the board is routed and whether an error is reported are separate fields because
// they do not go together: a discard routes nothing and still reports no error.
struct StopCase {
    const char* name;
    std::string script;
    host::DialogAnswer answer;  // empty: the dialog's defaults and OK
    bool routed;
    const char* error;
};

class OrvikRunStopTest : public OrvikRunTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(OrvikRunStopTest, UserStopsTheRun) {
    const StopCase& c = GetParam();
    Script(c.script);
    if (!c.answer.empty()) host::Script::AnswerDialog(22551, c.answer);
    // Asks for the cancel at the first check the run makes, so the stop comes while the scripted
    // router is still waiting or hanging.
    host::Script::CancelAtCheck(1);
    DesignBuilder b = Board();
    const std::string before = Dump(b.Design());
    EXPECT_EQ(RouteAllNets(&b.Design(), nullptr, true), c.routed);
    const std::vector<std::string> errors = Errors();
    if (*c.error) {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    } else {
        EXPECT_TRUE(errors.empty()) << errors[0];
    }
    // Tested apart from the error above, so that the discard case, which has no error, is still
    // held to an unchanged design.
    if (c.routed) {
        EXPECT_EQ(RoutedConnections(b.Design()), 2);
    } else {
        EXPECT_EQ(Dump(b.Design()), before);
    }
    ExpectNothingLeft();
}

// The router routes only once it has seen the quit file: a kept result shows the file was made.
const std::string kQuitThenRoute = kStatusRoute + "wait_quit\n" + kRoute + "exit 0\n";
// Checks 1021 in the cancel dialog and presses OK, which throws the result away.
const host::DialogAnswer kDiscard = {host::DialogStep{{{host::ControlValue::Kind::Check, 1021, "1"}}, IDOK}};
// Leaves the cancel dialog without a choice, which must count as keeping the result and not as
// discarding it.
const host::DialogAnswer kNoChoice = {host::DialogStep{{}, IDCANCEL}};

// The first three rows use the same script, so only the answer decides between 2 routed
// connections and an unchanged board. In the last row the router never looks for the quit file. It
// has to be ended by force, and the run then fails with code 137 even though the answer was to
// keep.
INSTANTIATE_TEST_SUITE_P(
    Stops, OrvikRunStopTest,
    ::testing::Values(StopCase{"Keep", kQuitThenRoute, {}, true, ""},
                      StopCase{"NoChoiceKeeps", kQuitThenRoute, kNoChoice, true, ""},
                      StopCase{"Discard", kQuitThenRoute, kDiscard, false, ""},
                      StopCase{"RouterIgnoringTheQuitFileIsEnded", kStatusRoute + "hang\n", {}, false, "code 137"}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// With the program removed there is nothing to start: one error is reported, and the design and
// the temporary folder stay as they were.
TEST_F(OrvikRunTest, NoRouterProgramLeavesTheDesign) {
    fs::remove(m_programs / "AutoRouter.exe");
    DesignBuilder b = Board();
    const std::string before = Dump(b.Design());
    EXPECT_FALSE(RouteAllNets(&b.Design(), nullptr, true));
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Dump(b.Design()), before);
    ExpectNothingLeft();
}

// A router is started directly, outside any run, with the title Autorouter v3.1. While it hangs,
// RouteAllNets must refuse to start another and report error 22583.
TEST_F(OrvikRunTest, SecondRouterIsNotStarted) {
    Script("hang\n");
    host::ChildProcess running;
    ASSERT_TRUE(running.Start({kFakeRouter, "-de", (m_temp.Path() / "x.dsn").string()}, "Autorouter v3.1"));
    DesignBuilder b = Board();
    EXPECT_FALSE(RouteAllNets(&b.Design(), nullptr, true));
    const auto errors = host::Journal::OfKind(host::JournalKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].number, 22583);
    running.Kill();
    // Only the one already running ever started.
    std::string args = Args();
    // Equal first and last positions mean that the record holds no second "--", which a second
    // start would have added.
    EXPECT_EQ(args.find("--"), args.rfind("--"));
}

TEST_F(OrvikRunTest, JarRouterRunsByAnAbsoluteJavaw) {
    fs::remove(m_programs / "AutoRouter.exe");
    std::ofstream(m_programs / "AutoRouter.jar") << "jar";
    fs::create_directories(m_temp.Path() / "rel");
    fs::create_directories(m_temp.Path() / "jbin");
    InstallProgram(m_temp.Path() / "rel" / "javaw");
    InstallProgram(m_temp.Path() / "jbin" / "javaw");
    // PATH and the current folder belong to the whole process, so both are saved here and put back
    // near the end. PATH is copied into a string because setenv may invalidate the pointer getenv
    // gave. The checks in between are EXPECT and not ASSERT, so a failing one does not return
    // before the restore.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    const fs::path oldFolder = fs::current_path();
    fs::current_path(m_temp.Path());
    // A folder named relatively on PATH, or the current folder, is never searched.
    setenv("PATH", "rel::.", 1);
    EXPECT_TRUE(orvik::RouterCommandLine("/x/1.dsn").empty());
    // The relative folder stands first and holds a javaw as well, yet the one from the absolute
    // folder must be chosen.
    setenv("PATH", ("rel:" + (m_temp.Path() / "jbin").string()).c_str(), 1);
    const std::vector<std::string> argv = orvik::RouterCommandLine("/x/1.dsn");
    EXPECT_EQ(argv, (std::vector<std::string>{(m_temp.Path() / "jbin" / "javaw").string(), "-jar",
                                              m_programs.string() + "/AutoRouter.jar", "-exec", "-h", "-s", "-de",
                                              "/x/1.dsn"}));
    Script(kRoute + "exit 0\n");
    DesignBuilder b = Board();
    EXPECT_TRUE(RouteAllNets(&b.Design(), nullptr, true));
    fs::current_path(oldFolder);
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(RoutedConnections(b.Design()), 2);
}

TEST_F(OrvikRunTest, ProcessRoutesTheFileTheExportWrote) {
    Script(kRoute + "exit 0\n");
    DesignBuilder b = Board();
    // Starts as true so that the false expected below must have been written by Process.
    bool done = true;
    // Without an export there is nothing to route.
    EXPECT_TRUE(Process(&b.Design(), CString(), &done));
    EXPECT_FALSE(done);
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_EQ(RoutedConnections(b.Design()), 0);

    const CString exported = (m_temp.Path() / "user.dsn").c_str();
    ASSERT_EQ(Export(exported, &b.Design()), ConduixCompleted);
    // The text passed in does not select the file: Process routes what was last exported for this
    // design, so the odd name does no harm.
    EXPECT_TRUE(Process(&b.Design(), CString("ignored"), &done));
    EXPECT_EQ(RoutedConnections(b.Design()), 2);
    EXPECT_EQ(host::RulesBarUpdates(&b.Design()), 1);
    // The router saw the exported file's content; the user's file stays.
    EXPECT_TRUE(fs::exists(exported.GetString()));
    EXPECT_TRUE(host::Journal::OfKind(host::JournalKind::Report).empty());
    ExpectNothingLeft();
}

// A run with the default settings unroutes the board before the export; a
// run that brings nothing back takes that back too, on both roads.
struct FailedRunCase {
    const char* name;
    std::string script;
    host::DialogAnswer cancelAnswer;  // empty: the router ends by itself
};

// Runs the same failures through both roads, with a board that starts fully routed so that any
// lost track shows.
class OrvikFailedRunTest : public OrvikRunTest, public ::testing::WithParamInterface<FailedRunCase> {
protected:
    // The board with both nets routed.
    static DesignBuilder RoutedBoard() {
        DesignBuilder b = Board();
        b.Route(b.Design().FindNet("N1"), {"U1", 1}, {"U2", 1}, b.Layer("Top"));
        b.Route(b.Design().FindNet("N2"), {"U1", 2}, {"U2", 2}, b.Layer("Top"));
        return b;
    }
    // Call this before the run starts. The cancel is queued only for rows that have an answer,
    // since in the others the router must reach its own end.
    void Prepare() {
        const FailedRunCase& c = GetParam();
        Script(c.script);
        if (!c.cancelAnswer.empty()) {
            host::Script::AnswerDialog(22551, c.cancelAnswer);
            host::Script::CancelAtCheck(1);
        }
    }
    // Compares the full dump, with the slot id line that the file's own Dump leaves out, so not
    // even that id may remain after a failed run. The undo depth must be 0, meaning the run left
    // no step for the user to undo. The loop accepts no errors at all, as after a discard, but
    // each one reported must say that the design was left as it was.
    void ExpectUnchanged(const CDesign& design, const std::string& before) {
        EXPECT_EQ(host::DumpDesign(design), before);
        EXPECT_EQ(RoutedConnections(design), 2);
        EXPECT_EQ(design.GetUndoDepth(), 0);
        for (const std::string& error : Errors())
            EXPECT_NE(error.find("left as it was"), std::string::npos) << error;
        ExpectNothingLeft();
    }
};

TEST_P(OrvikFailedRunTest, RouteAllNetsLeavesTheTracks) {
    Prepare();
    DesignBuilder b = RoutedBoard();
    const std::string before = host::DumpDesign(b.Design());
    EXPECT_FALSE(RouteAllNets(&b.Design(), nullptr, false));
    ExpectUnchanged(b.Design(), before);
}

// Export has completed and returned before Process runs, so the failure in the second call must
// also undo what the first call did to the tracks.
TEST_P(OrvikFailedRunTest, ExportThenProcessLeavesTheTracks) {
    Prepare();
    DesignBuilder b = RoutedBoard();
    const std::string before = host::DumpDesign(b.Design());
    ASSERT_EQ(Export((m_temp.Path() / "user.dsn").c_str(), &b.Design()), ConduixCompleted);
    bool done = true;
    // Process returns true even when the run failed, so the failure is judged by the design and
    // the errors.
    EXPECT_TRUE(Process(&b.Design(), CString(), &done));
    ExpectUnchanged(b.Design(), before);
}

// RouterFails writes usable routes before its exit code 3, and UserDiscards has a router that ends
// well. Neither result may replace the old tracks.
INSTANTIATE_TEST_SUITE_P(
    Fails, OrvikFailedRunTest,
    ::testing::Values(FailedRunCase{"RouterFails", kRoute + "exit 3\n", {}},
                      FailedRunCase{"RouterCrashes", kStatusRoute + "crash\n", {}},
                      FailedRunCase{"BrokenRoutes", "routes (routes (resolution mil 10) (network_out\nexit 0\n", {}},
                      FailedRunCase{"UserDiscards", kQuitThenRoute, kDiscard}),
    [](const ::testing::TestParamInfo<FailedRunCase>& info) { return std::string(info.param.name); });

// Button 1027 stores the typed 33 but starts no run, so the result is false. N1 keeps its track,
// N2 stays unrouted, which makes one routed connection, and nothing is left to undo.
TEST_F(OrvikRunTest, SaveAndCloseKeepsTheSettingsAndTracks) {
    DesignBuilder b = Board();
    b.Route(b.Design().FindNet("N1"), {"U1", 1}, {"U2", 1}, b.Layer("Top"));
    host::Script::AnswerDialog(22550, {host::DialogStep{{{host::ControlValue::Kind::Text, 1002, "33"}}, 1027}});
    EXPECT_FALSE(RouteAllNets(&b.Design(), nullptr, false));
    EXPECT_EQ(orvik::RouterSettings(&b.Design()).GetRoutingPasses(), 33);
    EXPECT_EQ(RoutedConnections(b.Design()), 1);
    EXPECT_EQ(b.Design().GetUndoDepth(), 0);
}

// Each process call routes the file exported for its own design.
TEST_F(OrvikRunTest, ProcessRoutesTheFileOfItsOwnDesign) {
    Script(kRoute + "exit 0\n");
    DesignBuilder a = Board();
    DesignBuilder other = orviktest::TwoParts();
    other.Net("M1", {{"U1", 1}, {"U2", 1}});
    other.Net("M2", {{"U1", 2}, {"U2", 2}});
    // Both designs are exported before either is processed, and the first is processed first. If
    // only the latest export were remembered, the first call would get the file with M1 and M2
    // instead of N1 and N2.
    ASSERT_EQ(Export((m_temp.Path() / "a.dsn").c_str(), &a.Design()), ConduixCompleted);
    ASSERT_EQ(Export((m_temp.Path() / "b.dsn").c_str(), &other.Design()), ConduixCompleted);
    bool done = true;
    EXPECT_TRUE(Process(&a.Design(), CString(), &done));
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
    EXPECT_EQ(RoutedConnections(a.Design()), 2);
    EXPECT_TRUE(Process(&other.Design(), CString(), &done));
    EXPECT_EQ(RoutedConnections(other.Design()), 2);
    // A second process call has no export of its own left to route.
    EXPECT_TRUE(Process(&a.Design(), CString(), &done));
    // No error had been reported after the first call, so the single one here means that an export
    // is used up once it has been processed.
    EXPECT_EQ(Errors().size(), 1u);
    ExpectNothingLeft();
}

// True once the process is gone (or only a zombie waiting for its reaper).
bool ProcessGone(pid_t pid) {
    // Looks up to 200 times with 10 ms between, so it waits about two seconds of real time before
    // giving up.
    for (int i = 0; i < 200; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        if (!std::getline(stat, text)) return true;
        // The process name stands in parentheses and may contain a parenthesis itself, so the last
        // one is searched for. In "42 (a) b) Z 1" the state letter is two characters after it.
        const std::size_t close = text.rfind(')');
        if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z') return true;
        usleep(10000);
    }
    return false;
}

// The router starts a process of its own, writes that process's id to the file and then hangs.
// Ending only the router would leave the other one running, so the test follows the id from the
// file.
TEST_F(OrvikRunTest, RouterIgnoringTheQuitFileIsEndedWithWhatItStarted) {
    const fs::path pidFile = m_temp.Path() / "child.pid";
    Script(kStatusRoute + "child " + pidFile.string() + "\nhang\n");
    host::Script::CancelAtCheck(1);
    DesignBuilder b = Board();
    EXPECT_FALSE(RouteAllNets(&b.Design(), nullptr, true));
    std::ifstream in(pidFile);
    pid_t child = 0;
    ASSERT_TRUE(in >> child);
    ASSERT_GT(child, 0);
    // The outcome is kept before the clean-up, so that killing a leftover process does not hide
    // that it had survived.
    const bool gone = ProcessGone(child);
    if (!gone) ::kill(child, SIGKILL);
    EXPECT_TRUE(gone);
    ExpectNothingLeft();
}

// With view-intermediate on (the default) a routes file the router is half
// way through writing is read at each new pass; nothing of that is shown.
TEST_F(OrvikRunTest, HalfWrittenIntermediateRoutesShowNothing) {
    // The script leaves a routes file that breaks off in the middle, reports passes 2 and 3 with a
    // pause after each so that the file can be read, and only then writes the complete routes. The
    // unreadable text must cause neither a report nor an error, and the final result must still be
    // taken over.
    Script(kStatusRoute + "routes (routes (resolution mil 10) (network_out\n" +
           "status Phase: route|Pass: 2/3|Progress: 1/2|Unrouted: 2|Routing\nsleep 300\n" +
           "status Phase: route|Pass: 3/3|Progress: 1/2|Unrouted: 2|Routing\nsleep 300\n" + kRoute + "exit 0\n");
    DesignBuilder b = Board();
    // Stops the test if the default should change, because without intermediate reading the broken
    // file would not be read at all.
    ASSERT_TRUE(orvik::RouterSettings(&b.Design()).GetViewIntermediate());
    EXPECT_TRUE(RouteAllNets(&b.Design(), nullptr, true));
    EXPECT_EQ(RoutedConnections(b.Design()), 2);
    EXPECT_TRUE(host::Journal::OfKind(host::JournalKind::Report).empty())
        << host::Journal::OfKind(host::JournalKind::Report)[0].text;
    EXPECT_TRUE(Errors().empty());
    ExpectNothingLeft();
}

}  // namespace
