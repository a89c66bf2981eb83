// $HEADER to $DEVICES: units, names, pads, padstacks with their per-layer
// shapes, alternative shapes and devices, each on a small board made here.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gencad_names.h"
#include "gencad_test_support.h"
#include "testing/design_builder.h"
#include "testing/shapes.h"

namespace {

using gencadtest::LinesOf;
using gencadtest::Section;
using gencadtest::Write;
using host::testing::DesignBuilder;

// Compares whole lines, so a match also fixes the shape number, the layer and the trailing
// placement values.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// One row for each units setting. fifteenThou holds the digits as they appear inside a pad shape
// name, where the decimal point is left out.
struct UnitsCase {
    int type;
    const char* keyword;
    const char* fifteenThou;  // a 15 thou length in those units at precision 3
};

// An empty fixture: it only carries the UnitsCase to the test body through GetParam().
class UnitsKeywordTest : public ::testing::TestWithParam<UnitsCase> {};

// Type 4 (mil) is written as thou; type 3 (centimetres) as one user unit per centimetre.
TEST_P(UnitsKeywordTest, HeaderAndLengthsFollowTheUnits) {
    // The unit shows in two places, the UNITS line of the header and the size built into the pad
    // shape's name. Checking both catches a keyword that changes while the lengths keep the old
    // scale.
    DesignBuilder b = DesignBuilder::Pcb();
    b.m_pPadStyle->SetSize(CDesign::ThouToDsu(15));
    b.Design().AddPad(b.m_pPadStyle, CPoint(0, 0), b.Layer("Top"));
    const std::string text = Write(b.Design(), [&](sarnex::GencadSettings& s) { s.UnitsType = GetParam().type; });
    EXPECT_EQ(Section(text, "HEADER")[1], std::string("UNITS ") + GetParam().keyword);
    const auto pads = LinesOf(text, "PADS", "PAD");
    ASSERT_FALSE(pads.empty());
    // The leading underscore ties the match to the start of the size digits. Without it "0381"
    // could also be found in the middle of a longer number.
    EXPECT_NE(pads[0].find(std::string("_") + GetParam().fifteenThou), std::string::npos) << pads[0];
}

// 15 thou is 0.381 mm, 15.000 thou, 0.015 inch or 0.0381 cm. With three decimals and the point
// dropped these become 0381, 15000, 0015 and, after rounding to 0.038, 0038. Types 1 and 4 must
// give identical output.
INSTANTIATE_TEST_SUITE_P(Units, UnitsKeywordTest,
                         ::testing::Values(UnitsCase{0, "MM", "0381"}, UnitsCase{1, "THOU", "15000"},
                                           UnitsCase{2, "INCH", "0015"}, UnitsCase{3, "USERM 1", "0038"},
                                           UnitsCase{4, "THOU", "15000"}));

// Only a space or an empty name brings on surrounding quotes. A quote character alone is just
// escaped, as in say"hi, while a name with both gets both treatments. Control characters turn into
// spaces one for one before that choice: CR and LF leave two spaces, and a tab makes its name need
// quotes.
TEST(QuoteNameTest, QuotesWhatAReaderWouldSplit) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"R1", "R1"},
        {"My Board", "\"My Board\""},
        {"say\"hi", "say\\\"hi"},
        {"a \"b\"", "\"a \\\"b\\\"\""},
        {"two\r\nlines", "\"two  lines\""},
        {"tab\there", "\"tab here\""},
        {"", "\"\""},
    };
    for (const Case& c : cases) EXPECT_STREQ(sarnex::QuoteName(c.in).GetString(), c.out) << c.in;
}

// The design name holds spaces and quotes, so it is wrapped and its inner quotes escaped. The size
// check comes first and must stop the test, because the lines after it index the section directly.
TEST(HeaderSectionTest, DrawingNameQuotedAndWriterNamed) {
    DesignBuilder b = DesignBuilder::Pcb();
    b.Design().SetDesignName("Main \"A\" board");
    const auto header = Section(Write(b.Design()), "HEADER");
    ASSERT_EQ(header.size(), 5u);
    EXPECT_EQ(header[0], "GENCAD 1.4");
    EXPECT_EQ(header[1], "UNITS MM");
    EXPECT_EQ(header[2], "DRAWING \"Main \\\"A\\\" board\"");
    EXPECT_EQ(header[3], "CADID \"vlmdesk 1.0.0\"");
    EXPECT_EQ(header[4], "ORIGIN 0 0");
}

