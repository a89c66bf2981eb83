// Golden files for each router variant: the whole text the writer gives for
// small boards built here, so that any change in form, order, name or
// number shows. The fixture board is described in fixture_board.h.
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
const char* const kSpecctraGolden = R"DSN((Pcb Fixture#040Board
  (parser
    (string_quote ")
    (space_in_quoted_tokens on)
  )
  (resolution mil 10000)
  (structure
    (layer Top
      (type mixed)
      (direction horizontal)
    )
    (layer "Inner 1"
      (type power)
      (use_net GND)
      (direction orthogonal)
    )
    (layer Bottom
      (type signal)
      (direction vertical)
    )
    (boundary (rect pcb -44.370079 -83.740157 3902.637795 3075.866142))
    (boundary (path signal 10.000000 -39.370079 -78.740157 3897.637795 -78.740157 3897.637795 2952.755906 3897.275591 2962.023622 3896.185039 2971.232283 3894.374016 2980.326772 3891.858268 2989.251969 3888.649606 2997.952756 3884.767717 3006.374016 3880.236220 3014.464567 3875.082677 3022.177165 3869.342520 3029.460630 3863.047244 3036.271654 3856.236220 3042.566929 3848.952756 3048.307087 3841.240157 3053.460630 3833.149606 3057.992126 3824.728346 3061.874016 3816.027559 3065.082677 3807.102362 3067.598425 3798.007874 3069.409449 3788.799213 3070.500000 3779.527559 3070.866142 -39.370079 3070.866142 -39.370079 -78.740157))
    (boundary (path signal 1.000000 39.370079 0.000000 3818.897638 0.000000 3818.897638 2992.125984 39.370079 2992.125984 39.370079 0.000000)
    )
    (plane VCC (poly Top 1.000000 2322.834646 314.960630 3503.937008 314.960630 3503.937008 1102.362205 2322.834646 1102.362205 2322.834646 314.960630)
    )
    (keepout (poly Top 1.000000 354.330709 314.960630 748.031496 314.960630 748.031496 511.811024 354.330709 511.811024 354.330709 314.960630)
    )
    (via_keepout (poly Bottom 1.000000 354.330709 2283.464567 748.031496 2283.464567 748.031496 2480.314961 354.330709 2480.314961 354.330709 2283.464567)
    )
    (keepout (poly Top 10.000000 1535.433071 1102.362205 1929.133858 1102.362205 1929.133858 1496.062992 1535.433071 1496.062992 1535.433071 1102.362205)
    )
    (keepout (poly "Inner 1" 10.000000 1535.433071 1102.362205 1929.133858 1102.362205 1929.133858 1496.062992 1535.433071 1496.062992 1535.433071 1102.362205)
    )
    (keepout (poly Bottom 10.000000 1535.433071 1102.362205 1929.133858 1102.362205 1929.133858 1496.062992 1535.433071 1496.062992 1535.433071 1102.362205)
    )
    (keepout (poly Top 0.003937 4685.039370 -78.740157 5866.141732 -78.740157 5866.141732 1102.362205 4685.039370 1102.362205 4685.039370 -78.740157)
    )
    (keepout (poly "Inner 1" 0.003937 4685.039370 -78.740157 5866.141732 -78.740157 5866.141732 1102.362205 4685.039370 1102.362205 4685.039370 -78.740157)
    )
    (keepout (poly Bottom 0.003937 4685.039370 -78.740157 5866.141732 -78.740157 5866.141732 1102.362205 4685.039370 1102.362205 4685.039370 -78.740157)
    )
    (keepout (poly Bottom 1.000000 2716.535433 2283.464567 2913.385827 2283.464567 2913.385827 2480.314961 2716.535433 2480.314961 2716.535433 2283.464567)
    )
    (keepout (path Bottom 1.000000 2716.535433 2283.464567 2913.385827 2283.464567 2913.385827 2480.314961 2716.535433 2480.314961 2716.535433 2283.464567)
    )
    (keepout (poly Top 0.003937 1141.732283 2677.165354 1201.732283 2677.165354 1201.732283 2737.165354 1141.732283 2737.165354 1141.732283 2677.165354)
    )
    (via IsUnNamed1
      ViaStyle1
    )
    (rule (clearance 10.000000 (type wire_area))
      (clearance 8.000000 (type wire_wire))
      (clearance 7.000000 (type via_wire))
      (clearance 10.000000 (type via_via))
      (clearance 10.000000 (type via_area))
      (clearance 10.000000 (type pin_wire))
      (clearance 10.000000 (type pin_via))
      (clearance 6.000000 (type pin_pin))
      (clearance 10.000000 (type pin_area))
      (clearance 10.000000 (type smd_wire))
      (clearance 10.000000 (type smd_via))
      (clearance 6.000000 (type smd_smd))
      (clearance 6.000000 (type smd_pin))
      (clearance 10.000000 (type smd_area))
      (clearance 0.003937 (type smd_via_same_net))
      (width 15.000000))
    (grid via 20.000000)
    (grid wire 10.000000)
    (grid place 25.000000)
  )
)
)DSN";

