// The images of the library form: one per symbol, per instance that cannot
// be placed as a turned or mirrored copy of its symbol, per free pad and per
// protected via. Each holds outlines, pins and conductors.
#include <algorithm>
#include <memory>

#include "corekit/create_shape.h"
#include "design/design.h"
#include "design_walks.h"
#include "dsnbridge/export_specctra.h"
#include "names.h"
#include "upright_instance.h"

namespace {

constexpr CAngle kQuarterTurn(90000);
// Keepouts around holes are drawn as hairline polygons.
constexpr int kKeepoutWidth = 1;

bool IsOnUsage(const CFreeCopper* item, int usage) {
    const CLayer* layer = item->GetLayer();
    return layer && layer->GetUsage() == usage;
}

CShape Circle(const CPoint& centre, int radius) {
    CShape circle;
    // The outline starts at the rightmost point and comes back to it through two half-turn arcs,
    // which closes it. With centre (0,0) and radius 10 it runs (10,0), (-10,0), (10,0).
    circle.Start(CPoint(centre.x + radius, centre.y));
    circle.InsertSegmentAfterEnd(CPoint(centre.x - radius, centre.y), CAngle(180000), true);
    circle.InsertSegmentAfterEnd(CPoint(centre.x + radius, centre.y), CAngle(180000), true);
    return circle;
}

}  // namespace

void CExportSpecctra::WritePackages() {
    POSITION pos = nullptr;
    for (CSymbol* symbol = m_pDesign->FirstSymbol(pos); symbol; symbol = m_pDesign->NextSymbol(pos))
        WritePackage(symbol);
    for (CComponentInstance* component = m_pDesign->FirstComponentInstance(pos); component;
         component = m_pDesign->NextComponentInstance(pos)) {
        POSITION instancePos = nullptr;
        CSymbolInstance* instance = component->FirstSymbolInstance(instancePos);
        // The same test decided in PrepareDeviantSymbols which instances got a name, so that pass
        // must have run first and with the same router type. Only a component's first symbol
        // instance is looked at.
        if (instance && instance->GetSymbol() && NeedDeviantSymbol(instance)) WritePackage(instance);
    }
    for (CFreePad* pad = m_pDesign->FirstPad(pos); pad; pad = m_pDesign->NextPad(pos))
        if (dsnbridge::IsRoutableFreePad(pad)) WritePackage(pad);
    dsnbridge::ForEachProtectedVia(m_pDesign, [this](CVia* via) { WritePackage(via); });
}

void CExportSpecctra::WritePackage(CSymbol* symbol) {
    OpenForm("image", true);
    Write(dsnbridge::SpecctraSymbolName(symbol), false);
    WriteSymbolOutlines(symbol);
    WriteSymbolPins(symbol);
    WriteSymbolCopper(symbol);
    CloseForm(true);
}

void CExportSpecctra::WritePackage(CSymbolInstance* instance) {
    const CString* name = FindName(m_DeviantNameWorkspace, instance);
    if (!name) return;
    // Held until the function returns, so outlines, pins and conductors are all written during its
    // lifetime. It has to be created before the first of them.
    dsnbridge::UprightInstance upright(instance);
    OpenForm("image", true);
    Write(dsnbridge::SpecctraStringName(*name), false);
    WriteSymbolOutlines(instance);
    WriteSymbolPins(instance);
    WriteSymbolCopper(instance);
    CloseForm(true);
}

void CExportSpecctra::WritePackage(CFreePad* pad) {
    const CString* name = FindName(m_ItemNameWorkspace, pad);
    CPadStyle* style = pad->GetStyle();
    if (!name || !style) return;
    OpenForm("image", true);
    Write(*name, false);
    OpenForm("pin", false);
    WritePadStyleName(style, dsnbridge::PadSide(pad->GetLayer()));
    if (pad->GetRotation().ThouDegrees() != 0) {
        OpenForm("rotate", false);
        WriteRotation(pad->GetRotation());
        CloseForm(false);
    }
    Write(1);
    Write(CPoint());
    CloseForm(false);
    WriteLine();
    // With the pad's own position as reference the hole centre comes out as (0,0), the same spot
    // as the pin above. Specctra routers get no keepouts, because WritePadStyle puts the drill
    // shape on the other layers of a one-sided padstack.
    if (m_RouterType != RouterTypeSpecctra) WriteHoleKeepouts(pad, pad->GetPosition());
    CloseForm(true);
}