// The design's origin is taken off board coordinates unless switched off.
TEST(BoardSectionTest, OutlineCircleAndNamedCutouts) {
    // Design units are 10000 to the millimetre. With the origin at (10000, 20000), the outline's
    // first corner becomes 0,0 and its right edge at 60000 becomes (60000 - 10000) / 10000 =
    // 5.000.
    DesignBuilder b = DesignBuilder::Pcb();
    b.Design().SetOrigin(CPoint(10000, 20000));
    CShape outline = host::testing::Rectangle(10000, 20000, 60000, 50000);
    outline.AddCutout(host::testing::Rectangle(20000, 30000, 30000, 40000));
    CShape hole;
    hole.Start(CPoint(50000, 40000));
    // A single segment that ends where it starts, turning through a full 360 degrees. It has to
    // come out as one CIRCLE line and not as an arc of no length.
    hole.InsertSegmentAfterEnd(CPoint(50000, 40000), CAngle(360000), true);
    outline.AddCutout(hole);
    b.Design().AddBoard()->SetShape(outline);

    auto board = Section(Write(b.Design()), "BOARD");
    // Four outline lines, one CUTOUT line with its four edges, then one CUTOUT line with its
    // circle. The indexes 4, 5, 9 and 10 below follow from this count.
    ASSERT_EQ(board.size(), 4u + 1 + 4 + 2);
    EXPECT_EQ(board[0], "LINE  0.000 0.000 5.000 0.000");
    EXPECT_EQ(board[4], "CUTOUT CUTOUT_1");
    EXPECT_EQ(board[5], "LINE  1.000 1.000 2.000 1.000");
    EXPECT_EQ(board[9], "CUTOUT CUTOUT_2");
    EXPECT_EQ(board[10].substr(0, 7), "CIRCLE ");

    // The same board written again without the origin shift: the first corner is now the raw
    // (10000, 20000), so 1.000 2.000. Only the setting differs between the two runs.
    board = Section(Write(b.Design(), [](sarnex::GencadSettings& s) { s.UseDesignOrigin = 0; }), "BOARD");
    EXPECT_EQ(board[0], "LINE  1.000 2.000 6.000 2.000");
}

// A 1.5 mm square pad in millimetres at precision 2; an undrilled style has drill -1.
TEST(PadsSectionTest, SquarePadRectangleAndName) {
    // 15000 units are 1.50 mm, which gives 150 in the name at precision 2. The rectangle is given
    // by its lower left corner, half the size below zero (-0.75), followed by width and height.
    DesignBuilder b = DesignBuilder::Pcb();
    CPadStyle* square = b.Design().AddPadStyle("Sq", PadSquare, 15000, 0, 0, 0, 0, 0, true, 0, 0, 0, false);
    b.Design().AddPad(square, CPoint(0, 0), b.Layer("Top"));
    const std::string text = Write(b.Design(), [](sarnex::GencadSettings& s) { s.UnitsPrecision = 2; });
    const auto pads = Section(text, "PADS");
    ASSERT_GE(pads.size(), 2u);
    EXPECT_EQ(pads[0], "PAD PSH_1_Square_150 RECTANGULAR -1");
    EXPECT_EQ(pads[1], "RECTANGLE -0.75 -0.75 1.50 1.50");
}

TEST(PadsSectionTest, RoundPadIsACircleAndRectangleUsesItsLength) {
    DesignBuilder b = DesignBuilder::Pcb();
    CPadStyle* rect = b.Design().AddPadStyle("R", PadRectangle, 20000, 10000, 0, 0, 0, 0, true, 0, 0, 0, false);
    b.Design().AddPad(b.m_pPadStyle, CPoint(0, 0), b.Layer("Top"));
    b.Design().AddPad(rect, CPoint(0, 0), b.Layer("Top"));
    const auto pads = Section(Write(b.Design()), "PADS");
    ASSERT_EQ(pads.size(), 4u);
    EXPECT_EQ(pads[0], "PAD PSH_1_Round_1524 ROUND 0.889");
    EXPECT_EQ(pads[1], "CIRCLE 0.000 0.000 0.762");
    EXPECT_EQ(pads[3], "RECTANGLE -1.000 -0.500 2.000 1.000");
}

// One row for each way a layer can change the pad: by the expansion of its layer type, by an
// exception in the pad style, or by both at once.
struct LayerShapeCase {
    const char* what;
    int expansion;
    int mode;
    bool exception;
    const char* topPad;  // the PAD line of the top layer's element, "" when it has none
};

