// Golden files: the whole text written for three small boards, so that any
// change of form, order, name or number shows; each also passes the
// structural check. The boards are built below; the files are in golden/.
#include <gtest/gtest.h>

#include "gencad_check.h"
#include "gencad_test_support.h"
#include "testing/design_builder.h"
#include "testing/shapes.h"

namespace {

using host::testing::DesignBuilder;
using host::testing::Rectangle;

// Through-hole parts on two layers: a DIP footprint with silkscreen, a
// solder-mask layer that grows the pads, a bottom-layer exception of the
// pad style, tracks with arcs and width changes, a through via, a board
// outline with a named cutout, and names holding blanks and quotes.
void BuildThroughHole(DesignBuilder& b) {
    CDesign& d = b.Design();
    d.SetDesignName("Through \"hole\" demo");
    d.SetOrigin(CPoint(-10000, -10000));
    CLayerType* mask = d.AddLayerType("Mask", UsageDocumentation);
    mask->SetExpansion(1000);
    d.AddLayer("Top Mask", mask, UsageDocumentation, SideTop);
    b.m_pPadStyle->SetException(b.Layer("Bottom"), CPadException{PadOctagon, 17780, 0, 0, 0});

    CShape outline = Rectangle(-10000, -10000, 500000, 300000);
    outline.AddCutout(Rectangle(400000, 200000, 450000, 250000));
    CBoard* board = d.AddBoard();
    board->SetShape(outline);
    board->SetStyle(d.AddLineStyle("Edge", 2540));

    CSymbol* dip = b.RowSymbol("DIP 4", 4, 25400);
    CFreeCopper* silk = dip->AddCopper();
    silk->SetShape(Rectangle(-10000, -15000, 86200, 15000));
    silk->SetLayer(b.Layer("Top Silk"));
    b.Part("NE555", "DIP 4")->SetDescription("timer \"classic\"");
    b.Place("U 1", "NE555", CPoint(100000, 100000));
    b.Place("U2", "NE555", CPoint(100000, 200000), CAngle(90000));

    CNet* clk = b.Net("CLK \"A\"", {{"U 1", 1}, {"U2", 4}});
    b.Net("GND", {{"U 1", 2}, {"U2", 2}});
    CPadStyle* viaStyle = d.AddPadStyle("Via 24", PadRound, 6096, 0, 0, 0, 3048, 0, true, 0, 0, 0, false);
    CLayerSpan* through = d.AddThroughHoleSpan();
    CVia localVia(viaStyle, CPoint(200000, 150000), through);
    CNode* via = clk->AddNode(&localVia);
    CNode* u1 = b.NodeOf({"U 1", 1});
    CNode* u2 = b.NodeOf({"U2", 4});
    POSITION pos = nullptr;
    clk->DeleteConnection(clk->FirstConnection(pos));
    CTrackStyle* wide = d.AddTrackStyle("T20", 5080);
    CTrack first;
    first.Start(u1->GetPosition());
    first.InsertSegmentAfterEnd(CPoint(150000, 100000), CAngle(), true, b.m_pTrackStyle);
    first.InsertSegmentAfterEnd(CPoint(200000, 150000), CAngle(90000), true, wide);
    first.SetLayer(b.Layer("Top"));
    clk->AddConnection(u1, via, &first);
    CTrack second;
    second.Start(CPoint(200000, 150000));
    second.InsertSegmentAfterEnd(u2->GetPosition(), CAngle(45000), false, b.m_pTrackStyle);
    second.SetLayer(b.Layer("Bottom"));
    clk->AddConnection(via, u2, &second);
}

// Surface parts on both sides: an SMD footprint on the top pads layer, one
// instance mirrored to the bottom, one with a private pad style (an
// alternative shape), a paste layer whose type keeps instance pads off,
// test lands on a pad, a via and a free pad without net, attributes and
// device names from a value attribute.
void BuildSurface(DesignBuilder& b) {
    CDesign& d = b.Design();
    d.SetDesignName("SMD");
    CLayer* topPads = d.FindLayer(3, SideTop, UsageCopper, nullptr);
    CLayerType* paste = d.AddLayerType("Paste", UsageDocumentation);
    paste->SetSurfacePadInstancesEnabled(false);
    d.AddLayer("Top Paste", paste, UsageDocumentation, SideTop);
    CPadStyle* smd = d.AddPadStyle("SMD 40x60", PadRectangle, 10160, 15240, 0, 0, 0, 0, false, 0, 0, 0, false);
    CSymbol* chip = d.AddSymbol("C0603");
    chip->AddPad(smd, CPoint(-7620, 0), topPads);
    chip->AddPad(smd, CPoint(7620, 0), topPads)->SetRotation(CAngle(180000));
    chip->SetOrigin(CPoint(0, 0));
    CComponent* cap = b.Part("CAP", "C0603");
    cap->AddAttribute("Value", "100n");
    cap->AddAttribute("Tolerance", "10%");
    CComponent* res = b.Part("RES", "C0603");
    res->AddAttribute("Value", "100n");
    b.Place("C1", "CAP", CPoint(50000, 50000));
    b.Place("C2", "CAP", CPoint(80000, 50000), CAngle(0), true);
    CComponentInstance* r1 = b.Place("R1", "RES", CPoint(110000, 50000), CAngle(45000));
    r1->AddAttribute("Value", "47k");
    CPadStyle* own = d.AddPadStyle("", PadFinger, 8000, 20000, 0, 0, 0, 0, false, 0, 0, 0, false);
    r1->GetSymbolInstance(0)->FindPad(2)->SetStyle(own);
    r1->GetSymbolInstance(0)->FindPad(1)->SetTestland(true);

    CNet* net = b.Net("VDD", {{"C1", 1}, {"C2", 1}, {"R1", 1}});
    b.Net("OUT 1", {{"C1", 2}, {"R1", 2}});
    CVia via(b.m_pPadStyle, CPoint(60000, 70000), d.AddThroughHoleSpan());
    via.SetTestland(true);
    net->AddNode(&via);
    d.AddPad(smd, CPoint(20000, 20000), topPads)->SetTestland(true);
}

// Four layers with an inner power plane, a blind via on its own span,
// copper of a net (filled) and unconnected copper with a hole, written
// with copper in thou.
void BuildPlanes(DesignBuilder& b) {
    CDesign& d = b.Design();
    d.SetDesignName("Planes");
    b.Layer("Inner2")->SetPowerPlane(true);
    d.AddBoard()->SetShape(Rectangle(0, 0, 254000, 254000));
    b.RowSymbol("HDR2", 2, 25400);
    b.Part("HEADER", "HDR2");
    b.Place("J1", "HEADER", CPoint(50800, 50800));
    CNet* gnd = b.Net("GND", {{"J1", 1}});
    CLayerSpan* blind = d.AddLayerSpan("Top-Inner1", b.Layer("Top"), b.Layer("Inner1"));
    CPadStyle* micro = d.AddPadStyle("Micro", PadRound, 2540, 0, 0, 0, 1270, 0, true, 0, 0, 0, false);
    CVia via(micro, CPoint(101600, 50800), blind);
    gnd->AddNode(&via);
    CLineStyle* line = d.AddLineStyle("Pour", 254);
    CFreeCopper* pour = d.AddCopper();
    pour->SetShape(Rectangle(0, 0, 254000, 127000));
    pour->SetLayer(b.Layer("Bottom"));
    pour->SetNet(gnd);
    pour->SetFilled(true);
    pour->SetStyle(line);
    CFreeCopper* loose = d.AddCopper();
    CShape frame = Rectangle(0, 150000, 100000, 250000);
    frame.AddCutout(Rectangle(25000, 175000, 75000, 225000));
    loose->SetShape(frame);
    loose->SetLayer(b.Layer("Top"));
    loose->SetStyle(line);
    d.AddNet("NC");
}

TEST(GencadGoldenTest, ThroughHoleBoard) {
    DesignBuilder b = DesignBuilder::Pcb();
    BuildThroughHole(b);
    gencadtest::ExpectGolden("through_hole.cad", gencadtest::Write(b.Design()));
}

TEST(GencadGoldenTest, SurfaceBoardWithTestPinsAndAttributes) {
    DesignBuilder b = DesignBuilder::Pcb();
    BuildSurface(b);
    gencadtest::ExpectGolden("surface.cad", gencadtest::Write(b.Design(), [](sarnex::GencadSettings& s) {
                                 s.IncludeCompAttributes = 1;
                                 s.SubstPartName = 1;
                                 s.SubstPartNameAttributeName = "Value";
                                 s.UnitsPrecision = 4;
                             }));
}

TEST(GencadGoldenTest, PlanesWithCopperInThou) {
    DesignBuilder b = DesignBuilder::Pcb(2);
    BuildPlanes(b);
    gencadtest::ExpectGolden("planes.cad", gencadtest::Write(b.Design(), [](sarnex::GencadSettings& s) {
                                 s.IncludeCopper = 1;
                                 s.UnitsType = UnitsThou;
                                 s.UnitsPrecision = 1;
                             }));
}

// The check itself finds the faults it is there for: each case spoils a
// sound file in one way.
TEST(GencadCheckTest, FindsEachKindOfFault) {
    DesignBuilder b = DesignBuilder::Pcb();
    BuildThroughHole(b);
    const std::string sound = gencadtest::Write(b.Design());
    ASSERT_TRUE(gencadtest::CheckGencad(sound).empty());
    struct Case {
        const char* what;
        const char* from;
        const char* to;
    } cases[] = {
        {"missing section", "$ARTWORKS\n$ENDARTWORKS\n", ""},
        {"open quote", "DRAWING \"Through", "DRAWING \"\"Through"},
        {"undefined padstack", "PIN 1 PS_Round60_1_ALL", "PIN 1 PS_Round60_9_ALL"},
        {"undefined pad", "PAD PSH_1_", "PAD PSH_7_"},
        {"node of no pin", "NODE U2 4", "NODE U2 9"},
        {"route of no signal", "ROUTE GND", "ROUTE VSS"},
        {"undefined track", "TRACK TS0508\n", "TRACK TS0999\n"},
        {"unknown layer", "LAYER BOTTOM", "LAYER BACK"},
        {"text outside", "$ENDMECH\n", "$ENDMECH\nstray\n"},
        {"unquoted blank", "COMPONENT \"U 1\"", "COMPONENT U 1"},
        {"quote taken as escaped", "COMPONENT \"U 1\"", "COMPONENT \"U 1\\\""},
        {"raw UTF-8", "COMPONENT \"U 1\"", "COMPONENT \"U\xc3\xa9 1\""},
        {"two signals of one name", "SIGNAL GND", "SIGNAL \"CLK \\\"A\\\"\""},
        {"empty signal name", "SIGNAL GND", "SIGNAL \"\""},
    };
    for (const Case& c : cases) {
        std::string spoiled = sound;
        const std::size_t at = spoiled.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.what;
        spoiled.replace(at, std::string(c.from).size(), c.to);
        EXPECT_FALSE(gencadtest::CheckGencad(spoiled).empty()) << c.what;
    }
}

}  // namespace
