// $COMPONENTS to $POWERPINS on small boards made here: placement, mirrored
// parts, attributes, signals and their nodes, track widths, vias, copper
// and test pins.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gencad_test_support.h"
#include "testing/design_builder.h"
#include "testing/shapes.h"

namespace {

using gencadtest::LinesOf;
using gencadtest::Section;
using gencadtest::Write;
using host::testing::DesignBuilder;
using Lines = std::vector<std::string>;

// Two resistors on a 2-pad footprint: R1 placed as it is, "R 2" mirrored and
// turned back by a quarter (written as 270 degrees).
DesignBuilder TwoResistors() {
    DesignBuilder b = DesignBuilder::Pcb();
    b.RowSymbol("R0805", 2, 20000);
    b.Part("RES", "R0805");
    // Coordinates are in units of 1/10000 of what the file prints, so 100000 is written as 10.000
    // and 50000 as 5.000. Every expected number below rests on this scale.
    b.Place("R1", "RES", CPoint(100000, 50000));
    // Angles are in thousandths of a degree: -90000 is -90, which comes out as 270. The space in
    // the name is deliberate, since it makes the writer quote the name wherever it appears.
    b.Place("R 2", "RES", CPoint(200000, 50000), CAngle(-90000), true);
    return b;
}

TEST(ComponentsSectionTest, PlacementMirrorAndRotation) {
    DesignBuilder b = TwoResistors();
    const Lines components = Section(Write(b.Design()), "COMPONENTS");
    // Section gives the whole section, so this also fails on an extra line or a changed order. The
    // unmirrored part ends its SHAPE line with "0 0", the mirrored one with "MIRRORY FLIP" and
    // moves to LAYER BOTTOM.
    const Lines expected = {
        "COMPONENT R1", "DEVICE RES", "PLACE 10.000 5.000", "ROTATION 0", "LAYER TOP", "SHAPE R0805 0 0",
        "COMPONENT \"R 2\"", "DEVICE RES", "PLACE 20.000 5.000", "ROTATION 270", "LAYER BOTTOM",
        "SHAPE R0805 MIRRORY FLIP",
    };
    EXPECT_EQ(components, expected);
}

TEST(ComponentsSectionTest, AttributesOnlyWhenAskedAndInstanceWins) {
    DesignBuilder b = TwoResistors();
    CDesign& d = b.Design();
    // Height is set on the symbol alone, so both parts inherit it. Value is set on symbol, part
    // and R1, which shows the precedence: R1 takes its own, "R 2" falls back to the part's, and
    // the symbol's loses in both.
    d.FindSymbol("R0805")->AddAttribute("Height", "1 mm");
    d.FindSymbol("R0805")->AddAttribute("Value", "symbol");
    d.FindComponent("RES", "")->AddAttribute("Value", "part");
    d.FindComponentInstance("R1")->AddAttribute("Value", "4k7 \"A\"");
    // A nameless attribute is passed over; it does not end the list.
    d.FindComponentInstance("R1")->AddAttribute("", "lost?");
    EXPECT_TRUE(LinesOf(Write(d), "COMPONENTS", "ATTRIBUTE").empty());

    const std::string text = Write(d, [](sarnex::GencadSettings& s) { s.IncludeCompAttributes = 1; });
    const Lines attributes = LinesOf(text, "COMPONENTS", "ATTRIBUTE");
    // The first pair belongs to R1, the second to "R 2". Quotes inside a value are escaped with a
    // backslash.
    const Lines expected = {
        "ATTRIBUTE COMPATTR \"Height\" \"1 mm\"", "ATTRIBUTE COMPATTR \"Value\" \"4k7 \\\"A\\\"\"",
        "ATTRIBUTE COMPATTR \"Height\" \"1 mm\"", "ATTRIBUTE COMPATTR \"Value\" \"part\"",
    };
    EXPECT_EQ(attributes, expected);
}

// Nodes name the pins of the component's shape; a part that is not placed has no component to name.
TEST(SignalsSectionTest, NodesNameShapePinsOfPlacedParts) {
    DesignBuilder b = TwoResistors();
    b.Place("R3", "RES", CPoint(0, 0));
    // R3 stays in the net's pin list, so VCC net has three pins in the design but only two NODE
    // lines.
    b.Design().FindComponentInstance("R3")->SetPlaced(false);
    b.Net("VCC net", {{"R1", 1}, {"R 2", 2}, {"R3", 1}});
    b.Net("GND", {{"R1", 2}});
    b.Design().AddNet("EMPTY");
    const std::string text = Write(b.Design());
    // The net EMPTY has no pins and gets no SIGNAL line.
    const Lines expected = {"SIGNAL \"VCC net\"", "NODE R1 1", "NODE \"R 2\" 2", "SIGNAL GND", "NODE R1 2"};
    EXPECT_EQ(Section(text, "SIGNALS"), expected);
    // Both placed resistors share one shape, so its two pins are written once, not once per
    // component.
    EXPECT_EQ(LinesOf(text, "SHAPES", "PIN").size(), 2u);
}

TEST(RoutesSectionTest, WidthAnnouncedOnceAndAgainOnChange) {
    DesignBuilder b = TwoResistors();
    CDesign& d = b.Design();
    // The track below hangs on a connection of the net, and FirstConnection is dereferenced
    // unchecked, so the net needs its two pins.
    CNet* net = b.Net("N1", {{"R1", 1}, {"R1", 2}});
    CTrackStyle* wide = d.AddTrackStyle("T20", 5080);
    CTrack track;
    track.Start(CPoint(100000, 50000));
    track.InsertSegmentAfterEnd(CPoint(105000, 50000), CAngle(), true, b.m_pTrackStyle);
    track.InsertSegmentAfterEnd(CPoint(110000, 55000), CAngle(90000), true, b.m_pTrackStyle);
    // This arc turns the other way from the one before it (false instead of true). ARC lines give
    // start, end and centre and run counterclockwise with y up, so its ends are expected swapped:
    // from 11.500 back to 11.000.
    track.InsertSegmentAfterEnd(CPoint(115000, 55000), CAngle(90000), false, wide);
    track.InsertSegmentAfterEnd(CPoint(120000, 50000), CAngle(), true, b.m_pTrackStyle);
    track.SetLayer(b.Layer("Bottom"));
    POSITION pos = nullptr;
    net->FirstConnection(pos)->SetTrack(track);

    const std::string text = Write(d);
    // A TRACK line appears only where the width differs from the segment before: the first line
    // and arc share TS0254, the wide arc switches to TS0508, and the last line must switch back.
    // The name holds the width in thousandths: 5080 is 0.508, hence TS0508.
    const Lines expected = {
        "ROUTE N1",
        "LAYER BOTTOM",
        "TRACK TS0254",
        "LINE  10.000 5.000 10.500 5.000",
        "ARC 10.500 5.000 11.000 5.500 10.500 5.500",
        "TRACK TS0508",
        "ARC 11.500 5.500 11.000 5.500 11.250 5.250",
        "TRACK TS0254",
        "LINE  11.500 5.500 12.000 5.000",
    };
    EXPECT_EQ(Section(text, "ROUTES"), expected);
    // Three width changes in the route still give just two definitions.
    EXPECT_EQ(Section(text, "TRACKS"), (Lines{"TRACK TS0254 0.254", "TRACK TS0508 0.508"}));
}

// Vias are counted over the whole file; their layer is the span's layer set when it has no GenCAD name.
TEST(RoutesSectionTest, ViasCountedAcrossNets) {
    DesignBuilder b = DesignBuilder::Pcb(2);
    CDesign& d = b.Design();
    CLayerSpan* through = d.AddThroughHoleSpan();
    CLayerSpan* blind = d.AddLayerSpan("Blind 1", b.Layer("Top"), b.Layer("Inner1"));
    CVia v1(b.m_pPadStyle, CPoint(1000, 0), through);
    CVia v2(b.m_pPadStyle, CPoint(2000, 0), blind);
    d.AddNet("A")->AddNode(&v1);
    d.AddNet("B")->AddNode(&v2);
    const std::string text = Write(d);
    // The second via is the first of its own net, yet it is VIA2. The through span is written as
    // ALL, while the blind span goes by its quoted name.
    EXPECT_EQ(LinesOf(text, "ROUTES", "VIA"), (Lines{"VIA PS_Round60_1_ALL 0.100 0.000 ALL -2 VIA1",
                                                     "VIA PS_Round60_2_ALL 0.200 0.000 \"Blind 1\" -2 VIA2"}));
    // Only the blind span needs a layer set. The design's Inner1 is written as INNER2.
    EXPECT_EQ(Section(text, "LAYERS"), (Lines{"LAYERSET \"Blind 1\"", "LAYER TOP", "LAYER INNER2"}));
}

// A track whose segments and track have no style is written with width 0,
// and $TRACKS defines that width too.
TEST(TracksSectionTest, WidthsUsedByRoutesAreDefined) {
    DesignBuilder b = TwoResistors();
    CNet* net = b.Net("N1", {{"R1", 1}, {"R1", 2}});
    CTrack bare;
    bare.Start(CPoint(100000, 50000));
    bare.InsertSegmentAfterEnd(CPoint(120000, 50000));
    bare.SetLayer(b.Layer("Top"));
    POSITION pos = nullptr;
    net->FirstConnection(pos)->SetTrack(bare);
    const std::string text = Write(b.Design());
    EXPECT_EQ(LinesOf(text, "ROUTES", "TRACK"), (Lines{"TRACK TS0000"}));
    // Just the width in use is listed: the builder's own 0.254 track style is not used here and
    // gets no line.
    EXPECT_EQ(Section(text, "TRACKS"), (Lines{"TRACK TS0000 0.000"}));
}

TEST(LayersSectionTest, SpanWithoutExportableLayerKeepsItsLayerSet) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    d.AddLayerSpan("Nothing", b.AllLayers(), b.AllLayers());
    // The set is written even with no LAYER line under it, so its name stays defined.
    EXPECT_EQ(Section(Write(d), "LAYERS"), (Lines{"LAYERSET Nothing"}));
}