// As above, but the board beside the main board is a further signal
// boundary instead of a keepout.
const char* const kQuillpathGolden = R"DSN((Pcb Fixture#040Board
  (parser
    (string_quote ")
    (space_in_quoted_tokens on)
  )
  (resolution mil 10000)
  (structure
    (layer Top
      (type mixed)
      (direction horizontal)
    )
    (layer "Inner 1"
      (type power)
      (use_net GND)
      (direction orthogonal)
    )
    (layer Bottom
      (type signal)
      (direction vertical)
    )
    (boundary (rect pcb -44.370079 -83.740157 3902.637795 3075.866142))
    (boundary (path signal 10.000000 -39.370079 -78.740157 3897.637795 -78.740157 3897.637795 2952.755906 3897.275591 2962.023622 3896.185039 2971.232283 3894.374016 2980.326772 3891.858268 2989.251969 3888.649606 2997.952756 3884.767717 3006.374016 3880.236220 3014.464567 3875.082677 3022.177165 3869.342520 3029.460630 3863.047244 3036.271654 3856.236220 3042.566929 3848.952756 3048.307087 3841.240157 3053.460630 3833.149606 3057.992126 3824.728346 3061.874016 3816.027559 3065.082677 3807.102362 3067.598425 3798.007874 3069.409449 3788.799213 3070.500000 3779.527559 3070.866142 -39.370079 3070.866142 -39.370079 -78.740157))
    (boundary (path signal 1.000000 39.370079 0.000000 3818.897638 0.000000 3818.897638 2992.125984 39.370079 2992.125984 39.370079 0.000000)
    )
    (boundary (path signal 1.000000 4685.039370 -78.740157 5866.141732 -78.740157 5866.141732 1102.362205 4685.039370 1102.362205 4685.039370 -78.740157))
    (plane VCC (poly Top 1.000000 2322.834646 314.960630 3503.937008 314.960630 3503.937008 1102.362205 2322.834646 1102.362205 2322.834646 314.960630)
    )
    (keepout (poly Top 1.000000 354.330709 314.960630 748.031496 314.960630 748.031496 511.811024 354.330709 511.811024 354.330709 314.960630)
    )
    (via_keepout (poly Bottom 1.000000 354.330709 2283.464567 748.031496 2283.464567 748.031496 2480.314961 354.330709 2480.314961 354.330709 2283.464567)
    )
    (keepout (poly Top 10.000000 1535.433071 1102.362205 1929.133858 1102.362205 1929.133858 1496.062992 1535.433071 1496.062992 1535.433071 1102.362205)
    )
    (keepout (poly "Inner 1" 10.000000 1535.433071 1102.362205 1929.133858 1102.362205 1929.133858 1496.062992 1535.433071 1496.062992 1535.433071 1102.362205)
    )
    (keepout (poly Bottom 10.000000 1535.433071 1102.362205 1929.133858 1102.362205 1929.133858 1496.062992 1535.433071 1496.062992 1535.433071 1102.362205)
    )
    (keepout (poly Bottom 1.000000 2716.535433 2283.464567 2913.385827 2283.464567 2913.385827 2480.314961 2716.535433 2480.314961 2716.535433 2283.464567)
    )
    (keepout (path Bottom 1.000000 2716.535433 2283.464567 2913.385827 2283.464567 2913.385827 2480.314961 2716.535433 2480.314961 2716.535433 2283.464567)
    )
    (keepout (poly Top 0.003937 1141.732283 2677.165354 1201.732283 2677.165354 1201.732283 2737.165354 1141.732283 2737.165354 1141.732283 2677.165354)
    )
    (via IsUnNamed1
      ViaStyle1
    )
    (rule (clearance 10.000000 (type wire_area))
      (clearance 8.000000 (type wire_wire))
      (clearance 7.000000 (type via_wire))
      (clearance 10.000000 (type via_via))
      (clearance 10.000000 (type via_area))
      (clearance 10.000000 (type pin_wire))
      (clearance 10.000000 (type pin_via))
      (clearance 6.000000 (type pin_pin))
      (clearance 10.000000 (type pin_area))
      (clearance 10.000000 (type smd_wire))
      (clearance 10.000000 (type smd_via))
      (clearance 6.000000 (type smd_smd))
      (clearance 6.000000 (type smd_pin))
      (clearance 10.000000 (type smd_area))
      (clearance 0.003937 (type smd_via_same_net))
      (width 15.000000))
    (grid via 20.000000)
    (grid wire 10.000000)
    (grid place 25.000000)
  )
)
)DSN";

