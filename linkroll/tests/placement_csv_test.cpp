// Placement from CSV files: the header and its position mode, rows that
// move, turn, mirror or add parts, the dialog and its settings, the
// errors per row, and the undo of a cancelled run.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "runtime/dialog_template.h"
#include "design/dump.h"
#include "import_placement_dialog.h"
#include "import_component_csv.h"
#include "linkroll_support.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "utility/app_error.h"
#include "utility/settings.h"
#include "utility/ui.h"

namespace linkroll::testing {
namespace {

using host::testing::DesignBuilder;

// Both factors are whole numbers, so positions can be compared exactly: 25.4 mm is 254000 units,
// the same as 1000 thou at 254 each.
constexpr int kMm = 10000;     // design units per millimetre
constexpr int kThou = 254;     // design units per thou

// Tests write a small CSV file, run the import on a board with known parts and then look at the
// parts, the shown messages or a dump of the design. Dialog answers and cancels are queued in the
// host's script before the run, because the import opens its dialog while Place is still running.
class PlacementCsvTest : public LinkrollTest {
protected:
    // Uses the same file name for each call, so a second call in a test replaces the first file.
    // The import's result is handed back unchecked, since some tests expect it to fail.
    int Place(const std::string& text, CDesign& board) {
        WriteText(Dir() / "place.csv", text);
        return ImportPlacement(File("place.csv"), board);
    }
    // The dialog's answer: a unit radio button and, when given, a mode entry (0..2).
    static void AnswerDialog(int unitButton, int modeIndex = -1) {
        host::DialogStep step;
        step.values.push_back({host::ControlValue::Kind::Check, unitButton, "1"});
        // The entry counts from 0 but the mode it stands for counts from 1: entry 1 is stored as
        // mode 2. Leaving the step out keeps whatever the dialog selected by itself.
        if (modeIndex >= 0) step.values.push_back({host::ControlValue::Kind::Select, 1000, std::to_string(modeIndex)});
        host::Script::AnswerDialog(12001, {step});
    }
    // Gives the part's first gate, or null when the board has no such part. Tests that look up a
    // part the import should have added check for null before using it.
    static const CSymbolInstance* Gate(const CDesign& design, const char* name) {
        const CComponentInstance* instance = design.FindComponentInstance(name);
        return instance ? instance->GetSymbolInstance(0) : nullptr;
    }
    // A board (17 x 11 inch working area) with R1 placed at (3000, 3000)
    // thou and the mirrored R2 at (6000, 3000) thou; their two pads are 1000 thou apart.
    static DesignBuilder Board() {
        DesignBuilder board = LibraryBoard();
        PlacePart(board.Design(), "R1", "RES", CPoint(3000 * kThou, 3000 * kThou));
        CComponentInstance* r2 = PlacePart(board.Design(), "R2", "RES", CPoint(6000 * kThou, 3000 * kThou));
        // R2 starts mirrored and R1 does not, so the side column can be tested from both states.
        r2->GetSymbolInstance(0)->Mirror(true, host::kUnsetPoint);
        return board;
    }
};

// --- header ---------------------------------------------------------------------

TEST_F(PlacementCsvTest, TheXAndYColumnNamesSuggestThePositionMode) {
    // Mode 0 means no position columns were found, 1 the PlaceX kind, 2 the centre kind and 3
    // plain X and Y or PosX and PosY.
    struct Row {
        const char* header;
        int mode;
    };
    const Row rows[] = {
        {"RefDes,Part,PlaceX,PlaceY", 1}, {"Ref,Comp,CentreX,CentreY", 2}, {"Name,Comp,X,Y", 3},
        {"Ref,Val,Package,PosX,PosY,Rot,Side", 3}, {"reference,Centre X,Centre Y", 2}, {"Ref,Comp,Rot", 0},
        {"Ref,PlaceX,PlaceY,X,Y", 3},  // a later column of the same kind takes its place
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.header);
        WriteText(Dir() / "h.csv", std::string(row.header) + "\nR1,RES,1,2\n");
        // A new worker for each row, so that a mode found in one header can't stand in for a
        // failed detection in the next.
        CImportComponentCSV worker;
        CDocTemplate* found = nullptr;
        // The mode is worked out while the header is checked, so it can be read only after this
        // call; a refused header ends the test here.
        ASSERT_TRUE(worker.IsValidFile(File("h.csv"), found));
        EXPECT_EQ(worker.m_DetectedMode, row.mode);
    }
}

// Two refusals are told apart. Known columns without a reference column give the first message; a
// first line with no known name at all gives the other, which also covers an empty file and one
// that starts straight with data.
TEST_F(PlacementCsvTest, AHeaderWithoutAReferenceOrAnyKnownNameIsRefused) {
    struct Row {
        const char* text;
        const char* message;
    };
    const Row rows[] = {
        {"Comp,X,Y\nRES,1,2\n", "File must define at least the field containing the Name"},
        {"Value,Package\n10k,0805\n", "No valid field names defined at start of file"},
        {"R1,RES,100,200\n", "No valid field names defined at start of file"},
        {"", "No valid field names defined at start of file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        WriteText(Dir() / "bad.csv", row.text);
        EXPECT_FALSE(IsValidPlacement(File("bad.csv")));
        EXPECT_EQ(CAppError::GetLastErrorString().str(), row.message);
    }
    // A run on such a file shows why.
    DesignBuilder board = Board();
    // The dump is taken before the run and compared afterwards, which shows that the refusal comes
    // before anything is changed.
    const std::string before = host::DumpDesign(board.Design());
    EXPECT_EQ(Place("Comp,X,Y\nRES,1,2\n", board.Design()), ConduixNone);
    EXPECT_NE(ShownText().find("File must define at least the field containing the Name"), std::string::npos);
    EXPECT_EQ(host::DumpDesign(board.Design()), before);
}

// Unknown columns are tolerated elsewhere, as with Val and Package in the position file below, but
// only when both x and y are recognised. One of them is not enough: "X,Ypos" is refused over Ypos.
// Where several names are unknown, as with Xpos and Ypos, the first is reported.
TEST_F(PlacementCsvTest, AnUnknownColumnIsRefusedWhenThePositionsAreNotBothThere) {
    struct Row {
        const char* header;
        const char* field;
    };
    const Row rows[] = {
        {"Ref,Comp,Xpos,Ypos,Rot", "Xpos"},  // misspelt positions would move nothing
        {"Ref,Comp,X,Ypos", "Ypos"},
        {"Ref,Value,Rot", "Value"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.header);
        host::Journal::Clear();
        WriteText(Dir() / "unknown.csv", std::string(row.header) + "\nR1,RES,1500,800,90\n");
        EXPECT_FALSE(IsValidPlacement(File("unknown.csv")));
        EXPECT_EQ(CAppError::GetLastErrorString().str(), std::string("Unknown field '") + row.field + "'");
        DesignBuilder board = Board();
        const std::string before = host::DumpDesign(board.Design());
        // Only completion is ruled out here; the message and the unchanged dump carry the rest of
        // the check.
        EXPECT_NE(Place(std::string(row.header) + "\nR1,RES,1500,800,90\n", board.Design()), ConduixCompleted);
        EXPECT_NE(ShownText().find(std::string("Unknown field '") + row.field + "'"), std::string::npos) << ShownText();
        EXPECT_EQ(host::DumpDesign(board.Design()), before);
    }
}

TEST_F(PlacementCsvTest, AFileWithOnlyItsHeaderChangesNothing) {
    DesignBuilder board = Board();
    const std::string before = host::DumpDesign(board.Design());
    EXPECT_EQ(Place("Ref,Comp,X,Y\n", board.Design()), ConduixCompleted);
    std::string after = host::DumpDesign(board.Design());
    // Compares the dumps from the end of their "name" line onwards. The inner find locates that
    // line, the outer one its line feed, and everything up to there is left out, so a changed name
    // does not fail the test.
    EXPECT_EQ(after.substr(after.find('\n', after.find("\nname ") + 1)),
              before.substr(before.find('\n', before.find("\nname ") + 1)));
}

// --- files of common tools --------------------------------------------------------

TEST_F(PlacementCsvTest, APositionFileInMillimetresPlacesTurnsAndMirrors) {
    // The layout of a common EDA tool's position file: quoted names, extra
    // value and package columns, mm, top and bottom; it names no part, so
    // D1, which the board lacks, is passed over.
    DesignBuilder board = Board();
    // The numbers in the file carry no unit, so the unit has to come from the dialog: 25.4000 read
    // as mm gives 254000 design units.
    AnswerDialog(1005);  // mm
    ASSERT_EQ(Place("Ref,Val,Package,PosX,PosY,Rot,Side\n"
                    "\"R1\",\"10k\",\"R_0805\",25.4000,12.7000,90.000000,top\n"
                    "\"R2\",\"1k\",\"R_0805\",50.8000,5.0000,180.000000,bottom\n"
                    "\"D1\",\"LED\",\"LED3\",10.0000,20.0000,0.000000,bottom\n",
                    board.Design()),
              ConduixCompleted)
        << ShownText();
    const CSymbolInstance* r1 = Gate(board.Design(), "R1");
    EXPECT_EQ(r1->GetPosition(), CPoint(254000, 127000));
    EXPECT_EQ(r1->GetRotation().ThouDegrees(), 90000);
    EXPECT_FALSE(r1->IsMirrored());
    const CSymbolInstance* r2 = Gate(board.Design(), "R2");
    EXPECT_EQ(r2->GetPosition(), CPoint(508000, 50000));
    EXPECT_EQ(r2->GetRotation().ThouDegrees(), 180000);
    // R2 was mirrored before the run and still is, so "bottom" sets the state and does not flip
    // it.
    EXPECT_TRUE(r2->IsMirrored());
    EXPECT_EQ(board.Design().FindComponentInstance("D1"), nullptr);
    EXPECT_EQ(ShownText().find("Error"), std::string::npos) << ShownText();
    // A completed run also records on the design where it came from and leaves no undo steps
    // behind.
    EXPECT_EQ(board.Design().GetDesignSource(), 12011);
    EXPECT_EQ(board.Design().m_ImportMarker, 26001);
    EXPECT_EQ(board.Design().GetSourceFile(), File("place.csv"));
    EXPECT_EQ(board.Design().GetUndoDepth(), 0);
}

TEST_F(PlacementCsvTest, APickAndPlaceFileInMilsAddsMissingParts) {
    DesignBuilder board = Board();
    // No dialog answer is queued, so the dialog is accepted as it opens and the numbers are read
    // as thou: 1500 becomes 1500 * 254 = 381000 units. C1 is not on the board, but this file has a
    // Part column, so the row can add it.
    ASSERT_EQ(Place("RefDes,Part,Value,Package,PlaceX,PlaceY,Rotation,Side\n"
                    "R1,RES,10k,0805,1500,1500,270,T\n"
                    "C1,RES,100n,0603,2500,1600,45,B\n",
                    board.Design()),
              ConduixCompleted)
        << ShownText();
    const CSymbolInstance* r1 = Gate(board.Design(), "R1");
    EXPECT_EQ(r1->GetPosition(), CPoint(1500 * kThou, 1500 * kThou));
    EXPECT_EQ(r1->GetRotation().ThouDegrees(), 270000);
    const CSymbolInstance* c1 = Gate(board.Design(), "C1");
    // Checked before the null test so that, if C1 is missing, the messages that explain it are
    // printed first.
    EXPECT_EQ(ShownText().find("Error"), std::string::npos) << ShownText();
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->GetPosition(), CPoint(2500 * kThou, 1600 * kThou));
    EXPECT_EQ(c1->GetRotation().ThouDegrees(), 45000);
    EXPECT_TRUE(c1->IsMirrored());
    // A part added by a row that has a position must count as placed; one added without a position
    // does not, as a later test shows.
    EXPECT_TRUE(c1->IsPlaced());
}

TEST_F(PlacementCsvTest, CentrePositionsPutTheMiddleOfThePartOnThePoint) {
    DesignBuilder board = Board();
    ASSERT_EQ(Place("Ref,Comp,CentreX,CentreY\nR1,RES,2000,2000\n", board.Design()), ConduixCompleted) << ShownText();
    const CSymbolInstance* r1 = Gate(board.Design(), "R1");
    // In centre mode the point is compared with the middle of the gate's extents and not with
    // GetPosition, which the other modes set.
    EXPECT_EQ(r1->GetExtents().Centre(), CPoint(2000 * kThou, 2000 * kThou));
}

TEST_F(PlacementCsvTest, TheDesignsOriginIsAddedToThePositions) {
    DesignBuilder board = Board();
    board.Design().SetOrigin(CPoint(100 * kThou, 200 * kThou));
    ASSERT_EQ(Place("Ref,X,Y\nR1,1000,300\n", board.Design()), ConduixCompleted) << ShownText();
    // The file's position is relative to the origin: 100 + 1000 = 1100 and 200 + 300 = 500 thou.
    EXPECT_EQ(Gate(board.Design(), "R1")->GetPosition(), CPoint(1100 * kThou, 500 * kThou));
}

// Rows state final values, not changes. A second reading must not add to a rotation or flip a
// mirrored part back, and R7, added by the first reading, must be found by the second and not
// added again.
TEST_F(PlacementCsvTest, ReadingTheSameFileTwiceLeavesThePartsAsTheFirstReadingDid) {
    const std::string file =
        "Ref,Comp,X,Y,Rot,Side\nR1,RES,1500,800,30,bottom\nR2,RES,2500,900,-1,top\nR7,RES,3000,1000,90,B\n";
    DesignBuilder board = Board();
    ASSERT_EQ(Place(file, board.Design()), ConduixCompleted) << ShownText();
    const std::string once = host::DumpDesign(board.Design());
    ASSERT_EQ(Place(file, board.Design()), ConduixCompleted) << ShownText();
    // Both dumps follow a run on the same file, so they are compared whole, with no line left out.
    EXPECT_EQ(host::DumpDesign(board.Design()), once);
    // -1 degree is a rotation like any other.
    EXPECT_EQ(Gate(board.Design(), "R2")->GetRotation(), CAngle(-1.0).Normalized());
    // Turning by the row's value each time would have given 60000 after two readings.
    EXPECT_EQ(Gate(board.Design(), "R1")->GetRotation().ThouDegrees(), 30000);
}

// --- rows ---------------------------------------------------------------------------

TEST_F(PlacementCsvTest, TheSideMirrorsOnlyForTheBottomWords) {
    struct Row {
        const char* side;
        bool startMirrored;
        bool mirrored;
    };
    // Words for the bottom are matched without regard to case. Any other text tried here, even
    // "1", clears the mirroring, while an empty cell leaves the part as it was, which is why the
    // empty side is tried from both states.
    const Row rows[] = {
        {"bottom", false, true}, {"BOTTOM", false, true}, {"b", false, true},   {"Yes", false, true},
        {"y", false, true},      {"Mirrored", false, true}, {"mirr", false, true}, {"top", true, false},
        {"1", true, false},      {"T", true, false},      {"", true, true},     {"", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("side '") + row.side + "'");
        DesignBuilder board = Board();
        // Picks the part whose starting state fits the row. The board is built anew each time, so
        // no row sees the result of another.
        const char* name = row.startMirrored ? "R2" : "R1";
        ASSERT_EQ(Place(std::string("Ref,Side\n") + name + "," + row.side + "\n", board.Design()), ConduixCompleted);
        EXPECT_EQ(Gate(board.Design(), name)->IsMirrored(), row.mirrored);
    }
}

TEST_F(PlacementCsvTest, MissingValuesLeaveThePartAlone) {
    DesignBuilder board = Board();
    const CPoint r1At = Gate(board.Design(), "R1")->GetPosition();
    // The first row has a y but no x. A position needs both, so the 500 must not move R1 by
    // itself.
    ASSERT_EQ(Place("Ref,Comp,X,Y,Rot\nR1,RES,,500,\nN1,RES,,,\n,RES,100,100,0\n", board.Design()), ConduixCompleted);
    EXPECT_EQ(Gate(board.Design(), "R1")->GetPosition(), r1At) << "an empty x keeps the part where it is";
    const CSymbolInstance* n1 = Gate(board.Design(), "N1");
    ASSERT_NE(n1, nullptr);
    EXPECT_FALSE(n1->IsPlaced()) << "a new part without a position stays unplaced";
    // The count is R1, R2 and the new N1; the row with an empty reference adds no fourth part even
    // though it names a part type and a position.
    EXPECT_EQ(board.Design().CountComponentInstances(), 3) << "a row without a reference is passed over";
}

// Each bad row is followed by a good one for R2, so a run that stopped at the fault would show. A
// bad row must leave nothing half done: R1 keeps both its position and its rotation, and no part
// is left behind, not even for Q2, whose only fault is its y.
TEST_F(PlacementCsvTest, FaultyRowsAreReportedAndSkippedAndTheRestIsRead) {
    struct Row {
        const char* what;
        const char* row;
        const char* message;
    };
    // Row numbers count the header as row 1. In "10,10,180" the position itself lies inside the
    // area and the turn takes the part over the edge. A rotation is held in thousandths of a
    // degree, so -2147484 would be -2147484000, just past the lowest 32-bit value of -2147483648.
    const Row rows[] = {
        {"outside the working area", "R1,RES,99999,100,0", "Component R1 would be placed outside working area."},
        {"turned out of the area", "R1,RES,10,10,180", "Component R1 would be placed outside working area."},
        {"far beyond the design's range", "R1,RES,1e30,100,0", "Component R1 would be placed outside working area."},
        {"invalid reference", "LED1_R,RES,100,100,0",
         "Invalid component name LED1_R. Names must be letter followed by letters and/or digits."},
        {"unknown part", "Q1,NOSUCH,100,100,0", "Failed to add component Q1 (NOSUCH)"},
        {"x not a number", "R1,RES,12mm,100,0", "Row 2: the x \"12mm\" is not a number."},
        {"y not finite", "R1,RES,100,nan,0", "Row 2: the y \"nan\" is not a number."},
        {"rotation infinite", "R1,RES,100,100,inf", "Row 2: the rotation \"inf\" is not a number."},
        {"rotation beyond an angle's range", "R1,RES,100,100,1e308", "Row 2: the rotation \"1e308\" is not a number."},
        {"rotation just beyond", "R1,RES,100,100,-2147484", "Row 2: the rotation \"-2147484\" is not a number."},
        {"new part with a bad number", "Q2,RES,100,x,0", "Row 2: the y \"x\" is not a number."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        host::Journal::Clear();
        DesignBuilder board = Board();
        const CPoint r1At = Gate(board.Design(), "R1")->GetPosition();
        const int parts = board.Design().CountComponentInstances();
        // Errors in single rows do not change the result: the run still counts as completed, so
        // the faults can be seen only in the shown messages.
        ASSERT_EQ(Place(std::string("Ref,Comp,X,Y,Rot\n") + row.row + "\nR2,RES,3000,1500,0\n", board.Design()),
                  ConduixCompleted);
        EXPECT_NE(ShownText().find(row.message), std::string::npos) << ShownText();
        EXPECT_EQ(Gate(board.Design(), "R1")->GetPosition(), r1At);
        EXPECT_EQ(Gate(board.Design(), "R1")->GetRotation().ThouDegrees(), 0);
        EXPECT_EQ(board.Design().CountComponentInstances(), parts);
        EXPECT_EQ(Gate(board.Design(), "R2")->GetPosition(), CPoint(3000 * kThou, 1500 * kThou)) << "the next row is read";
    }
}

// --- dialog and settings --------------------------------------------------------------

TEST_F(PlacementCsvTest, TheDialogKeepsAModeOnlyWhileItDiffersFromTheSuggestedOne) {
    // Opens the section in which the dialog keeps its choices, so that the test can read what a
    // run stored.
    CAppRegistry registry("ImportComponentCSV");
    DesignBuilder board = Board();
    AnswerDialog(1004, 1);  // cm, Component Centre; the file suggests Component Position
    ASSERT_EQ(Place("Ref,X,Y\nR1,10,5\n", board.Design()), ConduixCompleted);
    int mode = 0, units = -1;
    EXPECT_TRUE(registry.GetValue("PositionMode", mode));
    // Entry 1 was chosen, and it is stored as mode 2. The header "X,Y" suggests mode 3, so the
    // choice differs and is kept.
    EXPECT_EQ(mode, 2);
    EXPECT_TRUE(registry.GetValue("Units", units));
    // The stored unit is a number of its own, not the button's id: button 1004 (cm) is stored as 3
    // and button 1005 (mm), further down, as 0.
    EXPECT_EQ(units, 3);
    // A centimetre is ten millimetres, so 10 cm comes to 10 * 10 * 10000 = 1000000 units.
    EXPECT_EQ(Gate(board.Design(), "R1")->GetExtents().Centre(), CPoint(10 * 10 * kMm, 5 * 10 * kMm));

    // The stored choices come first next time; choosing the suggested mode forgets the stored one.
    AnswerDialog(1005, 2);  // mm, Component Position
    ASSERT_EQ(Place("Ref,X,Y\nR1,10,5\n", board.Design()), ConduixCompleted);
    // Entry 2 is mode 3, the suggested one, so the stored mode is removed and later files follow
    // their own header again. The unit has no such rule and stays stored.
    EXPECT_FALSE(registry.GetValue("PositionMode", mode));
    EXPECT_TRUE(registry.GetValue("Units", units));
    EXPECT_EQ(units, 0);
    EXPECT_EQ(Gate(board.Design(), "R1")->GetPosition(), CPoint(10 * kMm, 5 * kMm));
}

TEST_F(PlacementCsvTest, TheDialogOpensWithTheStoredChoices) {
    CAppRegistry registry("ImportComponentCSV");
    // The header suggests mode 3, so the centre check below passes only if the stored mode 2 wins
    // over the suggestion.
    registry.SetValue("PositionMode", 2);
    registry.SetValue("Units", 2);
    DesignBuilder board = Board();
    ASSERT_EQ(Place("Ref,X,Y\nR1,1,0.5\n", board.Design()), ConduixCompleted);  // pressed OK unchanged
    // Stored unit 2 is inches: 1 inch is 254000 units and 0.5 inch is 127000.
    EXPECT_EQ(Gate(board.Design(), "R1")->GetExtents().Centre(), CPoint(254000, 127000));
}

TEST_F(PlacementCsvTest, CancellingTheDialogChangesNothing) {
    DesignBuilder board = Board();
    const std::string before = host::DumpDesign(board.Design());
    // The step sets no controls and closes the dialog with Cancel. That gives ConduixAborted,
    // unlike a refused header, which gives ConduixNone.
    host::Script::AnswerDialog(12001, {host::DialogStep{{}, IDCANCEL}});
    EXPECT_EQ(Place("Ref,X,Y\nR1,1,2\n", board.Design()), ConduixAborted);
    EXPECT_EQ(host::DumpDesign(board.Design()), before);
}

TEST_F(PlacementCsvTest, WithoutPositionColumnsTheDialogAsksNothing) {
    DesignBuilder board = Board();
    // A queued Cancel is never reached: the dialog closes with OK as it opens.
    host::Script::AnswerDialog(12001, {host::DialogStep{{}, IDCANCEL}});
    // Completion is the proof that the dialog did not wait for an answer, since the queued Cancel
    // would have made the run end as aborted.
    ASSERT_EQ(Place("Ref,Comp,Rot\nR1,RES,90\n", board.Design()), ConduixCompleted) << ShownText();
    EXPECT_EQ(Gate(board.Design(), "R1")->GetRotation().ThouDegrees(), 90000);
    int units = -1;
    EXPECT_FALSE(CAppRegistry("ImportComponentCSV").GetValue("Units", units)) << "nothing chosen, nothing stored";
    // The dialog closes while it is still opening, and even then no help context may be left on
    // the stack.
    EXPECT_TRUE(CHelpContext::Stack().empty());
}

TEST_F(PlacementCsvTest, TheDialogsTemplateGivesItsCaptionGroupsAndEveryControlItUses) {
    const host::DialogTemplate* resource = host::FindDialogTemplate(12001);
    ASSERT_NE(resource, nullptr);
    EXPECT_STREQ(resource->caption, "Import Placement CSV");
    EXPECT_GT(resource->widthDlu, 0);
    EXPECT_GT(resource->heightDlu, 0);
    std::vector<std::string> texts;
    std::map<int, std::string> controls;
    for (const host::DialogItem& item : resource->items) {
        // An item may have no caption, and building a string from a null pointer is not allowed,
        // so it counts as empty text.
        const std::string text = item.caption ? item.caption : "";
        texts.push_back(text);
        // Plain labels share one placeholder id, so they go only into the list of texts. For the
        // rest, emplace fails on an id already in the map, which reports a number used twice.
        if (item.id != host::kNoControlId) {
            EXPECT_TRUE(controls.emplace(item.id, text).second) << item.id;
        }
    }
    for (const char* text :
         {"Component Positions", "Positions in CSV file appear to be: ", "Interpret positions as:", "Coordinate Units"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    const std::map<int, std::string> expected = {{1000, ""},     {1001, ""},   {1002, "Inches"}, {1003, "Thou/Mils"},
                                                 {1004, "cm"},   {1005, "mm"}, {IDOK, "OK"},     {IDCANCEL, "Cancel"}};
    // Comparing whole maps catches a missing control, an extra one and a wrong caption together.
    EXPECT_EQ(controls, expected);

    // Shown, the dialog carries them.
    CImportComponentCSV import;
    import.m_DetectedMode = ModeComponentPosition;
    // The detected mode is set by hand because no file was read; with no position mode the dialog
    // would close as it opens.
    CImportPlacementDialog dialog(&import);
    // The window texts are read after this call, because the dialog is built from its template
    // when it is shown.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    CString caption, inches;
    dialog.GetWindowText(caption);
    dialog.GetDlgItem(1002)->GetWindowText(inches);
    EXPECT_EQ(caption.str(), "Import Placement CSV");
    EXPECT_EQ(inches.str(), "Inches");
}

// --- abort ----------------------------------------------------------------------------

TEST_F(PlacementCsvTest, ACancelledRunUndoesEveryChange) {
    DesignBuilder board = Board();
    const std::string before = host::DumpDesign(board.Design());
    // Cancelling at the third check, not the first, lets the run get under way before it is
    // stopped.
    host::Script::CancelAtCheck(3);
    EXPECT_EQ(Place("Ref,Comp,X,Y,Rot,Side\nR1,RES,1500,800,30,bottom\nC9,RES,100,100,0,top\nR2,RES,2500,900,90,top\n"
                    "R3,RES,500,500,0,\n",
                    board.Design()),
              ConduixAborted);
    // The rows would move, turn and mirror R1, add C9 and R3 and turn R2; the whole dump is
    // compared, so a trace of any of these would show.
    EXPECT_EQ(host::DumpDesign(board.Design()), before);
    // Undoing must also use up the recorded steps, so that nothing of the cancelled run can be
    // undone later.
    EXPECT_EQ(board.Design().GetUndoDepth(), 0);
    const std::vector<host::JournalEntry> boxes = host::Journal::OfKind(host::JournalKind::MessageBox);
    // Fatal when empty, because back() on an empty vector is undefined. Only the last box is
    // checked, so earlier ones do no harm.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Import of \"" + File("place.csv").str() + "\" aborted.");
}

}  // namespace
}  // namespace linkroll::testing
