/*
 * Builds the boards, in memory only, that the board-file tests turn into text. SmallBoard is made
 * of free items: pads, a via, tracks, copper and texts added straight to the design.
 * ComponentBoard goes from symbols to parts, placed components, nets and routes, where each step
 * names what the step before it made, so the order must stay. The golden tests compare the whole
 * text written from these boards, so moving, adding or reordering an item here can call for new
 * golden files.
 */
#include "board_test_support.h"

#include "design/component.h"
#include "design/graphics.h"
#include "design/instance.h"
#include "design/net.h"
#include "design/settings.h"
#include "design/style.h"
#include "design/symbol.h"

namespace morvaleport::testing {

using host::testing::DesignBuilder;
using host::testing::Pin;

void UseLayer(CDesign& design, CLayer* layer) {
    // The copper is an open line of 10 thou at the origin. Calls for several layers put their
    // lines at the same place, so they differ by layer alone.
    CFreeCopper* copper = design.AddCopper();
    copper->GetShape().Start(CPoint(0, 0));
    copper->GetShape().InsertSegmentAfterEnd(CPoint(T(10), 0));
    copper->SetLayer(layer);
}

DesignBuilder SmallBoard() {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    CLayer* top = b.Layer("Top");
    CLayer* bottom = b.Layer("Bottom");
    CPadStyle* via = d.AddPadStyle("Via24", PadRound, T(24), 0, 0, 0, T(12), 0, true, 0, 0, 0, false);
    CPadStyle* otherVia = d.AddPadStyle("Via40", PadSquare, T(40), 0, 0, 0, T(20), 0, true, 0, 0, 0, false);
    // The default is the round 24 thou style, while the net below uses the square 40 thou one. The
    // board thus holds a via style that is the default and one that is not.
    d.GetDefaults()->SetViaStyle(via);
    CPadStyle* rect = d.AddPadStyle("Rect", PadRectangle, T(30), T(60), 0, 0, 0, 0, false, 0, 0, 0, false);

    CFreePad* pad1 = d.AddPad(b.m_pPadStyle, CPoint(T(100), T(100)), b.AllLayers());
    CFreePad* pad2 = d.AddPad(rect, CPoint(T(400), T(-200)), d.FindLayer(3, SideTop, UsageCopper, nullptr));
    pad2->SetRotation(CAngle(90.0));

    // Net A: pad1 -> via (top, straight with a bend), via -> pad2 (bottom, an arc).
    CNet* net = d.AddNet("A");
    CNode* n1 = net->AddNode(pad1);
    CVia localVia(otherVia, CPoint(T(300), T(100)));
    CNode* n2 = net->AddNode(&localVia);
    CNode* n3 = net->AddNode(pad2);
    CTrack first;
    first.Start(CPoint(T(100), T(100)));
    first.InsertSegmentAfterEnd(CPoint(T(200), T(100)), CAngle(), true, b.m_pTrackStyle);
    // A step of 100 design units is 100 / 254 = 0.39 thou, so this point and the one before it
    // both round to (200, 100) in whole thou.
    first.InsertSegmentAfterEnd(CPoint(T(200), T(100)) + CPoint(100, 0), CAngle(), true, b.m_pTrackStyle);
    first.InsertSegmentAfterEnd(CPoint(T(300), T(100)), CAngle(), true, b.m_pTrackStyle);
    first.SetLayer(top);
    net->AddConnection(n1, n2, &first);
    CTrack second;
    second.Start(CPoint(T(300), T(100)));
    // A quarter turn from (300, 100) to (400, 0) has a chord of 141.4 thou, which gives a radius
    // of 100 thou.
    second.InsertSegmentAfterEnd(CPoint(T(400), T(0)), CAngle(90.0), true, b.m_pTrackStyle);
    second.InsertSegmentAfterEnd(CPoint(T(400), T(-200)), CAngle(), true, b.m_pTrackStyle);
    second.SetLayer(bottom);
    net->AddConnection(n2, n3, &second);

    // A pour on the top with a square hole, a round pour without a net, and
    // an open line of copper on the bottom.
    CFreeCopper* pour = d.AddCopper();
    CShape& outline = pour->GetShape();
    outline.Start(CPoint(T(500), T(500)));
    outline.InsertSegmentAfterEnd(CPoint(T(800), T(500)));
    outline.InsertSegmentAfterEnd(CPoint(T(800), T(700)));
    outline.InsertSegmentAfterEnd(CPoint(T(500), T(700)));
    outline.Close();
    CShape hole;
    // Three corners with legs of 50 thou, lying wholly inside the outline, which runs from 500 to
    // 800 across and from 500 to 700 up.
    hole.Start(CPoint(T(600), T(550)));
    hole.InsertSegmentAfterEnd(CPoint(T(650), T(550)));
    hole.InsertSegmentAfterEnd(CPoint(T(650), T(600)));
    hole.Close();
    outline.AddCutout(hole);
    pour->SetLayer(top);
    pour->SetNet(net);
    CFreeCopper* disc = d.AddCopper();
    disc->GetShape().Start(CPoint(T(900), T(0)));
    // Two half turns between (900, 0) and (1000, 0) make a circle of 50 thou radius about (950,
    // 0). The second ends on the start point, so no Close is called.
    disc->GetShape().InsertSegmentAfterEnd(CPoint(T(1000), T(0)), CAngle(180.0), true);
    disc->GetShape().InsertSegmentAfterEnd(CPoint(T(900), T(0)), CAngle(180.0), true);
    disc->SetLayer(bottom);
    CFreeCopper* line = d.AddCopper();
    line->GetShape().Start(CPoint(T(0), T(-300)));
    line->GetShape().InsertSegmentAfterEnd(CPoint(T(100), T(-300)));
    // The last point, (150, -250), is not the start point and Close is not called, which keeps
    // this shape a line and not an area.
    line->GetShape().InsertSegmentAfterEnd(CPoint(T(150), T(-250)), CAngle(90.0), false);
    line->SetLayer(bottom);

    CTextStyle* textStyle = d.AddTextStyle("T50", T(50), T(5));
    CFreeText text("SIM", CPoint(T(50), T(800)), textStyle);
    text.SetLayer(top);
    d.AddText(text);
    CFreeText silk("SILK", CPoint(T(50), T(900)), textStyle);
    // The same text style as the text above but on a silk layer, so the board has text both on and
    // off the copper.
    silk.SetLayer(b.Layer("Top Silk"));
    d.AddText(silk);
    return b;
}

DesignBuilder ComponentBoard() {
    DesignBuilder b = DesignBuilder::Pcb(2);
    CDesign& d = b.Design();
    b.RowSymbol("DIP2", 2, T(100));
    CPadStyle* smd = d.AddPadStyle("Smd", PadFinger, T(20), T(50), 0, 0, 0, 0, false, 0, 0, 0, false);
    CSymbol* chip = d.AddSymbol("CHIP");
    chip->AddPad(smd, CPoint(0, 0), d.FindLayer(3, SideTop, UsageCopper, nullptr));
    chip->AddPad(smd, CPoint(T(80), 0), d.FindLayer(3, SideTop, UsageCopper, nullptr));
    CFreeCopper* mark = chip->AddCopper();
    mark->GetShape().Start(CPoint(T(10), T(30)));
    mark->GetShape().InsertSegmentAfterEnd(CPoint(T(70), T(30)));
    mark->GetShape().InsertSegmentAfterEnd(CPoint(T(40), T(60)));
    mark->GetShape().Close();
    mark->SetLayer(b.Layer("Top"));
    CFreeText label("C", CPoint(T(40), T(-40)), d.AddTextStyle("T40", T(40), T(4)));
    label.SetLayer(b.Layer("Top"));
    chip->AddText(label);
    b.Part("RES", "DIP2");
    b.Part("CAP", "CHIP");
    CComponentInstance* r1 = b.Place("R1", "RES", CPoint(T(100), T(100)));
    r1->AddAttribute("Value", "10k");
    r1->AddAttribute("Tolerance", "1%");
    // The three capacitors stand at 90, 180 and 270 degrees and R1 at none, so each quarter turn
    // occurs once. C2 alone is also placed with the last argument true, which puts it on the other
    // side.
    b.Place("C1", "CAP", CPoint(T(300), T(300)), CAngle(90.0));
    b.Place("C2", "CAP", CPoint(T(500), T(300)), CAngle(180.0), true);
    b.Place("C3", "CAP", CPoint(T(700), T(300)), CAngle(270.0));
    CNet* net = b.Net("VCC", {{"R1", 2}, {"C1", 1}});
    b.Route(net, {"R1", 2}, {"C1", 1}, b.Layer("Inner1"));
    CNet* gnd = b.Net("GND", {{"C2", 1}, {"C3", 2}});
    b.Route(gnd, {"C2", 1}, {"C3", 2}, b.Layer("Bottom"));
    return b;
}

}  // namespace morvaleport::testing