void CExportSpecctra::WritePackage(CVia* via) {
    const CString* name = FindName(m_ItemNameWorkspace, via);
    if (!name || !via->GetStyle()) return;
    OpenForm("image", true);
    Write(*name, false);
    OpenForm("pin", false);
    WriteViaPadStackName(via);
    if (via->GetRotation().ThouDegrees() != 0) {
        OpenForm("rotate", false);
        WriteRotation(via->GetRotation());
        CloseForm(false);
    }
    Write(1);
    Write(CPoint());
    WriteOptionalNetData(via->GetNet(), CSpacings::SpacingVia);
    CloseForm(false);
    WriteLine();
    CloseForm(true);
}

void CExportSpecctra::WriteSymbolOutlines(CSymbol* symbol) {
    POSITION pos = nullptr;
    for (CFreeCopper* item = symbol->FirstCopper(pos); item; item = symbol->NextCopper(pos))
        if (IsOnUsage(item, UsageDocumentation)) WriteItemShape("outline", item, symbol->GetOrigin());
}

void CExportSpecctra::WriteSymbolOutlines(CSymbolInstance* instance) {
    POSITION pos = nullptr;
    for (CFreeCopper* item = instance->FirstCopper(pos); item; item = instance->NextCopper(pos))
        if (IsOnUsage(item, UsageDocumentation)) WriteItemShape("outline", item, instance->GetPosition());
}

// Copper with a terminal number is tied to a pad and is left out of the conductors. Such copper on
// an electrical layer is what HasAssociatedCopperPadShapes looks for when the symbol is marked for
// copper padstacks.
void CExportSpecctra::WriteSymbolCopper(CSymbol* symbol) {
    POSITION pos = nullptr;
    for (CFreeCopper* item = symbol->FirstCopper(pos); item; item = symbol->NextCopper(pos))
        if (IsOnUsage(item, UsageElectrical) && item->GetTerminalNumber() == 0)
            WriteItemShape("conductor", item, symbol->GetOrigin());
}

void CExportSpecctra::WriteSymbolCopper(CSymbolInstance* instance) {
    POSITION pos = nullptr;
    for (CFreeCopper* item = instance->FirstCopper(pos); item; item = instance->NextCopper(pos))
        if (IsOnUsage(item, UsageElectrical)) WriteItemShape("conductor", item, instance->GetPosition());
}

void CExportSpecctra::WriteItemShape(const char* keyword, CFreeCopper* item, const CPoint& reference) {
    OpenForm(keyword, true);
    WriteShape(item->GetShape(), item->GetFilled(), item->GetLayer(), item->GetWidth(), reference);
    CloseForm(true);
}

void CExportSpecctra::WriteSymbolPins(CSymbol* symbol) {
    POSITION pos = nullptr;
    for (CFreePad* pad = symbol->FirstPad(pos); pad; pad = symbol->NextPad(pos))
        WritePin(pad, pad, pad->GetNumber(), symbol->GetOrigin(), nullptr);
}

void CExportSpecctra::WriteSymbolPins(CSymbolInstance* instance) {
    POSITION pos = nullptr;
    for (CPadInstance* pad = instance->FirstPad(pos); pad; pad = instance->NextPad(pos))
        WritePin(pad, pad->GetSourcePad(), pad->GetTerminalNumber(), instance->GetPosition(), pad);
}

