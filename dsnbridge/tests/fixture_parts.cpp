/*
 * Fills the caller's design in the order its references need: layers and line styles first, then
 * symbols with their pad styles, then placed parts, and last the nets whose nodes are pads of
 * those parts. Later steps look earlier ones up by name, such as the pad style R60 or the part U1,
 * so moving a block above what it looks up breaks the build. Tracks start and end at positions
 * read from nodes, so they follow the placement. Small helpers turn tables and short argument
 * lists into styles, copper, parts and nodes.
 */
#include "fixture_parts.h"

#include "design/design.h"
#include "dsn_test_support.h"

namespace dsntest {

namespace {

// One row of a pad style table. The lengths are in thou and become design units in AddStyle; the
// shape is a raw code that is passed on unchanged.
struct StyleSpec {
    const char* name;
    int shape;
    int size;
    int length;
    int drill;
};

// Row order is the order in which the pads are added to THALL. R60 is looked up again by name for
// DRL and for free pads, so its row has to stay.
constexpr StyleSpec kDrilledStyles[] = {
    {"R60", 0, 60, 0, 35},    {"S60", 1, 60, 0, 35},   {"RECT", 2, 80, 40, 35}, {"FING", 3, 40, 100, 25},
    {"BUL", 4, 60, 100, 35},  {"RC6", 6, 70, 50, 35},  {"RC7", 7, 50, 70, 35},  {"OCT", 9, 60, 0, 35},
};
// Every row has drill 0, as these are surface pads. TAB borrows R11 by name.
constexpr StyleSpec kSurfaceStyles[] = {
    {"R11", 11, 30, 0, 0},  {"R12", 12, 31, 0, 0},  {"FE13", 13, 20, 60, 0}, {"BE14", 14, 30, 60, 0},
    {"RE15", 15, 40, 16, 0}, {"RE16", 16, 20, 40, 0}, {"RE17", 17, 30, 30, 0}, {"R24", 24, 25, 0, 0},
};

// Converts the row to design units, so a size of 60 becomes 60 * 254 = 15240. Fields not set here
// keep the defaults of CPadStyleValues.
CPadStyle* AddStyle(CDesign& design, const StyleSpec& spec) {
    CPadStyleValues values;
    values.shape = spec.shape;
    values.size = Thou(spec.size);
    values.length = Thou(spec.length);
    values.drill = Thou(spec.drill);
    return design.AddPadStyle(spec.name, values);
}

// Copper keeps terminal 0 unless the caller names a pin; only the tab of TAB does, with 1.
CFreeCopper* AddCopper(CSymbol* symbol, const CShape& shape, CLayer* layer, CLineStyle* style, bool filled,
                       int terminal = 0) {
    CFreeCopper* copper = symbol->AddCopper();
    copper->SetShape(shape);
    copper->SetLayer(layer);
    copper->SetStyle(style);
    copper->SetFilled(filled);
    copper->SetTerminalNumber(terminal);
    return copper;
}

// Creates the component on first use, under the symbol's own name, so U2, R-1 and U9 share one
// SMDALL component. Rotation is in thousandths of a degree: 90000 is a quarter turn.
CComponentInstance* Place(CDesign& design, const char* reference, const char* symbol, const CPoint& at,
                          int rotation = 0, bool mirrored = false) {
    if (!design.FindComponent(symbol, "")) design.AddComponent(symbol, "")->SetPcbSymbol(symbol);
    CComponentInstance* instance = design.AddComponentInstance(reference, symbol, "", "", true, false, false);
    CSymbolInstance* placed = instance->GetSymbolInstance(0);
    if (mirrored) placed->Mirror(true, CPoint(-2147483647, -2147483647));
    placed->RotateBy(CAngle(rotation), CPoint(-2147483647, -2147483647));
    // The move comes last, so the part ends at the given point whatever the mirroring and turning
    // did to its position.
    placed->MoveTo(at);
    return instance;
}

// The part must have been placed before, because the lookup result is used directly. The returned
// node gives the track code its end point.
CNode* PinNode(CDesign& design, CNet* net, const char* reference, int terminal) {
    CPadInstance* pad = design.FindComponentInstance(reference)->GetSymbolInstance(0)->FindPad(terminal);
    return net->AddNode(pad);
}

}  // namespace

void BuildPartsBoard(CPcbDesign& design) {
    design.SetDesignName("Parts");
    design.SetUnits(UnitsThou);
    design.SetOrigin(CPoint(Thou(100), 0));
    CLayer* top = design.AddLayer("Top", nullptr, UsageElectrical, SideTop);
    CLayer* inner = design.AddLayer("Inner", nullptr, UsageElectrical, SideInner);
    CLayer* bottom = design.AddLayer("Bottom", nullptr, UsageElectrical, SideBottom);
    CLayer* silk = design.AddLayer("Top Silk", nullptr, UsageDocumentation, SideTop);
    // These two layers are looked up, not added, so the design has to hold them by now.
    CLayer* topPads = design.FindLayer("Top Pads");
    CLayer* allLayers = design.FindLayer("All Layers");
    CLineStyle* edge = design.AddLineStyle("Edge", Thou(10));
    CLineStyle* thin = design.AddLineStyle("Thin", Thou(5));

    CBoard* board = design.AddBoard();
    board->SetShape(Rectangle(0, 0, Thou(4000), Thou(3000)));
    board->SetStyle(edge);

    CDesignSpacings* spacings = design.GetDesignSpacings();
    // Three different values, so each pair of kinds can be told apart in what is written out.
    spacings->SetSpacing(CSpacings::SpacingTrack, CSpacings::SpacingPad, Thou(10));
    spacings->SetSpacing(CSpacings::SpacingTrack, CSpacings::SpacingBoard, Thou(6));
    spacings->SetSpacing(CSpacings::SpacingTrack, CSpacings::SpacingTrack, Thou(8));

    CSymbol* thAll = design.AddSymbol("THALL");
    // The origin lies away from (0, 0), on the first pad. Measured from it the eight pads sit at
    // 0, 150 and so on up to 1050 thou.
    thAll->SetOrigin(CPoint(Thou(1000), Thou(1000)));
    int x = 0;
    for (const StyleSpec& spec : kDrilledStyles) {
        thAll->AddPad(AddStyle(design, spec), CPoint(Thou(1000 + x), Thou(1000)), allLayers);
        x += 150;
    }
    // The pad centres run from 1000 to 2050 thou, so the outline leaves 50 thou beyond the centres
    // at either end.
    AddCopper(thAll, Rectangle(Thou(950), Thou(930), Thou(2100), Thou(1070)), silk, thin, false);
    // Filled copper between the centres of the first two pads, at 1000 and 1150 thou, with no
    // terminal given.
    AddCopper(thAll, Rectangle(Thou(1050), Thou(1050), Thou(1100), Thou(1060)), top, thin, true);

    CSymbol* smdAll = design.AddSymbol("SMDALL");
    x = 0;
    for (const StyleSpec& spec : kSurfaceStyles) {
        smdAll->AddPad(AddStyle(design, spec), CPoint(Thou(x), 0), topPads);
        x += 100;
    }

    CPadStyleValues slot;
    slot.shape = PadRectangle;
    slot.size = Thou(80);
    slot.length = Thou(50);
    slot.drill = Thou(20);
    slot.further = PadFinger;
    slot.holeSecond = Thou(30);
    slot.holeFlag = true;
    CPadStyle* slotted = design.AddPadStyle("SLOT", slot);
    CSymbol* drl = design.AddSymbol("DRL");
    drl->AddPad(slotted, CPoint(0, 0), topPads);
    // R60 exists only because the THALL loop above has added it.
    drl->AddPad(design.FindPadStyle("R60"), CPoint(Thou(200), 0), allLayers);

    CSymbol* tab = design.AddSymbol("TAB");
    CPadStyleValues square;
    square.shape = PadRectangle;
    square.size = Thou(60);
    square.length = Thou(60);
    CFreePad* tabPad = tab->AddPad(design.AddPadStyle("TABPAD", square), CPoint(0, 0), topPads);
    tabPad->SetRotation(CAngle(90000));
    // The copper starts at 20 thou, inside the pad's half width of 30, so the two overlap; the
    // last argument ties it to terminal 1.
    AddCopper(tab, Rectangle(Thou(20), Thou(-20), Thou(200), Thou(20)), top, thin, true, 1);
    tab->AddPad(design.FindPadStyle("R11"), CPoint(Thou(300), 0), topPads);

    CSymbol* priv = design.AddSymbol("PRIV");
    // The first two styles, PV1 and PV2, have equal values but stay separate objects with separate
    // owners.
    const int privateSizes[] = {40, 40, 50};
    for (int i = 0; i < 3; ++i) {
        CPadStyleValues values;
        values.size = Thou(privateSizes[i]);
        values.drill = Thou(20);
        CPadStyle* style = design.AddPadStyle(FormatString("PV%d", i + 1), values);
        // The pad needs its style to be created, and the style needs the pad as its owner, so the
        // owner can only be set after both exist.
        style->SetOwnerPad(priv->AddPad(style, CPoint(Thou(100 * i), 0), allLayers));
    }

    Place(design, "U1", "THALL", CPoint(Thou(500), Thou(500)));
    Place(design, "U2", "SMDALL", CPoint(Thou(500), Thou(1500)), 90000, true);
    Place(design, "U3", "DRL", CPoint(Thou(2000), Thou(500)), 90000, true);
    Place(design, "U4", "TAB", CPoint(Thou(2000), Thou(1500)));
    Place(design, "U5", "PRIV", CPoint(Thou(3000), Thou(500)));
    CComponentInstance* deviant = Place(design, "R-1", "SMDALL", CPoint(Thou(2500), Thou(2500)));
    CPadStyleValues own;
    own.shape = PadSquare;
    own.size = Thou(36);
    CPadStyle* ownStyle = design.AddPadStyle("OWN", own);
    // The style is set on the pad of this placed part, not on the symbol, so U2 and U9 keep R11
    // for their first pad.
    deviant->GetSymbolInstance(0)->FindPad(1)->SetStyle(ownStyle);
    Place(design, "U9", "SMDALL", CPoint(Thou(3000), Thou(2000)))->SetPlaced(false);

    // Value texts on copper: U4's name on the top layer, U1's first pin number on the bottom.
    CTextStyle* valueStyle = design.AddTextStyle("Value", Thou(40), Thou(5));
    CValuePosition* tabName =
        design.FindComponentInstance("U4")->GetSymbolInstance(0)->FindValuePosition(ValueName, true);
    tabName->SetStyle(valueStyle);
    tabName->SetLayer(top);
    tabName->SetPosition(CPoint(Thou(2000), Thou(1600)));
    // Asked of the pad and not of the symbol instance, so the text belongs to a single pin. Its y
    // of 420 is 80 thou from the 500 at which U1 is placed.
    CValuePosition* pinNumber =
        design.FindComponentInstance("U1")->GetSymbolInstance(0)->FindPad(1)->FindValuePosition(ValuePinNumber, true);
    pinNumber->SetStyle(valueStyle);
    pinNumber->SetLayer(bottom);
    pinNumber->SetPosition(CPoint(Thou(500), Thou(420)));
    pinNumber->SetRotation(CAngle(90000));

    CFreePad* turned = design.AddPad(design.FindPadStyle("R60"), CPoint(Thou(3500), Thou(2500)), allLayers);
    turned->SetRotation(CAngle(45000));
    CPadStyleValues unnamed;
    unnamed.shape = PadSquare;
    unnamed.size = Thou(40);
    CPadStyle* unnamedStyle = design.AddPadStyle("", unnamed);
    // Kept because this pad later becomes a node of SIG 1; its neighbour stays without a net.
    CFreePad* firstFree = design.AddPad(unnamedStyle, CPoint(Thou(3600), Thou(2500)), topPads);
    design.AddPad(unnamedStyle, CPoint(Thou(3700), Thou(2500)), topPads);
    design.AddPad(design.FindPadStyle("R60"), CPoint(Thou(3800), Thou(2500)), allLayers)
        ->SetOwner(design.AddDrillTable());

    CTrackStyle* t10 = design.AddTrackStyle("T10", Thou(10));
    CTrackStyle* t20 = design.AddTrackStyle("T20", Thou(20));
    CPadStyleValues viaValues;
    viaValues.size = Thou(30);
    viaValues.drill = Thou(15);
    CPadStyle* via = design.AddPadStyle("V30", viaValues);
    // The class widths, 15 and 12 thou, differ from the 10 thou track that VCC gets below, so the
    // two sources of a width cannot be confused.
    design.AddNetClass("Power", 0, design.AddTrackStyle("T15", Thou(15)), design.AddTrackStyle("T12", Thou(12)), via);
    design.AddNetClass("Empty", 0, t10, t10, nullptr);

    // A track that bends through a quarter arc.
    CNet* gnd = design.AddNet("GND");
    CNode* gndStart = PinNode(design, gnd, "U1", 1);
    CNode* gndEnd = PinNode(design, gnd, "U2", 1);
    // The turned free pad joins as a third node and gets no track here.
    gnd->AddNode(turned);
    CTrack arcTrack;
    arcTrack.SetDefaultStyle(t10);
    arcTrack.SetLayer(bottom);
    arcTrack.Start(gndStart->GetPosition());
    arcTrack.InsertSegmentAfterEnd(CPoint(Thou(500), Thou(1000)));
    // The end points differ by 100 thou in both x and y, so a 90 degree arc between them has a
    // radius of 100 thou.
    arcTrack.InsertSegmentAfterEnd(CPoint(Thou(600), Thou(1100)), CAngle(90000), false);
    arcTrack.InsertSegmentAfterEnd(gndEnd->GetPosition());
    gnd->AddConnection(gndStart, gndEnd, &arcTrack);
    CFreeCopper* pour = design.AddCopper();
    pour->SetShape(Rectangle(Thou(200), Thou(2000), Thou(400), Thou(2200)));
    pour->SetLayer(bottom);
    pour->SetStyle(thin);
    pour->SetFilled(true);
    // The copper belongs to the net directly, without a node.
    pour->SetNet(gnd);

    // Three segments, only the second fixed.
    CNet* vcc = design.AddNet("VCC");
    vcc->SetNetClass(design.FindNetClass("Power"));
    CNode* vccStart = PinNode(design, vcc, "U1", 2);
    CNode* vccEnd = PinNode(design, vcc, "U3", 2);
    PinNode(design, vcc, "U4", 1);
    CTrack mixed;
    mixed.SetDefaultStyle(t10);
    mixed.SetLayer(top);
    mixed.Start(vccStart->GetPosition());
    mixed.InsertSegmentAfterEnd(CPoint(Thou(800), Thou(300)));
    // The insert returns the new segment, so the fixed flag reaches this one alone, from (800,
    // 300) to (1800, 300) thou.
    mixed.InsertSegmentAfterEnd(CPoint(Thou(1800), Thou(300)))->SetFixed(true);
    mixed.InsertSegmentAfterEnd(vccEnd->GetPosition());
    vcc->AddConnection(vccStart, vccEnd, &mixed);

    // Two widths, extra clearance and a blank in the name.
    CNet* signal = design.AddNet("SIG 1");
    signal->SetGuardSpacing(Thou(1));
    CNode* sigStart = PinNode(design, signal, "U1", 3);
    CNode* sigEnd = PinNode(design, signal, "U5", 1);
    signal->AddNode(firstFree);
    CTrack wide;
    wide.SetDefaultStyle(t10);
    wide.SetLayer(inner);
    wide.Start(sigStart->GetPosition());
    wide.InsertSegmentAfterEnd(CPoint(Thou(900), Thou(700)));
    // The style given here overrides the track's default: the first segment is 10 thou wide and
    // this one 20. The angle and flag are spelled out only to reach that argument.
    wide.InsertSegmentAfterEnd(sigEnd->GetPosition(), CAngle(), true, t20);
    signal->AddConnection(sigStart, sigEnd, &wide);

    // A locked via on a routed connection, and the escaped reference R-1.
    CNet* n2 = design.AddNet("N2");
    CNode* n2Pad = PinNode(design, n2, "R-1", 2);
    PinNode(design, n2, "U1", 4);
    CVia lockedVia(via, CPoint(Thou(2700), Thou(2300)));
    lockedVia.SetLocked(true);
    CNode* viaNode = n2->AddNode(&lockedVia);
    // Route supplies the track here, so no CTrack is built by hand; only its layer remains to be
    // set.
    n2->AddConnection(n2Pad, viaNode)->Route(t10)->SetLayer(top);

    // A lone locked via (protected) and an unlocked one.
    CNet* pv = design.AddNet("PV");
    CVia protectedVia(via, CPoint(Thou(3200), Thou(1200)));
    protectedVia.SetLocked(true);
    pv->AddNode(&protectedVia);
    CVia looseVia(via, CPoint(Thou(3300), Thou(1200)));
    // Neither via of this net has a connection, so apart from position the lock alone tells them
    // apart.
    pv->AddNode(&looseVia);
}

}  // namespace dsntest
