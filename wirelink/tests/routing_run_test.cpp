// The qrunner run against the stand-in router installed as "qrunner.exe":
// runs that end by themselves (well or badly), each answer of the cancel
// dialog and the file it reads back, stale results, the statistics report,
// routing the selection, and two documents of the same name. A run that
// does not bring routes back leaves the design as it was; nothing of a run
// is left behind.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "conduix/result.h"
#include "design/design.h"
#include "design/dump.h"
#include "design/graphics.h"
#include "design/instance.h"
#include "design/net.h"
#include "do_file.h"
#include "entry_points.h"
#include "export_router.h"
#include "exported_runs.h"
#include "route_selected.h"
#include "router_files.h"
#include "router_settings.h"
#include "routing_run.h"
#include "run_files.h"
#include "runtime/clock.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "testing/design_builder.h"
#include "testing/host_fixture.h"
#include "testing/router_runs.h"
#include "testing/run_program.h"
#include "testing/shapes.h"
#include "utility/child_process.h"

namespace fs = std::filesystem;
using host::testing::DesignBuilder;

namespace {

const std::string kSession = std::string("session_with ") + STRAIGHT_ROUTER_PATH + "\n";
const std::string kAutosave = std::string("autosave_with ") + STRAIGHT_ROUTER_PATH + "\n";
const std::string kBestsave = std::string("bestsave_with ") + STRAIGHT_ROUTER_PATH + "\n";
const std::string kStatusRoute = "status Phase: route|Pass: 1/2|Progress: 1/2|Unrouted: 2|Routing\n";

using host::testing::ReadWholeFile;
using host::testing::RoutedConnections;

// The design as text, without the slot id that every export stores in it and that outlives the run.
std::string Dump(const CDesign& design) { return host::testing::DumpWithout(design, "router 554="); }

std::vector<std::string> Errors() { return host::testing::ErrorTexts(); }

class WirelinkRunTest : public host::testing::HostTest {
protected:
    // Members are built in the order they are declared, not in the order of this list: m_clock has
    // to come before m_scoped, which takes it, and m_router before the two paths read from it.
    WirelinkRunTest()
        : m_scoped(m_clock),
          m_router(m_temp.Path(), "qrunner.exe"),
          m_programs(m_router.Programs()),
          m_tmp(m_router.Temporary()) {}

    // The two parts inside a board outline, their pins joined by N1 and N2;
    // the document lies in `folder` as board.pcb.
    DesignBuilder Board(const char* folder = "docs") {
        // Each net joins one pin of U1 to the same pin of U2, which makes two connections. That is
        // where the 2 expected of RoutedConnections after a good run comes from.
        DesignBuilder b = host::testing::TwoPartsBoardWithOutline();
        b.Net("N1", {{"U1", 1}, {"U2", 1}});
        b.Net("N2", {{"U1", 2}, {"U2", 2}});
        // The folder is made for real, but the design only gets a path and is not saved there. A
        // test can therefore demand that the folder stays empty after a run.
        fs::create_directories(m_temp.Path() / folder);
        b.Design().SetPathName((m_temp.Path() / folder / "board.pcb").c_str());
        return b;
    }

    // May be called again between runs: the two documents test gives the second run a script of
    // its own this way.
    void Script(const std::string& text) { m_router.Script(text); }
    // One entry for each start of the router, holding its arguments without the program name, so
    // element 0 is the design file.
    std::vector<std::vector<std::string>> Starts() const { return m_router.Starts(); }
    // The run's own do-file is deleted with its folder, so the text is read from the copy the
    // router setup keeps.
    std::string DoFileCopy() const { return ReadWholeFile(m_router.DoFileCopy()); }

    // The run's files as the export and the router dialog leave them: the
    // design file and the dialog's do-file, in a fresh run folder.
    std::unique_ptr<routerrun::RunFiles> Exported(CDesign& design) {
        // The caller owns the result, and the run folder lives no longer than it does. It may be
        // null, which callers check with ASSERT_TRUE. Only EXPECT can be used in here, since a
        // gtest ASSERT needs a function returning void; hence the explicit return on null.
        std::unique_ptr<routerrun::RunFiles> files = wirelink::NewRunFiles(&design);
        EXPECT_TRUE(files);
        if (!files) return files;
        // The do-file is written by hand because the dialog that would write it is switched off
        // below. It names the session path of the same RunFiles, so the router writes its session
        // where the run looks for it.
        EXPECT_TRUE(wirelink::WriteDoFile(&design, -1, files->Path("ses"), files->Path("do")));
        wirelink::CExportRouter exporter(*files);
        exporter.SetShowRouterDialog(false);
        EXPECT_EQ(exporter.Export("ignored.dsn", &design), ConduixCompleted);
        return files;
    }

    // Call this only once the RunFiles of the test are destroyed; while they live, their folder
    // still exists. That is why several tests keep them in an inner block.
    void ExpectNothingLeft() { m_router.ExpectNothingLeft(); }