// Millimetres and every name quoted; the boundary is the board area merged
// with the boards (the board beside lies outside it); no plane, no board
// cutout keepouts; the filled copper is fenced edge by edge.
const char* const kAutoRouterGolden = R"DSN((Pcb Fixture#040Board
  (parser
    (string_quote ")
    (space_in_quoted_tokens on)
  )
  (resolution mm 10000)
  (structure
    (layer "Top"
      (type mixed)
      (direction horizontal)
    )
    (layer "Inner 1"
      (type power)
      (use_net "GND")
      (direction orthogonal)
    )
    (layer "Bottom"
      (type signal)
      (direction vertical)
    )
    (boundary (rect pcb -1.127000 -2.127000 149.012700 78.127000))
    (boundary (path signal 0.254000 97.000000 76.000000 1.000000 76.000000 1.000000 0.000000 97.000000 0.000000 97.000000 76.000000))
    (boundary (path signal 0.254000 39.000000 28.000000 39.000000 38.000000 49.000000 38.000000 49.000000 28.000000 39.000000 28.000000))
    (keepout (poly "Top" 0.025400 9.000000 8.000000 19.000000 8.000000 19.000000 13.000000 9.000000 13.000000 9.000000 8.000000)
    )
    (via_keepout (poly "Bottom" 0.025400 9.000000 58.000000 19.000000 58.000000 19.000000 63.000000 9.000000 63.000000 9.000000 58.000000)
    )
    (keepout (poly "Bottom" 0.025400 69.000000 58.000000 74.000000 58.000000 74.000000 63.000000 69.000000 63.000000 69.000000 58.000000)
    )
    (keepout (path "Bottom" 0.025400 69.000000 58.000000 74.000000 58.000000)
    )
    (keepout (path "Bottom" 0.025400 74.000000 58.000000 74.000000 63.000000)
    )
    (keepout (path "Bottom" 0.025400 74.000000 63.000000 69.000000 63.000000)
    )
    (keepout (path "Bottom" 0.025400 69.000000 63.000000 69.000000 58.000000)
    )
    (keepout (poly "Top" 0.000100 29.000000 68.000000 30.524000 68.000000 30.524000 69.524000 29.000000 69.524000 29.000000 68.000000)
    )
    (via "IsUnNamed1"
      "ViaStyle1"
    )
    (rule (clearance 0.254000 (type wire_area))
      (clearance 0.203200 (type wire_wire))
      (clearance 0.177800 (type via_wire))
      (clearance 0.254000 (type via_via))
      (clearance 0.254000 (type via_area))
      (clearance 0.254000 (type pin_wire))
      (clearance 0.254000 (type pin_via))
      (clearance 0.152400 (type pin_pin))
      (clearance 0.254000 (type pin_area))
      (clearance 0.254000 (type smd_wire))
      (clearance 0.254000 (type smd_via))
      (clearance 0.152400 (type smd_smd))
      (clearance 0.152400 (type smd_pin))
      (clearance 0.254000 (type smd_area))
      (clearance 0.000100 (type smd_via_same_net))
      (width 0.381000))
    (grid via 0.508000)
    (grid wire 0.254000)
    (grid place 0.635000)
  )
)
)DSN";

