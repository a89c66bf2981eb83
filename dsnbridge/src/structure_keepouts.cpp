// Keepouts: areas that bar wires or vias, board cutouts and the boards
// outside the routing boundary, and copper without a net, texts and value
// texts on the electrical layers.
#include <utility>
#include <vector>

#include "design/design.h"
#include "dsnbridge/export_specctra.h"

namespace {

// One row pairs an exact combination of the two bits with its keyword. The lookup tests for
// equality, so the order of the rows does not matter.
struct KeepoutKeyword {
    int bits;
    const char* keyword;
};
// Keep-out bits of a plain area to the keepout form it becomes.
constexpr KeepoutKeyword kKeepoutKeywords[] = {
    {KeepOutWires | KeepOutVias, "keepout"},
    {KeepOutWires, "wire_keepout"},
    {KeepOutVias, "via_keepout"},
};

// Masks away all but the wire and via bits before the lookup, so an area that bars wires plus
// something unrelated still gives "wire_keepout". With neither bit set no row matches and the
// result is null, which WriteKeepouts takes as nothing to write.
const char* KeepoutKeywordOf(int keepOut) {
    const int bits = keepOut & (KeepOutWires | KeepOutVias);
    for (const KeepoutKeyword& entry : kKeepoutKeywords)
        if (entry.bits == bits) return entry.keyword;
    return nullptr;
}

// A missing layer counts as not electrical, so callers can pass GetLayer() straight in without a
// null test.
bool IsElectrical(const CLayer* layer) { return layer && layer->GetUsage() == UsageElectrical; }

std::vector<CLayer*> ElectricalLayers(const CDesign* design) {
    std::vector<CLayer*> layers;
    POSITION pos = nullptr;
    for (CLayer* layer = design->FirstLayer(pos); layer; layer = design->NextLayer(pos))
        if (IsElectrical(layer)) layers.push_back(layer);
    return layers;
}

// Builds a closed outline from the four corners, taken in turn round the box. Close() supplies the
// edge back to the first corner.
CShape RectangleOf(const CBox& box) {
    CShape shape;
    shape.Start(box.GetLow());
    shape.InsertSegmentAfterEnd(CPoint(box.Right(), box.Bottom()));
    shape.InsertSegmentAfterEnd(box.GetHigh());
    shape.InsertSegmentAfterEnd(CPoint(box.Left(), box.Top()));
    shape.Close();
    return shape;
}

// A value text that shows nothing takes no room and is not fenced.
bool IsValueOnCopper(const CValuePosition& value) {
    return IsElectrical(value.GetLayer()) && !value.GetExtents().IsEmpty();
}

// The value texts of a placed symbol instance, which the AutoRouter fences
// with the instance's own keepouts rather than twice.
bool IsPlacedInstanceValue(const CValuePosition& value) {
    // The cast gives null for a value owned by anything but a symbol instance, a pad for example,
    // and such a value is then not treated as the instance's own.
    const auto* instance = dynamic_cast<const CSymbolInstance*>(value.GetOwner());
    return instance && instance->IsPlaced();
}

// Texts on copper are fenced by the box they take, as a hairline polygon.
constexpr int kTextKeepoutWidth = 1;
// The other boards are fenced with the thinnest line.
constexpr int kBoardKeepoutWidth = 1;

}  // namespace

void CExportSpecctra::WriteKeepouts() {
    POSITION pos = nullptr;
    for (CArea* area = m_pDesign->FirstArea(pos); area; area = m_pDesign->NextArea(pos)) {
        const char* keyword = KeepoutKeywordOf(area->GetKeepOut());
        // Template areas, areas with neither bit set and areas on no layer write nothing.
        if (area->GetKind() != AreaPlain || !keyword || !area->GetLayer()) continue;
        OpenForm(keyword, true);
        WriteShape(area->GetShape(), true, area->GetLayer(), area->GetWidth(), m_pDesign->GetOrigin());
        CloseForm(true);
    }
}

void CExportSpecctra::WriteBoardCutouts() {
    // Collected once, because the same list is walked again for each cutout and each extra board.
    const std::vector<CLayer*> layers = ElectricalLayers(m_pDesign);
    const CPoint& origin = m_pDesign->GetOrigin();
    POSITION pos = nullptr;
    for (CBoard* board = m_pDesign->FirstBoard(pos); board; board = m_pDesign->NextBoard(pos)) {
        // For the main board only the holes are fenced, not its outline. Each cutout is repeated
        // on each electrical layer, so 2 cutouts on 4 layers give 8 forms.
        if (board == m_pMainBoard) {
            for (const CShape& cutout : std::as_const(*board).GetShape().Cutouts()) {
                for (CLayer* layer : layers) {
                    OpenForm("keepout", true);
                    WritePoly(cutout, layer, board->GetWidth(), origin);
                    CloseForm(true);
                }
            }
            continue;
        }
        // Boards marked in this workspace are left out; the remaining ones are barred over their
        // whole shape on each electrical layer.
        if (board->HasValue(m_ExtraBoardWorkspace)) continue;
        for (CLayer* layer : layers) {
            OpenForm("keepout", true);
            WritePoly(board->GetShape(), layer, kBoardKeepoutWidth, origin);
            CloseForm(true);
        }
    }
}