    host::ManualClock m_clock;
    host::ScopedClock m_scoped;
    host::testing::FakeRouterSetup m_router;
    fs::path m_programs, m_tmp;
};

// --- runs that end by themselves ------------------------------------------------------

struct EndCase {
    const char* name;
    std::string script;
    // The value RunRouting must return. In the cases below it is true exactly where no error is
    // expected, and the test relies on that when it counts two routed connections in the branch
    // without an error.
    bool routed;
    const char* error;  // part of the one error reported; empty for none
};

class WirelinkRunEndTest : public WirelinkRunTest, public ::testing::WithParamInterface<EndCase> {};

// Runs the router to its end with no cancel, then checks the return value, the files, the errors,
// the design and the undo depth. The inner block matters: the folder is listed while the RunFiles
// still own it, so files found there were left by the run itself, and the block's end then removes
// the folder before the last check.
TEST_P(WirelinkRunEndTest, RouterEndingByItself) {
    const EndCase& c = GetParam();
    Script(c.script);
    DesignBuilder b = Board();
    // Taken before the export, so that a failed run is compared with the design as the user had
    // it.
    const std::string before = Dump(b.Design());
    {
        auto files = Exported(b.Design());
        ASSERT_TRUE(files);
        EXPECT_EQ(wirelink::RunRouting(&b.Design(), *files, wirelink::kProcessUndoLevel, false), c.routed);
        // Every router file of the run is deleted, the fixed names included.
        for (const auto& entry : fs::directory_iterator(files->Folder().GetString()))
            ADD_FAILURE() << "left: " << entry.path();
    }
    const std::vector<std::string> errors = Errors();
    if (*c.error) {
        // ASSERT and not EXPECT, because the next line indexes the vector and must not be reached
        // when it is empty.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        EXPECT_EQ(Dump(b.Design()), before);
    } else {
        // The message after a gtest check is evaluated only when the check fails, so errors[0] is
        // not touched on an empty vector.
        EXPECT_TRUE(errors.empty()) << errors[0];
        EXPECT_EQ(RoutedConnections(b.Design()), 2);
    }
    // Holds for good and bad endings alike: a level left open would swallow the user's next
    // command into this one.
    EXPECT_EQ(b.Design().GetUndoDepth(), 0);
    ExpectNothingLeft();
}

// FailingRouterWithASession and Crash both leave a readable session, so the exit code has to
// outweigh the file. NoSession leaves an autosave and a best save, which do not count when the
// router ends by itself. Code 137 is 128 + 9, the usual form for a process ended by SIGKILL.
// SessionReadBack also writes statistics although no report is asked for, so their deletion is
// tested too.
INSTANTIATE_TEST_SUITE_P(
    Runs, WirelinkRunEndTest,
    ::testing::Values(
        EndCase{"SessionReadBack", kStatusRoute + kSession + "statistics a|b|c|d|e|f\nexit 0\n", true, ""},
        EndCase{"FailingRouterWithASession", kSession + "exit 3\n", false, "code 3"},
        EndCase{"NoSession", kStatusRoute + kAutosave + kBestsave + "exit 0\n", false, "no routes"},
        EndCase{"Crash", kStatusRoute + kSession + "crash\n", false, "code 137"}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(WirelinkRunTest, RouterFilesAreNamedAfterTheDocumentInAPrivateFolder) {
    Script(kSession + "exit 0\n");
    DesignBuilder b = Board();
    auto files = Exported(b.Design());
    ASSERT_TRUE(files);
    ASSERT_TRUE(wirelink::RunRouting(&b.Design(), *files, wirelink::kProcessUndoLevel, false));
    const auto starts = Starts();
    ASSERT_EQ(starts.size(), 1u);
    // The exact count also rules out extra arguments; the checks below then fix the order.
    ASSERT_EQ(starts[0].size(), 5u);
    const fs::path design = starts[0][0];
    EXPECT_EQ(design.filename(), "board.dsn");
    // Not beside the document, though its folder can be written: a folder of the run's own.
    EXPECT_EQ(design.parent_path().parent_path(), m_tmp);
    EXPECT_EQ(starts[0][1], "-do");
    EXPECT_EQ(starts[0][2], (design.parent_path() / "board.do").string());
    EXPECT_EQ(starts[0][3], "-quit");
    EXPECT_EQ(starts[0][4], "-nog");
    EXPECT_TRUE(fs::is_empty(m_temp.Path() / "docs"));
}

TEST_F(WirelinkRunTest, StaleResultsAreNotReadBack) {
    // The router leaves nothing this time; what lay in the folder before is not its result.
    Script("exit 0\n");
    DesignBuilder b = Board();
    const std::string before = Dump(b.Design());
    auto files = Exported(b.Design());
    ASSERT_TRUE(files);
    // The design file from the export is the input for the results made by hand below.
    const std::string dsn = files->Path("dsn").str();
    // Real routes are written under all three names a run may read back. Each would be accepted if
    // it were read, so the "no routes" error can only come about when RunRouting does not take
    // earlier files for its own. An empty or damaged file would not prove that.
    for (const CString& stale : {files->Path("ses"), files->NamedPath("autosave.rte"), files->NamedPath("bestsave.rte")}) {
        const host::testing::ProgramRun writer = host::testing::RunProgram({STRAIGHT_ROUTER_PATH, dsn, stale.str()});
        ASSERT_EQ(writer.exitCode, 0) << writer.err;
    }
    EXPECT_FALSE(wirelink::RunRouting(&b.Design(), *files, wirelink::kProcessUndoLevel, false));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("no routes"), std::string::npos) << Errors()[0];
    EXPECT_EQ(Dump(b.Design()), before);
}

TEST_F(WirelinkRunTest, MissingRouterLeavesTheDesign) {
    fs::remove(m_programs / "qrunner.exe");
    DesignBuilder b = Board();
    const std::string before = Dump(b.Design());
    {
        auto files = Exported(b.Design());
        ASSERT_TRUE(files);
        // The report is asked for here, so the empty report list below shows that a router that
        // did not start produces none.
        EXPECT_FALSE(wirelink::RunRouting(&b.Design(), *files, wirelink::kProcessUndoLevel, true));
    }
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Dump(b.Design()), before);
    EXPECT_TRUE(host::Journal::OfKind(host::JournalKind::Report).empty());
    ExpectNothingLeft();
}

TEST_F(WirelinkRunTest, SecondRouterIsNotStarted) {
    // This script is for the router started by the test itself; it stays alive until it is killed
    // below.
    Script("hang\n");
    host::ChildProcess running;
    ASSERT_TRUE(running.Start({host::testing::FakeRouterSetup::FakeRouterPath(), "-de", (m_temp.Path() / "x.dsn").string()},
                              "Autorouter v3.1"));
    // Waits until the first router has recorded its start. Without this RunRouting could look for
    // a running router too early, and the count of starts at the end would depend on timing.
    ASSERT_EQ(m_router.WaitForStarts(1), 1u);
    DesignBuilder b = Board();
    const std::string before = Dump(b.Design());
    {
        auto files = Exported(b.Design());
        ASSERT_TRUE(files);
        EXPECT_FALSE(wirelink::RunRouting(&b.Design(), *files, wirelink::kProcessUndoLevel, true));
    }
    // The journal is read directly because the check needs the error's number, which the texts
    // from Errors() are not compared for.
    const auto errors = host::Journal::OfKind(host::JournalKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].number, 8733);
    // The hanging router does not end by itself, so the test has to end it.
    running.Kill();
    // Only the one already running ever started.
    EXPECT_EQ(Starts().size(), 1u);
    EXPECT_EQ(Dump(b.Design()), before);
}

