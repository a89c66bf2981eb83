// The router dialog as the DSN export shows it: the do-file for each state
// of the dialog (compared as whole texts), the router's options, the
// stored settings, the controls' rules, and names and paths that must not
// break the router's commands.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "design/design.h"
#include "dsn_test_support.h"
#include "dsnbridge/export_specctra.h"
#include "router_dialog.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "testing/design_builder.h"
#include "testing/host_fixture.h"
#include "utility/process.h"

using host::ControlValue;
using host::DialogAnswer;
using host::DialogStep;

namespace {

// The script takes control values as text, so a check state goes in as "1" for checked or "0" for
// cleared.
ControlValue Check(int id, int on) { return ControlValue{ControlValue::Kind::Check, id, std::to_string(on)}; }
ControlValue Text(int id, const std::string& text) { return ControlValue{ControlValue::Kind::Text, id, text}; }

// Binary mode keeps the CR LF pairs as they are on disk, which the whole-text comparisons depend
// on. A file that can't be opened gives an empty string instead of a failure.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The do-file's lines joined with CR LF, as the file holds them.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// What one export left behind. An empty doFilePath means the options held no "-do", and doFile is
// then empty as well.
struct ExportRun {
    ConduixResult result = ConduixNone;
    std::vector<std::string> options;  // the parameters split as the router gets them
    std::string doFile;
    std::string doFilePath;
};

// GoogleTest builds this fixture anew for each test, so each starts with its own design. The board
// is a square of 254000 design units, which is 1000 thou at 254 units per thou.
class RouterDialogTest : public host::testing::HostTest {
protected:
    RouterDialogTest() : m_builder(host::testing::DesignBuilder::Pcb()) {
        CDesign& d = Design();
        d.SetUnits(UnitsThou);
        d.SetPathName("/tmp/routing/board.pcb");
        CBoard board;
        board.SetShape(dsntest::Rectangle(0, 0, 254000, 254000));
        d.AddBoard(board);
        // The three nets are chosen for what they show in the do-file. "A B" has a blank and must
        // be quoted, while "plain" and "D" need no quotes. "D" gets no class here, so choosing the
        // class "Marked" must leave it alone.
        CNetClass* marked = d.AddNetClass("Marked", 0, nullptr, nullptr, nullptr);
        d.AddNet("A B")->SetNetClass(marked);
        d.AddNet("plain")->SetNetClass(marked);
        d.AddNet("D");
    }
    CDesign& Design() { return m_builder.Design(); }

    // Runs one export with a scripted router dialog and gathers what came out of it. The exporter
    // is made anew on each call, but the design is shared, so settings stored by an OK carry over
    // to the next call in the same test.
    ExportRun Export(DialogAnswer answer, ESpecctraRouterType type = RouterTypeSpecctra) {
        // The answer is queued before the export starts, because the dialog is answered while the
        // export runs.
        host::Script::AnswerDialog(dsnbridge::CRouterDialog::IDD, std::move(answer));
        CExportSpecctra exporter(true);
        exporter.SetRouterType(type);
        ExportRun run;
        dsntest::ExportToText(exporter, &Design(), "/tmp/routing/board.dsn", &run.result);
        run.options = host::SplitCommandLine(exporter.GetSpecctraParameters().str());
        // The bound i + 1 keeps a "-do" in last place from reading past the end. With an empty
        // option list the sum 0 + 1 is still not below 0, where size() - 1 would wrap round to a
        // huge number.
        for (std::size_t i = 0; i + 1 < run.options.size(); ++i)
            if (run.options[i] == "-do") run.doFilePath = run.options[i + 1];
        // The do-file outlives the export, so it is read and then deleted here. After this call
        // doFilePath is only a name to compare with, and a test that needs the file itself must
        // run the exporter on its own.
        if (!run.doFilePath.empty()) {
            run.doFile = ReadFile(run.doFilePath);
            std::remove(run.doFilePath.c_str());
        }
        return run;
    }