// Writes the design's own copper, texts and value texts, then, for the AutoRouter only, goes down
// into the placed symbol instances through the overload below.
void CExportSpecctra::WriteFreeCopper(CDesign* design) {
    POSITION pos = nullptr;
    for (CFreeCopper* copper = design->FirstCopper(pos); copper; copper = design->NextCopper(pos))
        WriteCopperKeepouts(copper);
    for (CFreeText* text = design->FirstText(pos); text; text = design->NextText(pos))
        if (IsElectrical(text->GetLayer())) WriteTextKeepout(text->GetLayer(), text->GetExtents());
    // This flag decides two things that must stay in step: whether values of placed instances are
    // skipped in the design walk, and whether the instance walk runs at all. With the AutoRouter
    // such a value is written by the instance walk, with other routers by the design walk, and in
    // both cases once.
    const bool perInstance = m_RouterType == RouterTypeAutoRouter;
    for (CValuePosition* value = design->FirstValuePosition(pos); value; value = design->NextValuePosition(pos))
        if (IsValueOnCopper(*value) && !(perInstance && IsPlacedInstanceValue(*value)))
            WriteTextKeepout(value->GetLayer(), value->GetExtents());
    if (!perInstance) return;
    for (CComponentInstance* part = design->FirstComponentInstance(pos); part;
         part = design->NextComponentInstance(pos)) {
        POSITION symbolPos = nullptr;
        for (CSymbolInstance* instance = part->FirstSymbolInstance(symbolPos); instance;
             instance = part->NextSymbolInstance(symbolPos))
            if (instance->IsPlaced()) WriteFreeCopper(instance);
    }
}

// Needs no test for the owner of a value, since the design-level overload calls it only for placed
// instances and has already held their values back.
void CExportSpecctra::WriteFreeCopper(CSymbolInstance* instance) {
    POSITION pos = nullptr;
    for (CFreeCopper* copper = instance->FirstCopper(pos); copper; copper = instance->NextCopper(pos))
        WriteCopperKeepouts(copper);
    for (CFreeText* text = instance->FirstText(pos); text; text = instance->NextText(pos))
        if (IsElectrical(text->GetLayer())) WriteTextKeepout(text->GetLayer(), text->GetExtents());
    for (CValuePosition* value = instance->FirstValuePosition(pos); value; value = instance->NextValuePosition(pos))
        if (IsValueOnCopper(*value)) WriteTextKeepout(value->GetLayer(), value->GetExtents());
}

void CExportSpecctra::WriteCopperKeepouts(CFreeCopper* copper) {
    CLayer* layer = copper->GetLayer();
    // Copper with a net is not a keepout: WriteWiringForm gathers it and writes it as fixed wires.
    if (!IsElectrical(layer) || copper->GetNet()) return;
    const CShape& outline = copper->GetShape();
    const CPoint& origin = m_pDesign->GetOrigin();
    const int width = copper->GetWidth();
    OpenForm("keepout", true);
    WriteShape(outline, copper->GetFilled(), layer, width, origin);
    CloseForm(true);
    // An open or unfilled outline is complete with the one form above. Only closed, filled copper
    // goes on to have its edges fenced as well.
    if (!outline.IsClosed() || !copper->GetFilled()) return;
    // Other routers get the whole outline a second time, now unfilled. A filled outline of four
    // segments thus gives two keepouts here, but five for the AutoRouter: the area and four paths.
    if (m_RouterType != RouterTypeAutoRouter) {
        OpenForm("keepout", true);
        WriteShape(outline, false, layer, width, origin);
        CloseForm(true);
        return;
    }
    // The AutoRouter takes a filled outline for its area only: its edges are fenced one by one.
    for (const CSegment& segment : outline.Segments()) {
        OpenForm("keepout", true);
        OpenForm("path", false);
        WriteLayerName(layer);
        WriteLength(width, false);
        // Starts as true for each segment, because each one is a path of its own and not a
        // continuation of the one before.
        bool first = true;
        WriteSegment(segment, first, origin, false, 0, false);
        CloseForm(false);
        WriteLine();
        CloseForm(true);
    }
}

// Fences the whole rectangle as a filled shape, so the gaps between the letters are barred too.
// Callers have already checked that the layer is electrical.
void CExportSpecctra::WriteTextKeepout(CLayer* layer, const CBox& extents) {
    OpenForm("keepout", true);
    WriteShape(RectangleOf(extents), true, layer, kTextKeepoutWidth, m_pDesign->GetOrigin());
    CloseForm(true);
}