struct FixCase {
    const char* name;
    long fix;
    bool fixed;
};

class WirelinkFixTest : public WirelinkRunTest, public ::testing::WithParamInterface<FixCase> {};

// Walks the connections of both nets after the run and compares the number of fixed segments with
// the number of segments: all of them with the setting at 1, none with it at 0.
TEST_P(WirelinkFixTest, RoutedTracksAreFixedWhenAsked) {
    Script(kSession + "exit 0\n");
    DesignBuilder b = Board();
    wirelink::RouterSettings(&b.Design()).Set(wirelink::kFixRoutedTracks, GetParam().fix);
    auto files = Exported(b.Design());
    ASSERT_TRUE(files);
    ASSERT_TRUE(wirelink::RunRouting(&b.Design(), *files, wirelink::kProcessUndoLevel, false));
    int fixed = 0, segments = 0;
    POSITION netPos = nullptr;
    for (CNet* net = b.Design().FirstNet(netPos); net; net = b.Design().NextNet(netPos)) {
        // A fresh position for each net: null starts the walk over its connections, and
        // NextConnection advances it.
        POSITION pos = nullptr;
        for (CConnection* c = net->FirstConnection(pos); c; c = net->NextConnection(pos))
            if (c->GetTrack())
                for (const CTrackSegment& segment : c->GetTrack()->Segments()) {
                    ++segments;
                    fixed += segment.GetFixed();
                }
    }
    // Without this the "Off" case would pass on a board with no tracks at all, as 0 equals 0.
    EXPECT_GT(segments, 0);
    EXPECT_EQ(fixed, GetParam().fixed ? segments : 0);
}

INSTANTIATE_TEST_SUITE_P(Settings, WirelinkFixTest,
                         ::testing::Values(FixCase{"On", 1, true}, FixCase{"Off", 0, false}),
                         [](const ::testing::TestParamInfo<FixCase>& info) { return std::string(info.param.name); });

// --- the cancel dialog's choices ------------------------------------------------------