class PadStackLayerTest : public ::testing::TestWithParam<LayerShapeCase> {};

// Each case: what the top layer's element becomes for a 1.524 mm round pad.
TEST_P(PadStackLayerTest, TopElement) {
    const LayerShapeCase& c = GetParam();
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    // The expansion belongs to the layer type, and only Top is given this type. Bottom therefore
    // stays a control that must show the unchanged pad in every case.
    CLayerType* type = d.AddLayerType("TopCopper", UsageElectrical);
    type->SetExpansion(c.expansion);
    type->SetExpansionMode(c.mode);
    b.Layer("Top")->SetType(type);
    // The exception names a shape and size for this one layer. In the "exception" row the
    // expansion of 1000 is set too, yet the expected name is Square_2000, the exception's 20000
    // units as they stand: an exception is not expanded.
    if (c.exception) b.m_pPadStyle->SetException(b.Layer("Top"), CPadException{PadSquare, 20000, 0, 0, 0});
    d.AddPad(b.m_pPadStyle, CPoint(0, 0), b.AllLayers());
    const std::string text = Write(d);
    const auto elements = LinesOf(text, "PADSTACKS", "PAD");
    // Stays empty when no element lies on the top layer, which is what the rows with an empty
    // topPad expect: a pad with nothing left is omitted, not written with size zero.
    std::string top;
    // The spaces on both sides keep SILKSCREEN_TOP and similar layer names from matching.
    for (const std::string& e : elements)
        if (e.find(" TOP ") != std::string::npos) top = e;
    EXPECT_EQ(top, c.topPad) << c.what;
    // The PSH number is left out of the search because it depends on the top layer: the round
    // shape is PSH_1 when Top is plain or has no element, but a later number when Top's own shape
    // comes first.
    const bool bottomPlain = std::any_of(elements.begin(), elements.end(), [](const std::string& e) {
        return e.find("_Round_1524 BOTTOM 0 0") != std::string::npos;
    });
    EXPECT_TRUE(bottomPlain) << c.what;
}

// In the last row, mode 2 reads the expansion as a percentage, so -100 takes away the whole pad.
INSTANTIATE_TEST_SUITE_P(
    Expansions, PadStackLayerTest,
    ::testing::Values(LayerShapeCase{"plain", 0, 0, false, "PAD PSH_1_Round_1524 TOP 0 0"},
                      LayerShapeCase{"grown", 1000, 0, false, "PAD PSH_1_Round_1624 TOP 0 0"},
                      LayerShapeCase{"exception", 1000, 0, true, "PAD PSH_1_Square_2000 TOP 0 0"},
                      LayerShapeCase{"shrunk to nothing", -7620, 0, false, ""},
                      LayerShapeCase{"percent gone", -100, 2, false, ""}));

// The grown shape is a pad shape of its own, listed after the first.
TEST(PadStackTest, ExpansionMakesItsOwnShape) {
    // Shapes are numbered in the order they are met, so Top's plain pad is PSH_1 and Bottom's
    // grown one PSH_2. The count of two shows that neither is defined twice.
    DesignBuilder b = DesignBuilder::Pcb();
    CLayerType* type = b.Design().AddLayerType("Grow", UsageElectrical);
    type->SetExpansion(1000);
    b.Layer("Bottom")->SetType(type);
    b.Design().AddPad(b.m_pPadStyle, CPoint(0, 0), b.AllLayers());
    const std::string text = Write(b.Design());
    const auto elements = LinesOf(text, "PADSTACKS", "PAD");
    EXPECT_TRUE(Contains(elements, "PAD PSH_1_Round_1524 TOP 0 0"));
    EXPECT_TRUE(Contains(elements, "PAD PSH_2_Round_1624 BOTTOM 0 0"));
    EXPECT_EQ(LinesOf(text, "PADS", "PAD").size(), 2u);
}

