/*
 * Tests how a results text that begins with ELEMENTS is read into shapes with layer numbers, and
 * how an import turns these into the overlays of a design. The first tests hand text straight to
 * StartsWithElements and ReadResults. The fixture's tests write board.lel to a temp folder and
 * mostly pass on the path of board.brd, from which the import finds the results beside it. The
 * last two go through hostrun as a separate program, where the exit code and the output tell the
 * outcome. Refused input must leave the overlays as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "afx/document.h"
#include "board_test_support.h"
#include "design/graphics.h"
#include "result_import.h"
#include "runtime/journal.h"
#include "testing/host_fixture.h"
#include "testing/not_a_file.h"
#include "testing/run_program.h"

// C linkage carries no parameter types, so the linker would not notice if these two declarations
// drifted away from the definitions.
extern "C" int Import(const CString& path, CDesign* design);
extern "C" bool IsValidImportFile(const CString& path, CDocTemplate** docTemplate);

namespace morvaleport {
namespace {

using host::testing::DesignBuilder;
using testing::T;

// Fourteen fields: kind 4th, x 6th, y 7th, rotation 9th, width 11th, height 12th, layer 13th, radius 14th.
std::string Element(int kind, int x, int y, double rotation, int w, int h, int layer, int radius) {
    // Fields without a parameter are filled with 1 or 0, and the rotation is printed with six
    // decimals: Element(1, 10, 20, 0, 4, 2, 1, 0) gives "1 0 0 1 0 10 20 0 0.000000 0 4 2 1 0".
    return "1 0 0 " + std::to_string(kind) + " 0 " + std::to_string(x) + " " + std::to_string(y) + " 0 " +
           std::to_string(rotation) + " 0 " + std::to_string(w) + " " + std::to_string(h) + " " +
           std::to_string(layer) + " " + std::to_string(radius) + "\n";
}

// Empty lines ahead of the word are skipped, but a leading space is not. Case counts, and the word
// need only be a prefix, so ELEMENTSXYZ passes.
TEST(ResultsValidityTest, FirstTextMustBeElements) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {{"ELEMENTS\n", true},       {"\n\r\n\nELEMENTS 3\n", true}, {"ELEMENTSXYZ more\n", true},
                 {"elements\n", false},      {" ELEMENTS\n", false},         {"ELEMENT\nS\n", false},
                 {"", false},                {"\n\n", false},                {"POLYS\nELEMENTS\n", false}};
    for (const auto& c : cases) EXPECT_EQ(StartsWithElements(c.text), c.valid) << c.text;
}

// A record is complete by its count of numbers, not by its lines: seven and seven on two lines
// make one element, and words after the fourteenth field are dropped. The complete flag depends on
// reaching END. A record cut short by the next section name counts as broken and the reading goes
// on, while one cut short by the end of the text is not counted.
TEST(ResultsReadTest, RecordsOfEachSection) {
    const struct {
        const char* name;
        std::string text;
        bool complete;
        std::size_t shapes;
        int broken;
    } cases[] = {
        {"element", "ELEMENTS\nheading\n" + Element(1, 10, 20, 0, 4, 2, 1, 0) + "END\n", true, 1, 0},
        {"split over lines, tail ignored", "ELEMENTS\n1 0 0 2 0 10 20\n0 0 0 4 2 1 5 tail words\nEND\n", true, 1, 0},
        {"polys like elements", "ELEMENTS\nh\nPOLYS\nh\n" + Element(5, 10, 20, 0, 4, 2, 1, 0) + "END\n", true, 1, 0},
        {"via gives two circles", "ELEMENTS\nh\nVIAS\nh\n1 0 0 0 0 0 20 100 100 1 2\nEND\n", true, 2, 0},
        {"unknown kind draws nothing", "ELEMENTS\n" + Element(9, 1, 1, 0, 1, 1, 1, 1) + Element(2, 1, 1, 0, 1, 1, 1, 1) + "END\n",
         true, 1, 0},
        {"other lines between sections skipped", "ELEMENTS\nh\nNOTE text\nVIAS\n1 0 0 0 0 0 20 -100 -100 1 2\nEND\n", true, 2, 0},
        {"negative numbers run over", "ELEMENTS\n1 0 0 1 0 10 20 0 0\n-5 4 2 1 0\nEND\n", true, 1, 0},
        {"no END", "ELEMENTS\n" + Element(1, 10, 20, 0, 4, 2, 1, 0), false, 1, 0},
        {"ends inside a record", "ELEMENTS\n1 0 0 1 0 10 20\n", false, 0, 0},
        {"empty sections", "ELEMENTS\nPOLYS\nVIAS\nEND\n", true, 0, 0},
        {"short record does not take the next section", "ELEMENTS\n1 0 0 1 0 10 20\nVIAS\n1 0 0 0 0 0 20 100 100 1 2\nEND\n",
         true, 2, 1},
    };
    for (const auto& c : cases) {
        const ResultsRead read = ReadResults(c.text);
        EXPECT_EQ(read.complete, c.complete) << c.name;
        EXPECT_EQ(read.shapes.size(), c.shapes) << c.name;
        EXPECT_EQ(read.brokenRecords, c.broken) << c.name;
    }
}

// The shapes keep the order of the records, with the two circles of the via last.
TEST(ResultsReadTest, ShapesFollowTheRecords) {
    const ResultsRead read = ReadResults("ELEMENTS\n" + Element(1, 100, 200, 90, 40, 20, 1, 0) +
                                         Element(2, 0, 0, 45, 0, 0, 2, 10) + Element(5, 0, 0, 0, 30, 20, 1, 0) +
                                         "VIAS\n1 0 0 0 0 0 20 100 100 1 14\nEND\n");
    // The checks below index up to shape 4, so a wrong count has to stop the test here.
    ASSERT_EQ(read.shapes.size(), 5u);
    // The rectangle turned a quarter about its centre: 20 wide, 40 high.
    EXPECT_EQ(read.shapes[0].shape.Box().GetLow(), CPoint(T(90), T(180)));
    // Without the turn, 40 by 20 about 100, 200 would reach from 80, 190 to 120, 210.
    EXPECT_EQ(read.shapes[0].shape.Box().GetHigh(), CPoint(T(110), T(220)));
    // Kind 2 takes its size from the radius field: 10 about 0, 0 reaches 10, 10, although width
    // and height are 0.
    EXPECT_TRUE(read.shapes[1].shape.IsCircle());
    EXPECT_EQ(read.shapes[1].shape.Box().GetHigh(), CPoint(T(10), T(10)));
    // For the three-cornered kind 5, x and y are not the centre: from 0, 0 the box reaches the
    // full width 30 and height 20.
    EXPECT_EQ(read.shapes[2].shape.GetCount(), 3);
    EXPECT_EQ(read.shapes[2].shape.Box().GetHigh(), CPoint(T(30), T(20)));
    // One via record gives the same circle twice, on the layers named by its last two fields. Its
    // seventh field is a diameter: 100 - 20 / 2 = 90 is the low corner.
    EXPECT_EQ(read.shapes[3].shape, read.shapes[4].shape);
    EXPECT_EQ(read.shapes[3].layer, 1);
    EXPECT_EQ(read.shapes[4].layer, 14);
    EXPECT_EQ(read.shapes[3].shape.Box().GetLow(), CPoint(T(90), T(90)));
}

class ResultImportTest : public host::testing::HostTest {
protected:
    // Writes the results file but returns the name of the board beside it, which is what the
    // import takes. The board file itself is not created. Binary mode keeps the line ends as
    // given.
    CString Write(const std::string& text) {
        const CString path = m_temp.File("board.lel");
        std::ofstream(path.GetString(), std::ios::binary) << text;
        return m_temp.File("board.brd");
    }
};

TEST_F(ResultImportTest, ReplacesTheOverlayOnTheNumberedLayers) {
    DesignBuilder b = DesignBuilder::Pcb(1);
    // This overlay has to disappear: if the import only added its three, the count below would be
    // 4.
    COverlay* old = b.Design().AddOverlay();
    old->GetShape().Start(CPoint(0, 0));
    // The three layer numbers cover three cases: 0 falls on the first layer, 2 on Inner1, and 7
    // has no layer on this board, so its overlay gets a line style in place of a layer.
    const CString board = Write("ELEMENTS\n" + Element(1, 0, 0, 0, 10, 10, 0, 0) + Element(1, 0, 0, 0, 10, 10, 2, 0) +
                                Element(1, 0, 0, 0, 10, 10, 7, 0) + "END\n");
    CDocTemplate* docTemplate = nullptr;
    EXPECT_TRUE(IsValidImportFile(board, &docTemplate));
    EXPECT_NE(docTemplate, nullptr);
    EXPECT_EQ(Import(board, &b.Design()), ConduixCompleted);
    ASSERT_EQ(b.Design().CountOverlays(), 3);
    POSITION pos;
    COverlay* first = b.Design().FirstOverlay(pos);
    POSITION layerPos;
    EXPECT_EQ(first->GetLayer(), b.Design().FirstLayer(layerPos));
    EXPECT_EQ(b.Design().NextOverlay(pos)->GetLayer(), b.Layer("Inner1"));
    COverlay* third = b.Design().NextOverlay(pos);
    EXPECT_EQ(third->GetLayer(), nullptr);
    ASSERT_NE(third->GetStyle(), nullptr);
    // The style has to be registered in the design under its name, not just hang on the overlay.
    EXPECT_EQ(b.Design().FindLineStyle(third->GetStyle()->GetName()), third->GetStyle());

    // A second import finds the same line style.
    EXPECT_EQ(Import(board, &b.Design()), ConduixCompleted);
    // Still three and not six, as the second import replaces what the first one drew.
    EXPECT_EQ(b.Design().CountOverlays(), 3);
    EXPECT_EQ(b.Design().CountLineStyles(), 1);
}

TEST_F(ResultImportTest, BrokenFilesLeaveTheOverlayAsItWas) {
    // The first text holds a whole element but no END, so it is refused as a whole and nothing of
    // it is drawn.
    const std::string cases[] = {"ELEMENTS\n" + Element(1, 0, 0, 0, 10, 10, 1, 0), "elements\nEND\n", ""};
    for (const std::string& text : cases) {
        DesignBuilder b = DesignBuilder::Pcb();
        b.Design().AddOverlay()->GetShape().Start(CPoint(1, 1));
        const CString board = Write(text);
        EXPECT_EQ(Import(board, &b.Design()), ConduixNone) << text;
        EXPECT_EQ(b.Design().CountOverlays(), 1) << text;
    }
    EXPECT_FALSE(IsValidImportFile(m_temp.File("none.brd"), nullptr));
    DesignBuilder schematic = DesignBuilder::Schematic();
    // ReadResults takes a text without records as complete if END is there, so here the schematic
    // is what the import has to refuse.
    EXPECT_EQ(Import(Write("ELEMENTS\nEND\n"), &schematic.Design()), ConduixNone);
}

TEST_F(ResultImportTest, HostrunDumpShowsTheOverlays) {
    Write("ELEMENTS\n" + Element(2, 1000, 1000, 0, 0, 0, 1, 50) + "END\n");
    // This run names the results file itself, while the test below names the board.
    const auto run = host::testing::RunProgram({HOSTRUN_PATH, "dump", std::string(m_temp.File("board.lel")), "--plugin",
                                                "morvaleport", "--into", MORVALEPORT_EXAMPLE_BOARD});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("overlay layer"), std::string::npos) << run.out.substr(0, 400);
}

// The results file sits beside the board under the same name, so nothing
// checks it before it is read: a fifo there held the import up for ever and
// a device was read without end. It is refused at once, with its name and
// the reason.
TEST_F(ResultImportTest, AResultsFileThatIsNoRegularFileIsRefusedByName) {
    const std::filesystem::path board(std::string(m_temp.File("board.brd")));
    std::ofstream(board) << "board";
    const std::filesystem::path results(std::string(m_temp.File("board.lel")));
    for (const host::testing::NotAFileCase& c : host::testing::NotAFileCases()) {
        if (c.kind == host::testing::NotAFile::LinkLoop) continue;  // no file at all: nothing waits
        SCOPED_TRACE(c.label);
        // Each case makes its object at the same path, so the one from the case before must go
        // first. On the first pass nothing is there and remove just returns false.
        std::filesystem::remove(results);
        if (!host::testing::MakeNotAFile(results, c.kind)) continue;  // a device node without the right
        const auto run = host::testing::RunProgram({HOSTRUN_PATH, "dump", board.string(), "--plugin", "morvaleport",
                                                    "--into", MORVALEPORT_EXAMPLE_BOARD},
                                                   {}, host::testing::RunLimits{.timeoutSeconds = 30});
        // An import that waits on the file is ended after 30 seconds and shows up here, instead of
        // holding up the whole test run.
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 3) << run.err;
        EXPECT_NE(run.err.find("The results file " + results.string() + " cannot be read: " + c.reason),
                  std::string::npos)
            << run.err;
    }
}

}  // namespace
}  // namespace morvaleport