struct StopCase {
    const char* name;
    std::string written;        // the routes files the router leaves after the quit file
    host::DialogAnswer answer;  // empty: the dialog's defaults and OK
    bool routed;
    const char* error;
};

class WirelinkRunStopTest : public WirelinkRunTest, public ::testing::WithParamInterface<StopCase> {};

// The router reports its status and then blocks in wait_quit. The first cancel check answers yes,
// the stop dialog gets its answer, and the quit file lets the router go on to write c.written and
// exit. What is read back then depends on the choice made in the dialog, not on which files exist.
TEST_P(WirelinkRunStopTest, UserStopsTheRun) {
    const StopCase& c = GetParam();
    Script(kStatusRoute + "wait_quit\n" + c.written + "exit 0\n");
    // The answer and the cancel have to be set before RunRouting, which does not return until the
    // router has ended.
    if (!c.answer.empty()) host::Script::AnswerDialog(1002, c.answer);
    host::Script::CancelAtCheck(1);
    DesignBuilder b = Board();
    const std::string before = Dump(b.Design());
    {
        auto files = Exported(b.Design());
        ASSERT_TRUE(files);
        EXPECT_EQ(wirelink::RunRouting(&b.Design(), *files, wirelink::kProcessUndoLevel, false), c.routed);
    }
    const std::vector<std::string> errors = Errors();
    if (*c.error) {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    } else {
        EXPECT_TRUE(errors.empty()) << errors[0];
    }
    // Tested on routed and not on the error, because a discarded run has neither routes nor an
    // error and must still leave the design unchanged.
    if (c.routed)
        EXPECT_EQ(RoutedConnections(b.Design()), 2);
    else
        EXPECT_EQ(Dump(b.Design()), before);
    ExpectNothingLeft();
}

// An answer is a list of steps; each step sets control values and then presses a button. This one
// checks control 1020 and presses OK.
const host::DialogAnswer kAutosaveChoice = {host::DialogStep{{{host::ControlValue::Kind::Check, 1020, "1"}}, IDOK}};
const host::DialogAnswer kDiscardChoice = {host::DialogStep{{{host::ControlValue::Kind::Check, 1021, "1"}}, IDOK}};
// Closes the stop dialog by its cancel button with nothing set. The run is stopped all the same
// and reads the best save, as with the defaults.
const host::DialogAnswer kNoChoice = {host::DialogStep{{}, IDCANCEL}};

