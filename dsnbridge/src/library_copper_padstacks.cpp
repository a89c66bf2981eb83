// Padstacks of pads with copper tied to them in the symbol (copper items
// that carry the pad's terminal number): the copper becomes part of the pin.
#include <map>
#include <memory>

#include "corekit/create_shape.h"
#include "design/design.h"
#include "design_walks.h"
#include "dsnbridge/export_specctra.h"
#include "layoutkit/complex_shape.h"
#include "names.h"

namespace {

constexpr int kFullTurn = 360000;
// Warning: pad copper left out of a padstack.
constexpr UINT kPadCopperNotMerged = 8660;

// Terminal number 0 ties the copper to no pad, so it stays out, like copper without a layer.
bool IsPadCopper(const CFreeCopper* copper) {
    const CLayer* layer = copper->GetLayer();
    return layer && layer->GetUsage() == UsageElectrical && copper->GetTerminalNumber() != 0;
}

// A copper item's outline in the pad's frame: the pad at (0, 0) and unturned.
CShape OutlineAtPad(const CFreeCopper* copper, const CFreePad* pad) {
    CShape outline = copper->GetShape();
    // The shift comes first: the turn below is about (0, 0), which is the pad's centre only after
    // it. A pad turned by 90000 gives 360000 - 90000 = 270000, which brings the copper back to the
    // unturned pad.
    outline.Shift(CPoint(0, 0) - pad->GetPosition());
    const int rotation = pad->GetRotation().ThouDegrees();
    if (rotation != 0) outline.Rotate(CAngle(CAngle::AngleNormalize(kFullTurn - rotation)), CPoint());
    return outline;
}

// The pad's own copper as an outline: the exception's shape on the layer, else the style's.
std::unique_ptr<CShape> PadOutline(CPadStyle* style, CLayer* layer) {
    const CPoint origin;
    if (const CPadException* e = style->GetException(layer, false))
        return std::unique_ptr<CShape>(
            CreateShape(e->shape, e->size, e->second, e->third, e->fourth, CAngle(), origin, 0, 0, 0, 0, 0, false));
    const int shape = style->GetShape();
    // A dimension the shape kind does not have goes in as 0, so a figure left in the style cannot
    // reach the outline.
    return std::unique_ptr<CShape>(CreateShape(
        shape, style->GetSize(), CPadStyle::HasSecondDimension(shape) ? style->GetLength() : 0,
        CPadStyle::HasThirdDimension(shape) ? style->GetThird() : 0,
        CPadStyle::HasFourthDimension(shape) ? style->GetFourth() : 0, CAngle(), origin, 0, style->GetDrill(),
        style->GetHoleShape(), style->GetHoleSecond(), style->GetHoleThird(), style->GetHoleFlag()));
}

}  // namespace

// Groups the symbol's copper by terminal number, then walks the pads. A pad without copper uses
// the padstacks of its style; a pad with copper gets padstacks of its own, because the copper
// belongs to that pad and not to the others sharing its style.
void CExportSpecctra::WriteCopperPadStyleNames(CSymbol* symbol) {
    std::map<int, std::vector<CFreeCopper*>> byTerminal;
    POSITION pos = nullptr;
    for (CFreeCopper* copper = symbol->FirstCopper(pos); copper; copper = symbol->NextCopper(pos))
        if (IsPadCopper(copper)) byTerminal[copper->GetTerminalNumber()].push_back(copper);
    for (CFreePad* pad = symbol->FirstPad(pos); pad; pad = symbol->NextPad(pos)) {
        CPadStyle* style = pad->GetStyle();
        if (!style) continue;
        // Pads that share a number each take all the copper of that terminal.
        auto found = byTerminal.find(pad->GetNumber());
        if (found == byTerminal.end()) {
            if (style->GetName().IsEmpty()) {
                // Written under the name an earlier symbol gave it, or named
                // here after the pad like the copper padstacks beside it.
                if (FindName(m_PadStyleNameWorkspace, style)) continue;
                CString name = FormatString(dsnbridge::kDeviantName, symbol->GetName().GetString(), pad->GetNumber());
                StoreName(m_PadStyleNameWorkspace, style, SpecctraDeviantPadStyleName(name, m_pDesign));
            }
            WritePadStyleVariants(style);
            continue;
        }
        const std::vector<CFreeCopper*>& items = found->second;
        for (CFreeCopper* copper : items) copper->SetValue(m_CopperPadWorkspace, 1);
        CString name = FormatString(dsnbridge::kDeviantName, symbol->GetName().GetString(), pad->GetNumber());
        // The name is held by the pad, not the style, which other pads may use without this
        // copper. It is copied because StoreName deletes the held string when its holder gets a
        // new one.
        const CString unique = *StoreName(m_PadStyleNameWorkspace, pad, SpecctraDeviantPadStyleName(name, m_pDesign));
        WriteCopperPadStyle(items, pad, style, unique, SideAll);
        // A style with a value in this slot also needs a padstack for each outer side, so such a
        // pad yields three under one base name.
        if (style->HasValue(m_SurfaceStyleWorkspace)) {
            WriteCopperPadStyle(items, pad, style, unique, SideTop);
            WriteCopperPadStyle(items, pad, style, unique, SideBottom);
        }
    }
}