    host::testing::DesignBuilder m_builder;
};

struct DoFileCase {
    const char* name;
    DialogAnswer answer;
    std::vector<std::string> lines;
    const char* mitreAnswer = nullptr;  // the mitre dialog's steps, when it is opened
};

// Each case scripts the dialog, exports and compares the whole do-file, so a missing, extra or
// misplaced line fails it. The grids come first, then the net selection, the routing commands, the
// fixed nets and last the session. The grids-only mode ends after the two grid lines.
TEST_F(RouterDialogTest, TheDoFileFollowsTheDialogsState) {
    const std::string session = "write session \"/tmp/routing/board.ses\"";
    using R = dsnbridge::CRouterDialog;
    using M = dsnbridge::CMitreParameters;
    // The field answer drives the router dialog and mitre the dialog behind its options button. An
    // empty mitre means that no answer is queued for that second dialog.
    struct Case {
        const char* name;
        DialogAnswer answer;
        DialogAnswer mitre;
        std::vector<std::string> lines;
    };
    // A step sets its controls and then presses its button. A case that opens a second dialog
    // therefore needs two steps: one ending on the button that opens it, and one ending on OK.
    // Among the mitre cases, a value of 0 is written, as in "(pin 0)", but a tjunction of -3 gives
    // a bare "(tjunction)". In the net selection case "A B" and "plain" are unselected through
    // their class, while the fix lines name all three nets.
    const std::vector<Case> cases = {
        {"grids only", {DialogStep{{Check(R::IDC_MODE_GRIDS, 1)}, IDOK}}, {}, {"grid wire 25", "grid via 25"}},
        {"route", {DialogStep{{}, IDOK}}, {}, {"grid wire 25", "grid via 25", "route 20", session}},
        {"route passes, bus and clean",
         {DialogStep{{Text(R::IDC_ROUTE_PASSES, "7"), Check(R::IDC_BUS, 1), Check(R::IDC_CLEAN, 1),
                      Text(R::IDC_CLEAN_PASSES, "3")},
                     IDOK}},
         {},
         {"grid wire 25", "grid via 25", "bus", "route 7", "clean 3", session}},
        {"smart route with mitre",
         {DialogStep{{Check(R::IDC_ROUTE, 0), Check(R::IDC_SMART_ROUTE, 1), Check(R::IDC_MITRE, 1)}, IDOK}},
         {},
         {"grid wire 25", "grid via 25", "smart_route (auto_fanout off) (auto_miter on)", session}},
        {"smart route without mitre",
         {DialogStep{{Check(R::IDC_ROUTE, 0), Check(R::IDC_SMART_ROUTE, 1)}, IDOK}},
         {},
         {"grid wire 25", "grid via 25", "smart_route (auto_fanout off)", session}},
        {"default mitre",
         {DialogStep{{Check(R::IDC_MITRE, 1)}, IDOK}},
         {},
         {"grid wire 25", "grid via 25", "route 20", "miter", session}},
        {"every mitre option at 0",
         {DialogStep{{Check(R::IDC_MITRE, 1)}, R::IDC_MITRE_OPTIONS}, DialogStep{{}, IDOK}},
         {DialogStep{{Check(M::IDC_DEFAULT, 0), Check(M::IDC_PIN, 1), Text(M::IDC_PIN_VALUE, "0"), Check(M::IDC_BEND, 1),
                      Text(M::IDC_BEND_VALUE, "0"), Text(M::IDC_BEND_SECOND, "0"), Check(M::IDC_TJUNCTION, 1),
                      Text(M::IDC_TJUNCTION_VALUE, "0"), Check(M::IDC_SLANT, 1), Text(M::IDC_SLANT_VALUE, "0")},
                     IDOK}},
         {"grid wire 25", "grid via 25", "route 20", "miter (pin 0) (bend 0 0) (tjunction 0) (slant 0)", session}},
        {"negative mitre values are left out",
         {DialogStep{{Check(R::IDC_MITRE, 1)}, R::IDC_MITRE_OPTIONS}, DialogStep{{}, IDOK}},
         {DialogStep{{Check(M::IDC_DEFAULT, 0), Check(M::IDC_PIN, 1), Check(M::IDC_BEND, 1), Text(M::IDC_BEND_VALUE, "2.5"),
                      Check(M::IDC_TJUNCTION, 1), Text(M::IDC_TJUNCTION_VALUE, "-3"), Check(M::IDC_SLANT, 1),
                      Text(M::IDC_SLANT_VALUE, "1.5")},
                     IDOK}},
         {"grid wire 25", "grid via 25", "route 20", "miter (pin) (bend 2.5) (tjunction) (slant 1.5)", session}},
        {"net selection and fixed nets",
         {DialogStep{{Check(R::IDC_FIX_RESULTS, 1)}, R::IDC_NET_CLASSES}, DialogStep{{}, IDOK}},
         {},
         {"grid wire 25", "grid via 25", "select all nets", "unselect net \"A B\"", "unselect net plain", "route 20",
          "fix net \"A B\"", "fix net plain", "fix net D", session}},
    };
    // The trace puts the case's name into each failure message, as the checks below share the same
    // lines for the whole table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // OK stores the dialog's values in the design: each case starts from the defaults.
        Design().GetRoutingParameters()->Clear();
        if (!c.mitre.empty()) host::Script::AnswerDialog(M::IDD, c.mitre);
        // The net classes dialog marks the class "Marked".
        host::Script::AnswerDialog(30010, DialogAnswer{DialogStep{{Text(1001, "Marked")}, IDOK}});
        const ExportRun run = Export(c.answer);
        // A failed ASSERT leaves the whole test, so the later cases don't run. The text is
        // compared with EXPECT, which lets the remaining cases go on.
        ASSERT_EQ(run.result, ConduixCompleted);
        EXPECT_EQ(run.doFile, Lines(c.lines));
        // Most cases never open the net classes dialog, so its answer is still waiting here. The
        // reset keeps such leftovers from reaching the next case.
        host::Script::Reset();
    }
}