// Copper of a net stays in its route; unconnected copper is routed under
// its own name after the nets, and that name is declared as a signal.
TEST(RoutesSectionTest, CopperWhenAsked) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    CNet* plane = d.AddNet("GND");
    CLineStyle* line = d.AddLineStyle("L5", 1270);
    CFreeCopper* netted = d.AddCopper();
    netted->SetShape(host::testing::Rectangle(0, 0, 10000, 10000));
    netted->SetLayer(b.Layer("Bottom"));
    netted->SetNet(plane);
    netted->SetFilled(true);
    netted->SetStyle(line);
    CFreeCopper* loose = d.AddCopper();
    CShape ring = host::testing::Rectangle(0, 0, 40000, 40000);
    ring.AddCutout(host::testing::Rectangle(10000, 10000, 30000, 30000));
    loose->SetShape(ring);
    loose->SetLayer(b.Layer("Top"));
    loose->SetStyle(line);

    // Without the option no copper is written, but the net keeps its ROUTE line even when nothing
    // follows it.
    EXPECT_EQ(Section(Write(d), "ROUTES"), (Lines{"ROUTE GND"}));

    const std::string text = Write(d, [](sarnex::GencadSettings& s) { s.IncludeCopper = 1; });
    const Lines routes = Section(text, "ROUTES");
    // Stops the test here if the section is short, as the next check takes an iterator six lines
    // in.
    ASSERT_GE(routes.size(), 10u);
    // The width comes from the copper's line style: 1270 is 0.127, hence TS0127. The net's copper
    // takes number 1, so the loose ring starts at COPPER_2.
    EXPECT_EQ(Lines(routes.begin(), routes.begin() + 6),
              (Lines{"ROUTE GND", "TRACK TS0127", "LAYER BOTTOM", "PLANE COPPER_1", "FILLED YES",
                     "LINE  0.000 0.000 1.000 0.000"}));
    const Lines loneRoutes = LinesOf(text, "ROUTES", "ROUTE");
    ASSERT_GE(loneRoutes.size(), 3u) << "the ring breaks into at least two outlines";
    EXPECT_EQ(loneRoutes[1], "ROUTE COPPER_2");
    // The net's copper is filled, so this line can only come from the ring, which was never set
    // filled.
    EXPECT_TRUE(std::find(routes.begin(), routes.end(), "FILLED 0") != routes.end());
    const Lines signals = LinesOf(text, "SIGNALS", "SIGNAL");
    EXPECT_EQ(signals.size(), loneRoutes.size());
    EXPECT_EQ(signals[1], "SIGNAL COPPER_2");
}

