// Golden files for each router variant: the whole text the writer gives for
// small boards built here, so that any change in form, order, name or
// number shows. The fixture board is described in fixture_board.h; the
// golden files are in golden/.
#include <gtest/gtest.h>

#include <string>

#include "design/design.h"
#include "dsn_test_support.h"
#include "dsnbridge/export_specctra.h"
#include "fixture_board.h"

namespace {

// A triangle whose long edge is slanted, for the AutoRouter's zig-zag boundary.
void BuildSlantedBoard(CPcbDesign& design) {
    design.SetDesignName("Slant");
    design.AddLayer("Top", nullptr, UsageElectrical, SideTop);
    design.AddLayer("Bottom", nullptr, UsageElectrical, SideBottom);
    CShape triangle;
    triangle.Start(CPoint(0, 0));
    triangle.InsertSegmentAfterEnd(CPoint(20000, 0));
    triangle.InsertSegmentAfterEnd(CPoint(0, 6000));
    triangle.Close();
    CBoard* board = design.AddBoard();
    board->SetShape(triangle);
    board->SetStyle(design.AddLineStyle("Edge", 254));
}

std::string Export(void (*build)(CPcbDesign&), ESpecctraRouterType type) {
    CPcbDesign design;
    build(design);
    CExportSpecctra exporter(false);
    exporter.SetRouterType(type);
    ConduixResult result = ConduixNone;
    std::string text = dsntest::ExportToText(exporter, &design, "/tmp/board.dsn", &result);
    EXPECT_EQ(result, ConduixCompleted);
    return text;
}

// Thou units; the main board with its rounded corner and cutout; the board
// beside it and the plain areas as keepouts; the template as a plane; the
// inner layer as a power plane; two vias of one unnamed style given the
// added style ViaStyle1 and the class's unnamed via style named IsUnNamed1.
TEST(DsnStructureGoldenTest, SpecctraFixtureBoard) {
    dsntest::ExpectGolden("fixture_specctra.dsn", Export(dsntest::BuildFixtureBoard, RouterTypeSpecctra));
}

// As above, but the board beside the main board is a further signal
// boundary instead of a keepout.
TEST(DsnStructureGoldenTest, QuillpathFixtureBoard) {
    dsntest::ExpectGolden("fixture_quillpath.dsn", Export(dsntest::BuildFixtureBoard, RouterTypeQuillpath));
}

// Millimetres and every name quoted; the boundary is the board area merged
// with the boards (the board beside lies outside it); no plane, no board
// cutout keepouts; the filled copper is fenced edge by edge.
TEST(DsnStructureGoldenTest, AutoRouterFixtureBoard) {
    dsntest::ExpectGolden("fixture_autorouter.dsn", Export(dsntest::BuildFixtureBoard, RouterTypeAutoRouter));
}

// The slanted edge of the boundary goes as a zig-zag 25 units to either side.
TEST(DsnStructureGoldenTest, AutoRouterSlantedBoundary) {
    dsntest::ExpectGolden("slant_autorouter.dsn", Export(BuildSlantedBoard, RouterTypeAutoRouter));
}

}  // namespace