// Each choice is run once with its own file there and once with only the
// other one: a choice that read the wrong file would route the second.
INSTANTIATE_TEST_SUITE_P(
    Stops, WirelinkRunStopTest,
    ::testing::Values(StopCase{"FirstChoiceReadsTheBest", kBestsave, {}, true, ""},
                      StopCase{"FirstChoiceIgnoresTheAutosave", kAutosave, {}, false, "no routes"},
                      StopCase{"SecondChoiceReadsTheAutosave", kAutosave, kAutosaveChoice, true, ""},
                      StopCase{"SecondChoiceIgnoresTheBest", kBestsave, kAutosaveChoice, false, "no routes"},
                      StopCase{"NoChoiceReadsTheBest", kBestsave, kNoChoice, true, ""},
                      StopCase{"ThirdChoiceDiscards", kAutosave + kBestsave + kSession, kDiscardChoice, false, ""},
                      StopCase{"SessionIsNotReadAfterAStop", kSession, {}, false, "no routes"}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST_F(WirelinkRunTest, QuitFileIsMadeInTheRunsFolder) {
    // The router writes its best result only once it has seen "~quit" beside its design file.
    Script(kStatusRoute + "wait_quit\nsleep 50\n" + kBestsave + "exit 0\n");
    host::Script::CancelAtCheck(1);
    DesignBuilder b = Board();
    auto files = Exported(b.Design());
    ASSERT_TRUE(files);
    const fs::path quit = files->NamedPath("~quit").str();
    EXPECT_TRUE(wirelink::RunRouting(&b.Design(), *files, wirelink::kProcessUndoLevel, false));
    // The RunFiles are still alive here, so the file is gone because the run deleted it, not
    // because its folder was removed.
    EXPECT_FALSE(fs::exists(quit));
}

// --- the report -------------------------------------------------------------------------

TEST_F(WirelinkRunTest, ReportIsTheStatisticsWithoutTheirFirstFiveLines) {
    // A bar ends a line. The five header lines are "qrunner 2.1", "design board", "date", "-----"
    // and the empty one between the double bars; the two that follow make up the report. An empty
    // line thus counts as one of the five.
    Script(kSession + "statistics qrunner 2.1|design board|date|-----||Nets routed: 2|Vias: 0\nexit 0\n");
    wirelink::SetWantReport(true);
    DesignBuilder b = Board();
    auto files = Exported(b.Design());
    ASSERT_TRUE(files);
    ASSERT_TRUE(wirelink::RunRouting(&b.Design(), *files, wirelink::kProcessUndoLevel, true));
    const auto reports = host::Journal::OfKind(host::JournalKind::Report);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "Nets routed: 2\nVias: 0\n");
    EXPECT_EQ(reports[0].detail, "Routing statistics");
    // Checked while the RunFiles live, so this too shows the run's own clean-up.
    EXPECT_FALSE(fs::exists(files->Path("sts").str()));
}

struct ReportCase {
    const char* name;
    // The user's choice, set through SetWantReport; a report needs this and writeReport to be
    // true.
    bool wantReport;
    bool writeReport;  // the run's own switch
    const char* statistics;  // null: the router writes none
    int reports;
};

class WirelinkReportTest : public WirelinkRunTest, public ::testing::WithParamInterface<ReportCase> {};

// The routes are read back in each case, whether or not a report follows: lacking statistics are
// no error.
TEST_P(WirelinkReportTest, WhenThereIsAReport) {
    const ReportCase& c = GetParam();
    Script(kSession + (c.statistics ? std::string("statistics ") + c.statistics + "\n" : "") + "exit 0\n");
    wirelink::SetWantReport(c.wantReport);
    DesignBuilder b = Board();
    auto files = Exported(b.Design());
    ASSERT_TRUE(files);
    ASSERT_TRUE(wirelink::RunRouting(&b.Design(), *files, wirelink::kProcessUndoLevel, c.writeReport));
    EXPECT_EQ(host::Journal::OfKind(host::JournalKind::Report).size(), static_cast<std::size_t>(c.reports));
    EXPECT_TRUE(Errors().empty());
}

// Six lines leave one after the header and give a report. Five leave nothing, and then no empty
// report is shown.
INSTANTIATE_TEST_SUITE_P(
    Reports, WirelinkReportTest,
    ::testing::Values(ReportCase{"Wanted", true, true, "1|2|3|4|5|6", 1},
                      ReportCase{"UserWantsNone", false, true, "1|2|3|4|5|6", 0},
                      ReportCase{"RunWritesNone", true, false, "1|2|3|4|5|6", 0},
                      ReportCase{"NoStatisticsFile", true, true, nullptr, 0},
                      ReportCase{"OnlyTheHeader", true, true, "1|2|3|4|5", 0}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

// --- routing the selection --------------------------------------------------------------

TEST_F(WirelinkRunTest, RouteSelectedRoutesWithItsOwnDoFile) {
    Script(kStatusRoute + kSession + "exit 0\n");
    wirelink::SetWantReport(true);
    DesignBuilder b = Board();
    // Selects one of the two nets, so that the do-file has to name N2 and not N1.
    b.Design().FindNet("N2")->SetSelected(true);
    WirelinkRouteSelected(&b.Design());
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
    EXPECT_EQ(RoutedConnections(b.Design()), 2);
    // No report follows a route-selected run.
    EXPECT_TRUE(host::Journal::OfKind(host::JournalKind::Report).empty());
    const auto starts = Starts();
    ASSERT_EQ(starts.size(), 1u);
    // The folder differs from run to run and is already deleted here; only its name is taken from
    // the recorded start, to build the expected session path.
    const fs::path folder = fs::path(starts[0][0]).parent_path();
    // Compared as a whole, so the order counts: existing wires and vias are protected before
    // routing and released after it, and the session is written last. Lines end in CR LF.
    EXPECT_EQ(DoFileCopy(),
              "autosave on\r\nprotect all wires\r\nprotect all vias\r\nunselect all nets\r\nselect net \"N2\"\r\n"
              "route 25\r\nfilter 4\r\nclean 4\r\nunprotect all wires\r\nunprotect all vias\r\nstatus_file\r\n"
              "write session \"" +
                  (folder / "board.ses").string() + "\"\r\n");
    ExpectNothingLeft();
}

// Nets G"ND and G__ND: the design file writes the first as G__ND#2, and the
// do-file of the same run must select that name, not the other net.
TEST_F(WirelinkRunTest, RouteSelectedNamesTheNetAsItsDesignFileDoes) {
    Script(kStatusRoute + kSession + "exit 0\n");
    // Built without Board(), whose nets are N1 and N2; the folder and path are therefore set up
    // again here.
    DesignBuilder b = host::testing::TwoPartsBoardWithOutline();
    b.Net("G\"ND", {{"U1", 1}, {"U2", 1}});
    b.Net("G__ND", {{"U1", 2}, {"U2", 2}});
    fs::create_directories(m_temp.Path() / "docs");
    b.Design().SetPathName((m_temp.Path() / "docs" / "board.pcb").c_str());
    b.Design().FindNet("G\"ND")->SetSelected(true);
    WirelinkRouteSelected(&b.Design());
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
    EXPECT_NE(DoFileCopy().find("unselect all nets\r\nselect net \"G__ND#2\"\r\nroute 25\r\n"), std::string::npos)
        << DoFileCopy();
    // The run has removed its own design file, so a second export of the same design is made to
    // look at the names. It must arrive at the same ones.
    const auto files = Exported(b.Design());
    ASSERT_TRUE(files);
    const std::string design = ReadWholeFile(files->Path("dsn").GetString());
    const std::size_t net = design.find("(net G__ND#2");
    ASSERT_NE(net, std::string::npos) << design;
    // Both searches start at the net's entry. They meet at the same place only if the first pin
    // list after the name is U1-1 U2-1, the pins of G"ND, so the suffix went to the right net.
    EXPECT_EQ(design.find("(pins U1-1 U2-1)", net), design.find("(pins", net)) << design;
}

// No net is selected and no dialog answer is given: the run starts all the same, and the dialog's
// defaults read the best save.
TEST_F(WirelinkRunTest, RouteSelectedStoppedReadsTheBest) {
    Script(kStatusRoute + "wait_quit\n" + kBestsave + "exit 0\n");
    host::Script::CancelAtCheck(1);
    DesignBuilder b = Board();
    WirelinkRouteSelected(&b.Design());
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
    EXPECT_EQ(RoutedConnections(b.Design()), 2);
    ExpectNothingLeft();
}

TEST_F(WirelinkRunTest, RouteSelectedRefusesASessionPathWithAQuote) {
    Script(kSession + "exit 0\n");
    DesignBuilder b = Board();
    // The do-file puts the session path between double quotes, so a quote in the document's name
    // would end the path early. The run has to be refused before the router starts.
    b.Design().SetPathName((m_temp.Path() / "docs" / "my\"board.pcb").c_str());
    const std::string before = Dump(b.Design());
    WirelinkRouteSelected(&b.Design());
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("session path"), std::string::npos) << Errors()[0];
    EXPECT_TRUE(Starts().empty());
    EXPECT_EQ(Dump(b.Design()), before);
    ExpectNothingLeft();
}

// --- the host's road: Export, then Process ---------------------------------------------

TEST_F(WirelinkRunTest, ProcessWithoutAnExportStartsNothing) {
    Script(kSession + "exit 0\n");
    DesignBuilder b = Board();
    // Starts as true, so that the check below proves Process sets it to false.
    bool done = true;
    // Process returns true even though it had nothing to run; the reported error is what tells the
    // user.
    EXPECT_TRUE(Process(&b.Design(), CString(), &done));
    EXPECT_FALSE(done);
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(Starts().empty());
    // A document that is not a PCB design is not written.
    CScmDesign schematic;
    EXPECT_EQ(Export("x.dsn", &schematic), ConduixNone);
    ExpectNothingLeft();
}

TEST_F(WirelinkRunTest, ExportThenProcessRoutesWithTheDialogsDoFile) {
    Script(kStatusRoute + kSession + "exit 0\n");
    DesignBuilder b = Board();
    const fs::path given = m_temp.Path() / "given.dsn";
    ASSERT_EQ(Export(given.c_str(), &b.Design()), ConduixCompleted);
    // The path the host gives is not written: the run's own design file is.
    EXPECT_FALSE(fs::exists(given));
    bool done = true;
    EXPECT_TRUE(Process(&b.Design(), CString("ignored"), &done));
    EXPECT_FALSE(done);
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
    EXPECT_EQ(RoutedConnections(b.Design()), 2);
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // that line.
    EXPECT_EQ(DoFileCopy().rfind("autosave on\r\n", 0), 0u) << DoFileCopy();
    // The export is used once.
    EXPECT_TRUE(Process(&b.Design(), CString(), &done));
    EXPECT_EQ(Starts().size(), 1u);
    ExpectNothingLeft();
}

TEST_F(WirelinkRunTest, ExportThatWritesNoDesignFileStartsNoRouter) {
    Script(kSession + "exit 0\n");
    DesignBuilder b = Board();
    const std::string before = Dump(b.Design());
    // The router dialog cancelled: no design file, nothing to route.
    host::Script::AnswerDialog(1000, {host::DialogStep{{}, IDCANCEL}});
    EXPECT_EQ(Export("x.dsn", &b.Design()), ConduixAborted);
    bool done = false;
    // The aborted export left no run behind, so Process has nothing to start.
    EXPECT_TRUE(Process(&b.Design(), CString(), &done));
    EXPECT_TRUE(Starts().empty());
    EXPECT_EQ(Dump(b.Design()), before);
    ExpectNothingLeft();
}

TEST_F(WirelinkRunTest, NoRunFolderNoRun) {
    Script(kSession + "exit 0\n");
    // Points the temporary folder at a path that does not exist, so no run folder can be made in
    // it. The result is ConduixNone, unlike the ConduixAborted of a cancelled dialog.
    setenv("TMPDIR", (m_temp.Path() / "missing").c_str(), 1);
    DesignBuilder b = Board();
    const std::string before = Dump(b.Design());
    EXPECT_EQ(Export("x.dsn", &b.Design()), ConduixNone);
    b.Design().FindNet("N1")->SetSelected(true);
    WirelinkRouteSelected(&b.Design());
    // Each told the user why; no router started, nothing changed.
    EXPECT_EQ(Errors().size(), 2u);
    EXPECT_TRUE(Starts().empty());
    // Undoes the selection made by the test, so that it cannot count as a difference in the dump.
    b.Design().FindNet("N1")->SetSelected(false);
    EXPECT_EQ(Dump(b.Design()), before);
}

struct OptionsCase {
    const char* name;
    long keepExisting;
    host::DialogAnswer answer;  // empty: the dialog's defaults and OK
    ConduixResult result;
    int tracksAfter;  // of the one routed connection
};

class WirelinkOptionsTest : public WirelinkRunTest, public ::testing::WithParamInterface<OptionsCase> {};

// Exports a board with one routed connection and stops before Process, to look at the state
// between the two calls: whether the track is still there, the open undo level and the folder of
// the waiting run.
TEST_P(WirelinkOptionsTest, ExportUnroutesUnlessTracksAreKept) {
    const OptionsCase& c = GetParam();
    DesignBuilder b = Board();
    b.Route(b.Design().FindNet("N1"), {"U1", 1}, {"U2", 1}, b.Layer("Top"));
    wirelink::RouterSettings(&b.Design()).Set(wirelink::kKeepExistingTracks, c.keepExisting);
    if (!c.answer.empty()) host::Script::AnswerDialog(1000, c.answer);
    EXPECT_EQ(Export("x.dsn", &b.Design()), c.result);
    EXPECT_EQ(RoutedConnections(b.Design()), c.tracksAfter);
    // A written design file waits for the process call, the command's undo
    // level open until its run has ended; otherwise nothing is left.
    EXPECT_EQ(b.Design().GetUndoDepth(), c.result == ConduixCompleted ? 1 : 0);
    int folders = 0;
    for (const auto& entry : fs::directory_iterator(m_tmp)) folders += entry.is_directory();
    EXPECT_EQ(folders, c.result == ConduixCompleted ? 1 : 0);
    // Takes the waiting run out and drops it at once, so that its folder goes. In the aborted
    // cases there is none to take.
    routerrun::TakeExportedRun(&b.Design());
    ExpectNothingLeft();
}

// Unrouting happens only with a design file written and keepExisting at 0. Cancel, and the button
// 1027 that closes the dialog, leave the track in place although keepExisting is 0.
INSTANTIATE_TEST_SUITE_P(
    Steps, WirelinkOptionsTest,
    ::testing::Values(OptionsCase{"OkUnroutes", 0, {}, ConduixCompleted, 0},
                      OptionsCase{"OkKeepsTracksWhenAsked", 1, {}, ConduixCompleted, 1},
                      OptionsCase{"CancelLeavesTheDesign", 0, {host::DialogStep{{}, IDCANCEL}}, ConduixAborted, 1},
                      OptionsCase{"SaveAndCloseWritesNothing", 0, {host::DialogStep{{}, 1027}}, ConduixAborted, 1}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

TEST_F(WirelinkRunTest, TwoDocumentsOfOneNameKeepTheirOwnFiles) {
    DesignBuilder first = Board("one");
    // The same file name in another folder: both documents are board.pcb, so names derived from
    // the document alone would collide.
    DesignBuilder second = Board("two");
    // Both exported before either runs, as two windows of the host may do.
    ASSERT_EQ(Export("x.dsn", &first.Design()), ConduixCompleted);
    ASSERT_EQ(Export("x.dsn", &second.Design()), ConduixCompleted);
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(m_tmp)) folders.push_back(entry.path());
    ASSERT_EQ(folders.size(), 2u);
    for (const fs::path& folder : folders) {
        EXPECT_TRUE(fs::exists(folder / "board.dsn")) << folder;
        EXPECT_TRUE(fs::exists(folder / "board.do")) << folder;
    }
    // The first run ends stopped, leaving an autosave and a quit file of its own ...
    Script(kStatusRoute + "wait_quit\n" + kAutosave + kBestsave + "exit 0\n");
    host::Script::CancelAtCheck(1);
    bool done = false;
    // Takes the run that belongs to the first design, although the second was exported later.
    Process(&first.Design(), CString(), &done);
    EXPECT_EQ(RoutedConnections(first.Design()), 2);
    // ... which neither touch the second's files nor pass for its results.
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(m_tmp)) left.push_back(entry.path());
    // The first run's folder is gone, so the one that remains belongs to the second document.
    ASSERT_EQ(left.size(), 1u);
    const std::vector<std::string> names = {"board.do", "board.dsn"};
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(left[0])) files.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order. The expected list is already sorted: "board.do"
    // comes before "board.dsn".
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, names);
    Script("exit 0\n");
    // Clears the cancel set for the first run, so that the second router ends by itself.
    host::Script::Reset();
    Process(&second.Design(), CString(), &done);
    // This router writes nothing. Two connections here would mean that the second run had read the
    // first one's results.
    EXPECT_EQ(RoutedConnections(second.Design()), 0);
    const auto starts = Starts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NE(fs::path(starts[0][0]).parent_path(), fs::path(starts[1][0]).parent_path());
    EXPECT_EQ(fs::path(starts[0][0]).filename(), fs::path(starts[1][0]).filename());
    ExpectNothingLeft();
}