// The slanted edge of the boundary goes as a zig-zag 25 units to either side.
const char* const kAutoRouterSlantGolden = R"DSN((Pcb Slant
  (parser
    (string_quote ")
    (space_in_quoted_tokens on)
  )
  (resolution mm 10000)
  (structure
    (layer "Top"
      (type signal)
      (direction orthogonal)
    )
    (layer "Bottom"
      (type signal)
      (direction orthogonal)
    )
    (boundary (rect pcb -0.012700 -0.012700 2.012700 0.612700))
    (boundary (path signal 0.025400 0.000000 0.600000 0.000000 0.000000 2.000000 0.000000 1.916000 0.022600 1.750700 0.077400 1.582600 0.122600 1.417400 0.177400 1.249300 0.222600 1.084100 0.277400 0.916000 0.322600 0.750800 0.377400 0.582700 0.422600 0.417400 0.477400 0.249300 0.522600 0.084100 0.577400 0.000000 0.600000))
    (rule (clearance 0.254000 (type wire_area))
      (clearance 0.254000 (type wire_wire))
      (clearance 0.254000 (type via_wire))
      (clearance 0.254000 (type via_via))
      (clearance 0.254000 (type via_area))
      (clearance 0.254000 (type pin_wire))
      (clearance 0.254000 (type pin_via))
      (clearance 0.254000 (type pin_pin))
      (clearance 0.254000 (type pin_area))
      (clearance 0.254000 (type smd_wire))
      (clearance 0.254000 (type smd_via))
      (clearance 0.254000 (type smd_smd))
      (clearance 0.254000 (type smd_pin))
      (clearance 0.254000 (type smd_area))
      (clearance 0.000100 (type smd_via_same_net))
      (width 0.000000))
    (grid via 0.635000)
    (grid wire 0.635000)
    (grid place 0.635000)
  )
)
)DSN";

TEST(DsnStructureGoldenTest, SpecctraFixtureBoard) {
    EXPECT_EQ(Export(dsntest::BuildFixtureBoard, RouterTypeSpecctra), kSpecctraGolden);
}

TEST(DsnStructureGoldenTest, QuillpathFixtureBoard) {
    EXPECT_EQ(Export(dsntest::BuildFixtureBoard, RouterTypeQuillpath), kQuillpathGolden);
}

TEST(DsnStructureGoldenTest, AutoRouterFixtureBoard) {
    EXPECT_EQ(Export(dsntest::BuildFixtureBoard, RouterTypeAutoRouter), kAutoRouterGolden);
}

TEST(DsnStructureGoldenTest, AutoRouterSlantedBoundary) {
    EXPECT_EQ(Export(BuildSlantedBoard, RouterTypeAutoRouter), kAutoRouterSlantGolden);
}

}  // namespace