void CExportSpecctra::WriteCopperPadStyle(const std::vector<CFreeCopper*>& items, CFreePad* pad, CPadStyle* style,
                                          const CString& name, int side) {
    OpenForm("padstack", true);
    Write(dsnbridge::SpecctraSidedName(name, side), false);
    // The other router types get pad and copper merged into outlines; for RouterTypeSpecctra they
    // stand as separate shapes in one padstack.
    if (m_RouterType != RouterTypeSpecctra) {
        WriteFRCopperPadStyle(items, pad, style, side);
        CloseForm(true);
        return;
    }
    POSITION pos = nullptr;
    for (CLayer* layer = m_pDesign->FirstLayer(pos); layer; layer = m_pDesign->NextLayer(pos)) {
        if (!dsnbridge::IsPadstackLayer(layer)) continue;
        // A one-sided padstack has the pad's shape on its own side only. On the remaining layers a
        // drilled style still writes its hole, and an undrilled one writes nothing.
        if (side == SideAll || side == layer->GetSide())
            WriteLayerPadShape(style, layer);
        else if (style->GetDrill() != 0)
            WriteDrillShapeDimensions(style, layer, false);
    }
    for (CFreeCopper* copper : items) {
        OpenForm("shape", true);
        WriteShape(OutlineAtPad(copper, pad), copper->GetFilled(), CopperPadLayer(copper, side), copper->GetWidth(),
                   CPoint());
        CloseForm(true);
    }
    CloseForm(true);
}

void CExportSpecctra::WriteFRCopperPadStyle(const std::vector<CFreeCopper*>& items, CFreePad* pad, CPadStyle* style,
                                            int side) {
    POSITION pos = nullptr;
    for (CLayer* layer = m_pDesign->FirstLayer(pos); layer; layer = m_pDesign->NextLayer(pos)) {
        if (!dsnbridge::IsPadstackLayer(layer)) continue;
        const bool padLayer = side == SideAll || side == layer->GetSide();
        CComplexShape merged;
        bool lost = false;
        for (CFreeCopper* copper : items) {
            // Copper is chosen by its layer alone, so a layer off the padstack's side can still
            // carry copper, without the pad's own shape.
            if (CopperPadLayer(copper, side) != layer) continue;
            CShape outline = OutlineAtPad(copper, pad);
            // An open hairline (width 0 or 1) has no area to merge until it
            // is grown by the least there is.
            int growth = copper->GetWidth() / 2;
            // Half the width goes to each side: width 10 grows by 5, widths 0 and 1 halve to 0. A
            // closed outline may stay at 0, as it already has an area.
            if (growth == 0 && !outline.IsClosed()) growth = 1;
            // Growing must also close an open line. An item that cannot be grown or is still open
            // is skipped, and the rest of the layer's copper is still merged.
            if ((growth > 0 && !outline.Grow(growth, CShape::GrowRound)) || !outline.IsClosed()) {
                lost = true;
                continue;
            }
            merged.AddShape(outline);
        }
        if (padLayer) {
            // The pad's shape joins only where there is copper to merge with; a layer without any
            // is left to WriteLayerPadShape below.
            if (std::unique_ptr<CShape> own = PadOutline(style, layer); own && merged.GetCount() != 0)
                merged.AddShape(*own);
        }
        // A failed merge empties the set, so the layer falls back to the pad's own shape instead
        // of a half-merged outline.
        if (merged.GetCount() != 0 && !merged.Merge(true)) {
            lost = true;
            merged.Clear();
        }
        // The router would see the pad without that copper: the user is told.
        if (lost) {
            // WriteCopperPadStyleNames stores this name before it writes the padstack.
            const CString* name = FindName(m_PadStyleNameWorkspace, pad);
            Warning(kPadCopperNotMerged, name ? name->GetString() : "", layer->GetName().GetString());
        }
        if (merged.GetCount() == 0) {
            // Nothing merged: the pad keeps its own shape on its layers.
            if (padLayer) WriteLayerPadShape(style, layer);
            continue;
        }
        int shapePos = 0;
        for (const CShape* outline = merged.FirstShape(shapePos); outline; outline = merged.NextShape(shapePos)) {
            OpenForm("shape", true);
            // Width 0, because the copper's width was already grown into the outline and would
            // otherwise count twice.
            WriteShape(*outline, true, layer, 0, CPoint());
            CloseForm(true);
        }
    }
}

// In the SideBottom padstack outer copper changes sides, since the part is turned over: top copper
// goes to the bottom layer and bottom copper to the top. Inner copper, and copper in the other
// padstacks, keeps its layer.
CLayer* CExportSpecctra::CopperPadLayer(CFreeCopper* copper, int side) {
    CLayer* layer = copper->GetLayer();
    if (side != SideBottom || !layer || (layer->GetSide() != SideTop && layer->GetSide() != SideBottom)) return layer;
    // 1 - side swaps the outer sides only while SideTop and SideBottom are 0 and 1. Without a
    // facing layer of the same usage and type the copper stays on its own.
    CLayer* facing = m_pDesign->FindLayer(5, 1 - layer->GetSide(), layer->GetUsage(), layer->GetType());
    return facing ? facing : layer;
}