// With the default settings the export unroutes the board; a run that
// brings nothing back takes that back too, and says so truly.
struct FailedRunCase {
    const char* name;
    std::string script;
    host::DialogAnswer cancelAnswer;  // empty: the router ends by itself
};

class WirelinkFailedRunTest : public WirelinkRunTest, public ::testing::WithParamInterface<FailedRunCase> {};

// Export and Process share one undo level: the export unroutes both nets inside it, and a run
// without routes must take the whole level back. The tracks, the dump and the undo depth are
// checked after Process has returned.
TEST_P(WirelinkFailedRunTest, ExportThenProcessLeavesTheTracks) {
    const FailedRunCase& c = GetParam();
    Script(c.script);
    if (!c.cancelAnswer.empty()) {
        host::Script::AnswerDialog(1002, c.cancelAnswer);
        host::Script::CancelAtCheck(1);
    }
    DesignBuilder b = Board();
    b.Route(b.Design().FindNet("N1"), {"U1", 1}, {"U2", 1}, b.Layer("Top"));
    b.Route(b.Design().FindNet("N2"), {"U1", 2}, {"U2", 2}, b.Layer("Top"));
    // The full dump, not Dump(), so the slot id that the export stores must be taken back as well.
    const std::string before = host::DumpDesign(b.Design());
    ASSERT_EQ(Export("x.dsn", &b.Design()), ConduixCompleted);
    // Makes sure that the export really removed the tracks; otherwise finding them at the end
    // would prove nothing.
    EXPECT_EQ(RoutedConnections(b.Design()), 0);
    bool done = true;
    EXPECT_TRUE(Process(&b.Design(), CString(), &done));
    EXPECT_EQ(host::DumpDesign(b.Design()), before);
    EXPECT_EQ(RoutedConnections(b.Design()), 2);
    EXPECT_EQ(b.Design().GetUndoDepth(), 0);
    // A loop, because the number of errors differs: a run the user discards reports none, and then
    // nothing is checked here.
    for (const std::string& error : Errors()) EXPECT_NE(error.find("left as it was"), std::string::npos) << error;
    ExpectNothingLeft();
}