// `namedPad` is the symbol pad whose copper padstack name the pin uses;
// `instancePad` is set for the pins of an instance, which carry net data.
void CExportSpecctra::WritePin(CPadItem* pad, CFreePad* namedPad, int number, const CPoint& reference,
                               CPadInstance* instancePad) {
    CPadStyle* style = pad->GetStyle();
    if (!style) return;
    const int side = dsnbridge::PadSide(pad->GetLayer());
    OpenForm("pin", false);
    // The workspace is keyed by pads as well as by styles. A name stored for the pad wins and gets
    // the side suffix, so name P on the top side is written P___TOP; otherwise the style supplies
    // the name.
    if (const CString* name = FindName(m_PadStyleNameWorkspace, namedPad))
        Write(dsnbridge::SpecctraSidedName(*name, side), false);
    else
        WritePadStyleName(style, side);
    if (pad->GetRotation().ThouDegrees() != 0) {
        OpenForm("rotate", false);
        WriteRotation(pad->GetRotation());
        CloseForm(false);
    }
    Write(number);
    // Pin positions are relative: a pad at (500,300) with reference (200,100) is written as
    // (300,200).
    Write(pad->GetPosition() - reference);
    if (instancePad) WriteOptionalNetData(instancePad->GetNet(), CSpacings::SpacingPad);
    CloseForm(false);
    WriteLine();
    if (m_RouterType != RouterTypeSpecctra && side != SideAll && style->GetDrill() != 0)
        WriteHoleKeepouts(pad, reference);
}

void CExportSpecctra::WriteHoleKeepouts(CPadItem* pad, const CPoint& reference) {
    CPadStyle* style = pad->GetStyle();
    if (!style) return;
    const int side = dsnbridge::PadSide(pad->GetLayer());
    // WritePin tests this before calling, but the free-pad image does not, so the check has to
    // stay here too. A pad on all sides or without a drill gets no keepouts.
    if (side == SideAll || style->GetDrill() == 0) return;
    CAngle angle = pad->GetRotation();
    // A non-round hole with the hole flag set lies a quarter turn from the pad's rotation. The sum
    // is normalised because it can pass a full turn: 300 degrees plus 90 is 390.
    if (style->GetHoleShape() != 0 && style->GetHoleFlag())
        angle = CAngle(CAngle::AngleNormalize((angle + kQuarterTurn).ThouDegrees()));
    const CDesignSpacings* spacings = m_pDesign->GetDesignSpacings();
    // The hole is widened by the amount the track-to-pad spacing exceeds the track-to-board
    // spacing: 12 and 8 give 4. When the board spacing is the larger, as with 8 and 12, the result
    // is 0 rather than a shrunken hole.
    const int growth = std::max(0, spacings->GetValue(CSpacings::SpacingTrack, CSpacings::SpacingPad) -
                                       spacings->GetValue(CSpacings::SpacingTrack, CSpacings::SpacingBoard));
    const CPoint centre = pad->GetPosition() - reference;
    std::unique_ptr<CShape> hole;
    // Shape 0 is a round hole. Its radius is half the drill, rounded down, plus the growth: drill
    // 31 and growth 4 give 15 + 4 = 19.
    if (style->GetHoleShape() != 0)
        hole.reset(CreateShape(style->GetHoleShape(), style->GetDrill(), style->GetHoleSecond(), style->GetHoleThird(),
                               0, angle, centre, growth, 0, 0, 0, 0, false));
    else
        hole = std::make_unique<CShape>(Circle(centre, style->GetDrill() / 2 + growth));
    if (!hole) return;
    POSITION pos = nullptr;
    for (CLayer* layer = m_pDesign->FirstLayer(pos); layer; layer = m_pDesign->NextLayer(pos)) {
        // The pad's own side is left out because the pad already lies there. A top pad gives one
        // keepout on each electrical layer that is not on top.
        if (layer->GetUsage() != UsageElectrical || layer->GetSide() == side) continue;
        OpenForm("keepout", true);
        // The centre is already relative to the reference, so passing (0,0) here avoids
        // subtracting it twice.
        WriteShape(*hole, true, layer, kKeepoutWidth, CPoint());
        CloseForm(true);
    }
}

// Falls back to the padstack without a suffix when the via has no span or the span has no stored
// name. The span version of WritePadStyle uses the same lookup and skips unnamed spans as well.
void CExportSpecctra::WriteViaPadStackName(CVia* via) {
    CLayerSpan* span = via->GetLayerSpan();
    const CString* spanName = span ? FindName(m_SpanNameWorkspace, span) : nullptr;
    Write(spanName ? dsnbridge::SpecctraSuffixedPadStackName(via->GetStyle(), *spanName)
                   : dsnbridge::SpecctraPadStackName(via->GetStyle(), SideAll),
          false);
}