// A pad on no copper gets the style's own shape on the top layer, and that shape is defined.
TEST(PadStackTest, FallbackElementIsDefinedInPads) {
    // The padstack lists the silkscreen element first and then the added TOP one, both using the
    // same shape, so PADS defines it once. The missing drill is written differently in the two
    // sections: 0.000 on the PADSTACK line, -1 on the PAD line.
    DesignBuilder b = DesignBuilder::Pcb();
    CPadStyle* mark = b.Design().AddPadStyle("Mark", PadRound, 5000, 0, 0, 0, 0, 0, false, 0, 0, 0, false);
    b.Design().AddPad(mark, CPoint(0, 0), b.Layer("Top Silk"));
    const std::string text = Write(b.Design());
    const auto stacks = Section(text, "PADSTACKS");
    ASSERT_EQ(stacks.size(), 3u);
    EXPECT_EQ(stacks[0], "PADSTACK PS_Mark_1_TOP 0.000");
    EXPECT_EQ(stacks[1], "PAD PSH_1_Round_0500 SILKSCREEN_TOP 0 0");
    EXPECT_EQ(stacks[2], "PAD PSH_1_Round_0500 TOP 0 0");
    EXPECT_EQ(LinesOf(text, "PADS", "PAD"), std::vector<std::string>{"PAD PSH_1_Round_0500 ROUND -1"});
}

// One via style met on two spans makes two padstacks that both stand on
// "ALL" layers; their names still differ.
TEST(PadStackTest, NoLayerAndTwoSpansGiveDistinctNames) {
    // Two inner layers are needed so that the spans Top to Inner1 and Inner2 to Bottom do not
    // overlap. The pad without any span adds a third padstack. All three share style, drill and
    // the ALL suffix, so only the running number keeps their names apart.
    DesignBuilder b = DesignBuilder::Pcb(2);
    CDesign& d = b.Design();
    CLayerSpan* upper = d.AddLayerSpan("Upper", b.Layer("Top"), b.Layer("Inner1"));
    CLayerSpan* lower = d.AddLayerSpan("Lower", b.Layer("Inner2"), b.Layer("Bottom"));
    CNet* net = d.AddNet("N");
    CVia a(b.m_pPadStyle, CPoint(0, 0), upper);
    CVia c(b.m_pPadStyle, CPoint(100, 0), lower);
    net->AddNode(&a);
    net->AddNode(&c);
    d.AddPad(b.m_pPadStyle, CPoint(0, 0), nullptr);
    const auto stacks = LinesOf(Write(d), "PADSTACKS", "PADSTACK");
    EXPECT_EQ(stacks, (std::vector<std::string>{"PADSTACK PS_Round60_1_ALL 0.889", "PADSTACK PS_Round60_2_ALL 0.889",
                                                "PADSTACK PS_Round60_3_ALL 0.889"}));
}

// Copper layers are numbered from the top, Top being 1, so Inner1 is INNER2 and Bottom is number
// 4. A power plane keeps its number but changes the word: Inner2 becomes GROUND3. Documentation
// layers go by words in their name plus their side, "Resist" giving SOLDERMASK. The span of all
// layers has no single name and yields an empty string.
TEST(LayerNameTest, NamesByUsageSideAndWords) {
    DesignBuilder b = DesignBuilder::Pcb(2);
    CDesign& d = b.Design();
    d.AddLayer("Bottom Paste", nullptr, UsageDocumentation, SideBottom);
    d.AddLayer("Top Resist", nullptr, UsageDocumentation, SideTop);
    d.AddLayer("Assembly", nullptr, UsageDocumentation, SideTop);
    b.Layer("Inner2")->SetPowerPlane(true);
    // The writer is used directly here, since Write returns only the text and the layer names are
    // asked of the object after Run.
    sarnex::CExportGencad writer;
    writer.KeepInMemory();
    ASSERT_EQ(writer.Run("x.cad", &d), ConduixCompleted);
    struct Case {
        const char* layer;
        const char* name;
    } cases[] = {
        {"Top", "TOP"},           {"Inner1", "INNER2"},         {"Inner2", "GROUND3"},
        {"Bottom", "BOTTOM"},     {"Top Silk", "SILKSCREEN_TOP"}, {"Bottom Silk", "SILKSCREEN_BOTTOM"},
        {"Bottom Paste", "SOLDERPASTE_BOTTOM"}, {"Top Resist", "SOLDERMASK_TOP"}, {"Assembly", "INNER1"},
    };
    for (const Case& c : cases) EXPECT_STREQ(writer.GencadLayerName(d.FindLayer(c.layer)).GetString(), c.name) << c.layer;
    EXPECT_STREQ(writer.GencadLayerName(b.AllLayers()).GetString(), "");
    EXPECT_EQ(writer.LayerNumber(b.Layer("Bottom")), 4);
}