// Comparing whole vectors pins the order and number of the arguments as well as their text.
TEST_F(RouterDialogTest, TheOptionsNameTheDoFileAndStatusFileAsWholeArguments) {
    ExportRun batch = Export({DialogStep{{Check(dsnbridge::CRouterDialog::IDC_GRAPHICS, 0)}, IDOK}});
    ASSERT_EQ(batch.result, ConduixCompleted);
    // The do-file's path is taken from the run's own options, so this checks that it is one
    // argument in third place, not what it is called.
    EXPECT_EQ(batch.options, (std::vector<std::string>{"/tmp/routing/board.dsn", "-do", batch.doFilePath, "-s",
                                                       "/tmp/routing/board.sts", "-quit", "-nog"}));
    // Grids-only mode starts no batch run, so the status file, "-quit" and "-nog" are all absent.
    ExportRun grids = Export({DialogStep{{Check(dsnbridge::CRouterDialog::IDC_MODE_GRIDS, 1)}, IDOK}});
    EXPECT_EQ(grids.options, (std::vector<std::string>{"/tmp/routing/board.dsn", "-do", grids.doFilePath}));
}

// The router is started in the DSN file's folder, which need not be the
// design's: a bare name would land its results where nobody reads them.
TEST_F(RouterDialogTest, AFolderWithABlankGivesWholePathsAndLeavesTheHostsFolderAlone) {
    Design().SetPathName("/tmp/my boards/board.pcb");
    // The working folder belongs to the whole process, so a change made by the export would also
    // move the relative paths of the host and of later tests. It is read before and after the run
    // and must be the same.
    char before[4096];
    ASSERT_TRUE(getcwd(before, sizeof before));
    // The DSN file still goes to /tmp/routing while the design lies in "/tmp/my boards". The
    // session and status paths expected below thus show that both are derived from the design's
    // path.
    ExportRun run = Export({DialogStep{{}, IDOK}});
    ASSERT_EQ(run.result, ConduixCompleted);
    EXPECT_EQ(run.doFile,
              Lines({"grid wire 25", "grid via 25", "route 20", "write session \"/tmp/my boards/board.ses\""}));
    // The fixed indexes follow the order DSN path, "-do", do-file, "-s", status file. Had the
    // blank split the status path, index 4 would hold only "/tmp/my".
    EXPECT_EQ(run.options[3], "-s");
    EXPECT_EQ(run.options[4], "/tmp/my boards/board.sts");
    char after[4096];
    ASSERT_TRUE(getcwd(after, sizeof after));
    EXPECT_STREQ(before, after);
}