// Test pins: a test-land via on the through span, one between inner
// layers (no pin, no number used), and a free test-land pad with no net.
TEST(TestPinsSectionTest, SidesNumbersAndSignals) {
    DesignBuilder b = DesignBuilder::Pcb(2);
    CDesign& d = b.Design();
    CLayerSpan* through = d.AddThroughHoleSpan();
    CLayerSpan* buried = d.AddLayerSpan("Buried", b.Layer("Inner1"), b.Layer("Inner2"));
    CLayerSpan* lower = d.AddLayerSpan("Lower", b.Layer("Bottom"), b.Layer("Inner2"));
    CVia inner(b.m_pPadStyle, CPoint(1000, 0), buried);
    // This via is the net's first node, yet TP1 goes to the next one: a skipped via must not use
    // up a number.
    inner.SetTestland(true);
    CVia both(b.m_pPadStyle, CPoint(2000, 0), through);
    both.SetTestland(true);
    CVia under(b.m_pPadStyle, CPoint(3000, 0), lower);
    under.SetTestland(true);
    CNet* net = d.AddNet("SIG A");
    net->AddNode(&inner);
    net->AddNode(&both);
    net->AddNode(&under);
    d.AddPad(b.m_pPadStyle, CPoint(5000, 5000), b.Layer("Bottom"))->SetTestland(true);
    // This pad is no test land, so it must add no line.
    d.AddPad(b.m_pPadStyle, CPoint(6000, 5000), b.Layer("Top"));

    // The through via reaches both sides but gets one pin, on TOP. The pad without a net is named
    // after its pin number, $$_3 for TP3, not after a separate count of pads without nets.
    const Lines expected = {
        "TESTPIN TP1 0.200 0.000 \"SIG A\" -1 -1 1.524 TOP",
        "TESTPIN TP2 0.300 0.000 \"SIG A\" -1 -1 1.524 BOTTOM",
        "TESTPIN TP3 0.500 0.500 $$_3 -1 -1 1.524 BOTTOM",
    };
    EXPECT_EQ(Section(Write(d), "TESTPINS"), expected);
}

TEST(TestPinsSectionTest, FirstFreeTestLandWithoutNet) {
    DesignBuilder b = DesignBuilder::Pcb();
    b.Design().AddPad(b.m_pPadStyle, CPoint(0, 0), b.Layer("Top"))->SetTestland(true);
    EXPECT_EQ(Section(Write(b.Design()), "TESTPINS"), (Lines{"TESTPIN TP1 0.000 0.000 $$_1 -1 -1 1.524 TOP"}));
}

}  // namespace