// Two instances whose local pad styles differ get two alternative shapes;
// a third matching the first shares its shape.
TEST(ShapesSectionTest, AlternativeShapesByLocalStyles) {
    // U0 keeps the symbol's own pads and so uses the plain DIP2 shape. U1 and U2 each bring a new
    // variant, named after the instance that first needed it; U3 has the same style as U1 and adds
    // none.
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    b.RowSymbol("DIP2", 2, 25400);
    b.Part("CHIP", "DIP2");
    b.Place("U0", "CHIP", CPoint(0, 0));
    CComponentInstance* u1 = b.Place("U1", "CHIP", CPoint(100000, 0));
    CComponentInstance* u2 = b.Place("U2", "CHIP", CPoint(200000, 0));
    CComponentInstance* u3 = b.Place("U3", "CHIP", CPoint(300000, 0));
    CPadStyle* big = d.AddPadStyle("Big", PadRound, 25400, 0, 0, 0, 8890, 0, true, 0, 0, 0, false);
    CPadStyle* small = d.AddPadStyle("Small", PadRound, 12700, 0, 0, 0, 8890, 0, true, 0, 0, 0, false);
    u1->GetSymbolInstance(0)->FindPad(1)->SetStyle(big);
    u2->GetSymbolInstance(0)->FindPad(1)->SetStyle(small);
    u3->GetSymbolInstance(0)->FindPad(1)->SetStyle(big);

    const std::string text = Write(d);
    EXPECT_EQ(LinesOf(text, "SHAPES", "SHAPE"),
              (std::vector<std::string>{"SHAPE DIP2", "SHAPE DIP2_ALT_U1", "SHAPE DIP2_ALT_U2"}));
    // The alternative shape shows the pad that made it one.
    const auto pins = LinesOf(text, "SHAPES", "PIN");
    // Three shapes with two pins each, in shape order: index 2 is pin 1 of U1's variant and index
    // 4 is pin 1 of U2's.
    ASSERT_EQ(pins.size(), 6u);
    EXPECT_EQ(pins[2].rfind("PIN 1 PS_Big_", 0), 0u) << pins[2];
    EXPECT_NE(pins[4].find("PS_Small_"), std::string::npos);
}

// With SubstPartName the value names the device, quoted once with "_1" inside the quotes.
TEST(DevicesSectionTest, SubstitutedNamesStayUniqueAndQuoted) {
    // Both resistors take the value "10 k", so the second gets the suffix, and its DEVICE and PART
    // lines must agree on it. CAP has no Value attribute and keeps its part name. It alone has a
    // description, so it alone gets a DESC line.
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    b.RowSymbol("R0805", 2, 20000);
    b.Part("RES_A", "R0805")->AddAttribute("Value", "10 k");
    b.Part("RES_B", "R0805")->AddAttribute("Value", "10 k");
    CComponent* c = b.Part("CAP", "R0805");
    c->SetDescription("ceramic \"X7R\"");
    const std::string text = Write(d, [](sarnex::GencadSettings& s) {
        s.SubstPartName = 1;
        s.SubstPartNameAttributeName = "Value";
    });
    EXPECT_EQ(Section(text, "DEVICES"),
              (std::vector<std::string>{"DEVICE \"10 k\"", "PART \"10 k\"", "DEVICE \"10 k_1\"", "PART \"10 k_1\"",
                                        "DEVICE CAP", "PART CAP", "DESC \"ceramic \\\"X7R\\\"\""}));
}

// Each free pad gets its own device and shape, but both shapes share one padstack because style
// and layers are equal. The pin sits at 0.000 0.000 in both: the position is relative to the
// shape, so the board positions 1000 and 2000 do not show here.
TEST(DevicesSectionTest, FreePadsAreDevicesAndShapesNumberedInOrder) {
    DesignBuilder b = DesignBuilder::Pcb();
    b.Design().AddPad(b.m_pPadStyle, CPoint(1000, 0), b.AllLayers());
    b.Design().AddPad(b.m_pPadStyle, CPoint(2000, 0), b.AllLayers());
    const std::string text = Write(b.Design());
    EXPECT_EQ(LinesOf(text, "DEVICES", "DEVICE"), (std::vector<std::string>{"DEVICE $$PAD_1", "DEVICE $$PAD_2"}));
    EXPECT_EQ(LinesOf(text, "SHAPES", "PIN"), (std::vector<std::string>{"PIN 1 PS_Round60_1_ALL 0.000 0.000 TOP 0 0",
                                                                         "PIN 1 PS_Round60_1_ALL 0.000 0.000 TOP 0 0"}));
}

}  // namespace