// The exporter is called directly because the fixture's Export deletes the do-file before its mode
// could be read.
TEST_F(RouterDialogTest, TheDoFileIsANewFileOnlyItsOwnerReads) {
    host::Script::AnswerDialog(dsnbridge::CRouterDialog::IDD, DialogAnswer{DialogStep{{}, IDOK}});
    CExportSpecctra exporter(true);
    ConduixResult result = ConduixNone;
    dsntest::ExportToText(exporter, &Design(), "/tmp/routing/board.dsn", &result);
    ASSERT_EQ(result, ConduixCompleted);
    const std::vector<std::string> options = host::SplitCommandLine(exporter.GetSpecctraParameters().str());
    struct stat info {};
    // Index 2 is the do-file, after the DSN path and "-do". With at(), a shorter list throws
    // instead of reading past the end.
    ASSERT_EQ(::stat(options.at(2).c_str(), &info), 0);
    // The mask 0777 drops the file type bits that st_mode also holds. What remains must be 0600:
    // the owner reads and writes, and group and others get nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::remove(options.at(2).c_str());
}

// The do-file holds one command per line, so the line break in the first name would turn its
// second half into a command of its own, "route 1". That net is left out and reported. The second
// name stays, with its quote character replaced by two underscores and the closing parenthesis
// kept inside the quotes.
TEST_F(RouterDialogTest, NamesThatWouldBreakACommandAreQuotedOrLeftOutWithAReport) {
    Design().AddNet("evil\nroute 1");
    Design().AddNet("q\"uote)");
    // Fixing the results makes the do-file list the nets by name, which brings both new names into
    // it.
    ExportRun run = Export({DialogStep{{Check(dsnbridge::CRouterDialog::IDC_FIX_RESULTS, 1)}, IDOK}});
    ASSERT_EQ(run.result, ConduixCompleted);
    EXPECT_EQ(run.doFile, Lines({"grid wire 25", "grid via 25", "route 20", "fix net \"A B\"", "fix net plain",
                                 "fix net D", "fix net \"q__uote)\"", "write session \"/tmp/routing/board.ses\""}));
    // The other error entries don't matter here, so the whole list is searched. The report shows
    // the line break as "?", which keeps the entry on one line.
    bool reported = false;
    for (const host::JournalEntry& entry : host::Journal::OfKind(host::JournalKind::Error))
        reported = reported || entry.text.find("evil?route 1") != std::string::npos;
    EXPECT_TRUE(reported);
}

// The order of the two exports matters: the quote-all flag outlives the first exporter, and only a
// second run can show that it was cleared.
TEST_F(RouterDialogTest, TheDoFileQuotesNamesAsTheExportItBelongsToDoes) {
    // An AutoRouter export before leaves the quote-all flag set; this export clears it first.
    ExportRun autoRouter = Export({DialogStep{{Check(dsnbridge::CRouterDialog::IDC_FIX_RESULTS, 1)}, IDOK}},
                                  RouterTypeAutoRouter);
    // "D" needs no quotes of its own, so quotes around it can only come from the quote-all flag.
    // The CR LF in the search text ties the match to the end of the line.
    EXPECT_NE(autoRouter.doFile.find("fix net \"D\"\r\n"), std::string::npos) << autoRouter.doFile;
    ExportRun specctra = Export({DialogStep{{Check(dsnbridge::CRouterDialog::IDC_FIX_RESULTS, 1)}, IDOK}});
    EXPECT_NE(specctra.doFile.find("fix net D\r\n"), std::string::npos) << specctra.doFile;
}