// RouterFails leaves a session that could be read and UserDiscards an autosave, so neither may
// replace the old tracks.
INSTANTIATE_TEST_SUITE_P(
    Fails, WirelinkFailedRunTest,
    ::testing::Values(FailedRunCase{"RouterFails", kStatusRoute + kSession + "exit 3\n", {}},
                      FailedRunCase{"RouterCrashes", kStatusRoute + "crash\n", {}},
                      FailedRunCase{"NoSession", kStatusRoute + "exit 0\n", {}},
                      FailedRunCase{"UserDiscards", kStatusRoute + "wait_quit\n" + kAutosave + "exit 0\n",
                                    kDiscardChoice}),
    [](const ::testing::TestParamInfo<FailedRunCase>& info) { return std::string(info.param.name); });

// With view-intermediate on, an autosave the router is half way through
// writing is read at each new phase and pass; nothing of that is shown.
TEST_F(WirelinkRunTest, HalfWrittenAutosaveShowsNothing) {
    // The autosave text breaks off with two brackets still open. The status then moves from pass
    // 1/2 to 2/3 and on to the filter phase, with pauses in which the run can notice each change
    // and try the broken file. The complete session comes last.
    Script("autosave (routes (resolution mil 10) (network_out\n" + kStatusRoute +
           "status Phase: route|Pass: 2/3|Progress: 1/2|Unrouted: 2|Routing\nsleep 300\n" +
           "status Phase: filter|Pass: 1/3|Progress: 1/2|Unrouted: 2|Routing\nsleep 300\n" + kSession + "exit 0\n");
    DesignBuilder b = Board();
    wirelink::RouterSettings(&b.Design()).Set(wirelink::kViewIntermediate, 1);
    ASSERT_EQ(Export("x.dsn", &b.Design()), ConduixCompleted);
    bool done = true;
    EXPECT_TRUE(Process(&b.Design(), CString(), &done));
    // The failed reads in between must not spoil the final result: the session is still read back
    // in full.
    EXPECT_EQ(RoutedConnections(b.Design()), 2);
    EXPECT_TRUE(host::Journal::OfKind(host::JournalKind::Report).empty())
        << host::Journal::OfKind(host::JournalKind::Report)[0].text;
    ExpectNothingLeft();
}

}  // namespace
