/*
 * Fills a design with one fixed board that has layers, nets, outlines, areas, copper, text, vias,
 * a net class and spacings, so that an export has something to write for each. Layers, nets and
 * styles come first because later items are given pointers to them. Nothing is returned: the
 * result is the changed design, which the callers here pass in newly made.
 */
#include "fixture_board.h"

#include "design/design.h"
#include "dsn_test_support.h"

namespace dsntest {

namespace {

// The design creates the area and this helper fills it in. A null net stands for an area without
// one.
CArea* AddArea(CDesign& design, const CShape& outline, CLayer* layer, int kind, int keepOut, CNet* net,
               CLineStyle* style) {
    CArea* area = design.AddArea();
    area->SetShape(outline);
    area->SetLayer(layer);
    area->SetKind(kind);
    area->SetKeepOut(keepOut);
    area->SetNet(net);
    area->SetStyle(style);
    return area;
}

CPadStyleValues PadValues(int shape, int size, int drill) {
    // Fields not set here keep what the constructor of CPadStyleValues gives them.
    CPadStyleValues values;
    values.shape = shape;
    values.size = size;
    values.drill = drill;
    return values;
}

}  // namespace

void BuildFixtureBoard(CPcbDesign& design) {
    design.SetDesignName("Fixture Board");
    design.SetUnits(UnitsThou);
    // An origin away from (0, 0) makes a mix-up of absolute coordinates and those relative to the
    // origin show in the output.
    design.SetOrigin(CPoint(10000, 20000));

    CLayer* top = design.AddLayer("Top", nullptr, UsageElectrical, SideTop);
    top->SetBias(BiasHorizontal);
    CLayer* inner = design.AddLayer("Inner 1", nullptr, UsageElectrical, SideInner);
    CLayer* bottom = design.AddLayer("Bottom", nullptr, UsageElectrical, SideBottom);
    bottom->SetBias(BiasVertical);
    design.AddLayer("Silk", nullptr, UsageDocumentation, SideTop);
    // This layer is looked up, not added, so the design must already hold it under this name.
    CLayer* allLayers = design.FindLayer("All Layers");

    CNet* gnd = design.AddNet("GND");
    CNet* vcc = design.AddNet("VCC");
    CNet* signal = design.AddNet("SIG(1)");
    inner->SetNet(gnd);

    CLineStyle* outline = design.AddLineStyle("Outline", 2540);
    CLineStyle* thin = design.AddLineStyle("Thin", 254);

    CBoard* board = design.AddBoard();
    CShape boardShape = RoundedRectangle(0, 0, 1000000, 800000, 30000);
    // The cutout has to be in the shape before SetShape is called with it.
    boardShape.AddCutout(Rectangle(400000, 300000, 500000, 400000));
    board->SetShape(boardShape);
    board->SetStyle(outline);
    CBoard* beside = design.AddBoard();
    // Starts at x 1200000, 200000 beyond the right edge of the first board, so the two outlines do
    // not touch.
    beside->SetShape(Rectangle(1200000, 0, 1500000, 300000));
    beside->SetStyle(thin);

    // The keep-out flags combine by bits: this area bars wires and vias, the next one vias alone.
    // The template area after them has no flag but carries a net.
    AddArea(design, Rectangle(100000, 100000, 200000, 150000), top, AreaPlain, KeepOutWires | KeepOutVias, nullptr,
            thin);
    AddArea(design, Rectangle(100000, 600000, 200000, 650000), bottom, AreaPlain, KeepOutVias, nullptr, thin);
    AddArea(design, Rectangle(600000, 100000, 900000, 300000), top, AreaTemplate, 0, vcc, thin);
    // Runs 20000 inside each side of the first board. Its corner (980000, 780000) is about 14142
    // from the arc's centre (970000, 770000), well within the radius of 30000.
    AddArea(design, Rectangle(20000, 20000, 980000, 780000), allLayers, AreaPlain, KeepOutBoundary, nullptr, thin);

    CFreeCopper* copper = design.AddCopper();
    copper->SetShape(Rectangle(700000, 600000, 750000, 650000));
    copper->SetLayer(bottom);
    copper->SetFilled(true);
    copper->SetStyle(thin);
    CFreeText text("X", CPoint(300000, 700000), design.GetDefaults()->GetTextStyle());
    text.SetLayer(top);
    design.AddText(text);

    CPadStyle* viaStyle = design.AddPadStyle("", PadValues(PadRound, 6000, 3000));
    CVia first(viaStyle, CPoint(300000, 400000));
    // Both vias share one pad style and go to the same net, 20000 apart.
    CVia second(viaStyle, CPoint(320000, 400000));
    signal->AddNode(&first);
    signal->AddNode(&second);
    CTrackStyle* minimum = design.AddTrackStyle("Narrow", 3810);
    CPadStyle* classVia = design.AddPadStyle("", PadValues(PadSquare, 8000, 4000));
    // The track style and via style must exist before the class that takes them. Only VCC is put
    // in this class, so the board has nets both with and without it.
    CNetClass* power = design.AddNetClass("Power", 0, nullptr, minimum, classVia);
    vcc->SetNetClass(power);

    CDesignSpacings* spacings = design.GetDesignSpacings();
    // The four pairs have different values, so a spacing written for the wrong pair can be told by
    // its number.
    spacings->SetSpacing(CSpacings::SpacingTrack, CSpacings::SpacingBoard, 2540);
    spacings->SetSpacing(CSpacings::SpacingTrack, CSpacings::SpacingTrack, 2032);
    spacings->SetSpacing(CSpacings::SpacingVia, CSpacings::SpacingTrack, 1778);
    spacings->SetSpacing(CSpacings::SpacingPad, CSpacings::SpacingPad, 1524);
    design.GetRoutingParameters()->SetValue(CRoutingParameters::TrackGrid, 2540);
    design.GetRoutingParameters()->SetValue(CRoutingParameters::ViaGrid, 2);
}

}  // namespace dsntest