TEST_F(RouterDialogTest, OkStoresTheSettingsAndWithoutABoardTheDialogStaysOpen) {
    using R = dsnbridge::CRouterDialog;
    ExportRun run = Export({DialogStep{{Text(R::IDC_WIRE_GRID, "0.5"), Text(R::IDC_VIA_FACTOR, "3"),
                                        Text(R::IDC_ROUTE_PASSES, "9"), Text(R::IDC_CLEAN_PASSES, "2"),
                                        Check(R::IDC_MITRE, 1), Check(R::IDC_FIX_RESULTS, 1)},
                                       IDOK}});
    ASSERT_EQ(run.result, ConduixCompleted);
    // The first 30 characters are the two grid lines, 15 and 14 long with their line ends, and the
    // "r" of the next command. The via grid is the wire grid times the factor: 0.5 * 3 = 1.5.
    EXPECT_EQ(run.doFile.substr(0, 30), "grid wire 0.5\r\ngrid via 1.5\r\nr");
    const CRoutingParameters* settings = Design().GetRoutingParameters();
    // The wire grid is stored in design units: 0.5 thou * 254 = 127. The via grid on the next line
    // is stored as the factor 3, not as the distance 1.5.
    EXPECT_EQ(settings->GetTrackGrid(), 127);
    EXPECT_EQ(settings->GetViaGrid(), 3);
    EXPECT_EQ(settings->GetRoutingPasses(), 9);
    EXPECT_EQ(settings->GetSmoothingPasses(), 2);
    EXPECT_EQ(settings->GetMitre(), 1);
    EXPECT_EQ(settings->GetFixResults(), 1);

    POSITION pos = nullptr;
    // With its only board gone the design can't be routed, so OK is refused. The script has no
    // further step, and the run ends as aborted.
    Design().DeleteBoard(Design().FirstBoard(pos));
    // Clearing the journal makes sure that entry 0 below comes from the run without a board.
    host::Journal::Clear();
    ExportRun noBoard = Export({DialogStep{{}, IDOK}});
    EXPECT_EQ(noBoard.result, ConduixAborted);
    EXPECT_TRUE(noBoard.doFilePath.empty());
    ASSERT_FALSE(host::Journal::OfKind(host::JournalKind::Error).empty());
    EXPECT_EQ(host::Journal::OfKind(host::JournalKind::Error)[0].number, 8616);
    EXPECT_EQ(Design().GetUndoDepth(), 0);
}

// Values beyond what the spins or the router take are refused with the
// host's range message and the dialog stays open: nothing reaches the
// design or the do-file until the user gives a value in range.
TEST_F(RouterDialogTest, ValuesOutOfRangeKeepTheDialogOpenWithTheRangeMessage) {
    using R = dsnbridge::CRouterDialog;
    // The grid messages are given only up to the upper limit, so message is compared as the start
    // of the text shown.
    struct Case {
        int control;
        const char* bad;
        const char* message;
    };
    const Case cases[] = {
        {R::IDC_WIRE_GRID, "-1", "Enter a number between 0 and "},
        {R::IDC_VIA_GRID, "-5", "Enter a number between 0 and "},
        {R::IDC_WIRE_GRID, "1e300", "Enter a number between 0 and "},
        {R::IDC_VIA_FACTOR, "0", "Enter an integer between 1 and 999."},
        {R::IDC_VIA_FACTOR, "1000", "Enter an integer between 1 and 999."},
        {R::IDC_ROUTE_PASSES, "-5", "Enter an integer between 0 and 999."},
        {R::IDC_CLEAN_PASSES, "1000", "Enter an integer between 0 and 999."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.control) + " " + c.bad);
        host::Journal::Clear();
        // Alone, the bad value leaves the dialog open until it is given up.
        ExportRun refused = Export({DialogStep{{Text(c.control, c.bad)}, IDOK}});
        EXPECT_EQ(refused.result, ConduixAborted);
        EXPECT_TRUE(refused.doFilePath.empty());
        const auto boxes = host::Journal::OfKind(host::JournalKind::MessageBox);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.find(c.message), 0u) << boxes[0].text;
        const CRoutingParameters* settings = Design().GetRoutingParameters();
        // The bad value must not have been stored: 20 passes, 4 clean passes and a via factor of 1
        // are the defaults, while the track grid is only checked for not being negative.
        EXPECT_GE(settings->GetTrackGrid(), 0);
        EXPECT_EQ(settings->GetRoutingPasses(), 20);
        EXPECT_EQ(settings->GetSmoothingPasses(), 4);
        EXPECT_EQ(settings->GetViaGrid(), 1);
        // Mended in the same dialog, the run goes on.
        ExportRun mended = Export({DialogStep{{Text(c.control, c.bad)}, IDOK}, DialogStep{{Text(c.control, "2")}, IDOK}});
        EXPECT_EQ(mended.result, ConduixCompleted);
        // The blank before the bad value limits the match to the start of a number. Without it the
        // bad factor "0" would be found inside "route 20".
        EXPECT_EQ(mended.doFile.find(std::string(" ") + c.bad), std::string::npos) << mended.doFile;
        // The mended run stored its values in the design. Removing them brings back the defaults
        // that the next round expects.
        Design().GetRoutingParameters()->DeleteValue(CRoutingParameters::TrackGrid);
        for (int id : {CRoutingParameters::ViaGrid, CRoutingParameters::RoutingPasses, CRoutingParameters::SmoothingPasses})
            Design().GetRoutingParameters()->DeleteValue(id);
    }
    // Minus zero is zero.
    ExportRun zero = Export({DialogStep{{Text(R::IDC_WIRE_GRID, "-0"), Text(R::IDC_VIA_GRID, "-0")}, IDOK}});
    ASSERT_EQ(zero.result, ConduixCompleted);
    // The 25 characters are both grid lines with their line ends, 13 and 12 long, so a minus sign
    // left in either would show.
    EXPECT_EQ(zero.doFile.substr(0, 25), "grid wire 0\r\ngrid via 0\r\n");
}

// Works on the dialog object itself, without a script, so that the controls can be looked at
// between the steps. The steps build on each other and their order matters.
TEST_F(RouterDialogTest, ControlsFollowTheModeAndTheRouteChoice) {
    using R = dsnbridge::CRouterDialog;
    dsnbridge::CRouterDialog dialog(&Design(), nullptr);
    // Keep the dialog open: look at it between the steps.
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.GetDlgItem(R::IDC_ROUTE)->IsWindowEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(R::IDC_SMART_ROUTE)->IsWindowEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(R::IDC_MITRE_OPTIONS)->IsWindowEnabled());
    dialog.CheckDlgButton(R::IDC_ROUTE, BST_UNCHECKED);
    // CheckDlgButton only changes the state shown. The dialog's handler runs on the BN_CLICKED
    // command, so each change of a check is followed by that message.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(R::IDC_ROUTE, BN_CLICKED));
    EXPECT_TRUE(dialog.GetDlgItem(R::IDC_SMART_ROUTE)->IsWindowEnabled());
    dialog.CheckDlgButton(R::IDC_SMART_ROUTE, BST_CHECKED);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(R::IDC_SMART_ROUTE, BN_CLICKED));
    // Smart routing takes the place of the plain route, so the number of route passes no longer
    // applies.
    EXPECT_FALSE(dialog.GetDlgItem(R::IDC_ROUTE_PASSES)->IsWindowEnabled());
    EXPECT_EQ(dialog.m_Route, 0);
    dialog.CheckDlgButton(R::IDC_MITRE, BST_CHECKED);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(R::IDC_MITRE, BN_CLICKED));
    EXPECT_TRUE(dialog.GetDlgItem(R::IDC_MITRE_OPTIONS)->IsWindowEnabled());
    // The first two arguments give the range of radio buttons to clear and the third the one to
    // set, so the batch mode goes off in the same call.
    dialog.CheckRadioButton(R::IDC_MODE_GRIDS, R::IDC_MODE_BATCH, R::IDC_MODE_GRIDS);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(R::IDC_MODE_GRIDS, BN_CLICKED));
    for (int id : {8608, 8604, 8621, 8619, 8618, 8612, 8614, 8611, 8613, 8603, 8626})
        EXPECT_FALSE(dialog.GetDlgItem(id)->IsWindowEnabled()) << id;
    // The via grid follows its factor and the wire grid as they are typed.
    dialog.SetDlgItemText(R::IDC_WIRE_GRID, "0.5");
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(R::IDC_WIRE_GRID, EN_CHANGE));
    dialog.SetDlgItemText(R::IDC_VIA_FACTOR, "3");
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(R::IDC_VIA_FACTOR, EN_CHANGE));
    CString shown;
    dialog.GetDlgItemText(R::IDC_VIA_GRID, shown);
    EXPECT_EQ(shown, "1.5");
}

// The controls depend on each other in two levels. While the default check is set everything else
// is off. Clearing it frees the option checks, and each of those then frees its own value fields.
TEST_F(RouterDialogTest, TheMitreDialogEnablesValuesByTheirChecks) {
    using M = dsnbridge::CMitreParameters;
    M mitre;
    mitre.OnInitDialog();
    for (int id : {M::IDC_PIN, M::IDC_BEND, M::IDC_PIN_VALUE, M::IDC_LABEL_FIRST, M::IDC_SLANT_VALUE})
        EXPECT_FALSE(mitre.GetDlgItem(id)->IsWindowEnabled()) << id;
    mitre.CheckDlgButton(M::IDC_DEFAULT, BST_UNCHECKED);
    mitre.SendMessage(WM_COMMAND, MAKEWPARAM(M::IDC_DEFAULT, BN_CLICKED));
    EXPECT_TRUE(mitre.GetDlgItem(M::IDC_PIN)->IsWindowEnabled());
    EXPECT_FALSE(mitre.GetDlgItem(M::IDC_PIN_VALUE)->IsWindowEnabled());
    mitre.CheckDlgButton(M::IDC_BEND, BST_CHECKED);
    mitre.SendMessage(WM_COMMAND, MAKEWPARAM(M::IDC_BEND, BN_CLICKED));
    EXPECT_TRUE(mitre.GetDlgItem(M::IDC_BEND_VALUE)->IsWindowEnabled());
    EXPECT_TRUE(mitre.GetDlgItem(M::IDC_BEND_SECOND)->IsWindowEnabled());
    // Bend is checked but was given no number, so it reads as chosen with the value -1. Negative
    // values are left out of the do-file, which gives a bare "(bend)". Pin is not checked, so
    // GetPin returns false.
    double value = 0;
    EXPECT_TRUE(mitre.GetBend(value));
    EXPECT_EQ(value, -1.0);
    EXPECT_FALSE(mitre.GetPin(value));
}

}  // namespace

// The unnamed namespace is closed around this declaration because a name declared inside it would
// have internal linkage and not refer to the library's entry point.
extern "C" int Export(const CString& path, CObject* document, CString& args);

namespace {

// Inside the fixture the plain name Export means its member function, so the calls here need the
// leading "::" to reach the entry point.
TEST_F(RouterDialogTest, ExportHandsBackTheParametersAndRefusesSchematicsWithoutADialog) {
    host::Script::AnswerDialog(dsnbridge::CRouterDialog::IDD, DialogAnswer{DialogStep{{}, IDOK}});
    CString args;
    const std::string dsn = m_temp.File("board.dsn").str();
    ASSERT_EQ(::Export(CString(dsn), &Design(), args), ConduixCompleted);
    const std::vector<std::string> options = host::SplitCommandLine(args.str());
    ASSERT_GE(options.size(), 3u);
    EXPECT_EQ(options[0], dsn);
    EXPECT_EQ(options[1], "-do");
    std::remove(options[2].c_str());

    CScmDesign schematic;
    // The text set beforehand shows that a refused document leaves the caller's arguments as they
    // were, not merely empty.
    CString untouched = "unchanged";
    host::Journal::Clear();
    EXPECT_EQ(::Export(CString(m_temp.File("sheet.dsn")), &schematic, untouched), ConduixNone);
    EXPECT_EQ(untouched, "unchanged");
    // The journal also records errors and message boxes, so an empty one shows that the refusal is
    // silent.
    EXPECT_TRUE(host::Journal::Entries().empty());
    EXPECT_FALSE(std::filesystem::exists(m_temp.File("sheet.dsn").str()));
}

}  // namespace
