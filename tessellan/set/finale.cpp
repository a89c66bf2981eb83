#include "set/finale.h"

#include <algorithm>
#include <cstdint>

#include "design/design.h"
#include "figura/geometry.h"
#include "layoutkit/nets.h"
#include "set/alignment.h"
#include "utility/app_error.h"

namespace tessellan {

namespace {

std::int32_t Clamped(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// The remainder on one axis: the ten-grid remainder when it differs from the
// grid remainder by whole grid steps, else the grid remainder.
std::int64_t AxisShift(std::int64_t onGrid, std::int64_t onTenGrids, std::int64_t grid) {
    const std::int64_t remainder = (onTenGrids - onGrid) % grid == 0 ? onTenGrids : onGrid;
    return remainder == 0 ? 0 : 10 * grid - remainder;
}

// A pad on a blind or buried span that belongs to a net becomes a via of
// that span in the net, taking the pad's connections; true when it did.
bool ReplaceByVia(CFreePad* pad, CLayerSpan* span) {
    CNet* net = pad->GetNet();
    CNode* padNode = pad->GetNode();
    if (!net || !padNode) return false;
    CVia via(pad->GetStyle(), pad->GetPosition(), span);
    via.SetLayerSpan(span);
    CNode* viaNode = net->AddNode(&via);
    if (!viaNode) return false;
    ChangeNode(padNode, viaNode);
    net->DeleteNode(padNode);
    return true;
}

}  // namespace

void RepairJunctions(CDesign& design) {
    POSITION netPos;
    for (CNet* net = design.FirstNet(netPos); net; net = design.NextNet(netPos)) {
        // A repair deletes other nodes only; deleted places are passed over by the walk.
        POSITION nodePos;
        for (CNode* node = net->FirstNode(nodePos); node; node = net->NextNode(nodePos))
            if (node->GetItem() && node->GetItem()->IsKindOf(RUNTIME_CLASS(CJunction))) RepairNode(node, nullptr, true);
    }
}

FinaleResult ConvertPadsAndShift(CDesign& design) {
    FinaleResult result;
    const CGrid* workingGrid = design.GetWorkingGrid();
    const std::int64_t grid = workingGrid ? workingGrid->GetStep() : 0;
    // No step, no remainders: the pads are still put right, the design stays where it is.
    result.m_bGridRefused = grid <= 0;
    CLayer* throughLayer = design.FindLayer(3, SideAll, UsageCopper, nullptr);

    CShiftVotes onGrid(0), onTenGrids(0);
    bool anyPad = false;
    CFreePad* replaced = nullptr;
    POSITION pos;
    for (CFreePad* pad = design.FirstPad(pos); pad; pad = design.NextPad(pos)) {
        // Deleted once the walk has moved past it.
        if (replaced) {
            design.DeletePad(replaced);
            replaced = nullptr;
        }
        anyPad = true;
        const CPoint at = pad->GetPosition();
        if (!result.m_bGridRefused) {
            onGrid.Vote(at.x % grid, at.y % grid);
            onTenGrids.Vote(at.x % (10 * grid), at.y % (10 * grid));
        }
        CLayer* layer = pad->GetLayer();
        if (!layer || !layer->IsKindOf(RUNTIME_CLASS(CLayerSpan))) continue;
        auto* span = static_cast<CLayerSpan*>(layer);
        if (!span->IsThroughHoleSpan() && pad->GetNet() && ReplaceByVia(pad, span)) {
            replaced = pad;
            ++result.m_Vias;
            continue;
        }
        if (throughLayer) {
            pad->SetLayer(throughLayer);
            ++result.m_ThroughPads;
        }
    }
    if (replaced) design.DeletePad(replaced);
    if (result.m_bGridRefused) {
        CAppError::ReportError(MsgNoGridStep);
        return result;
    }

    std::int64_t dx = 0, dy = 0;
    if (anyPad) {
        const auto [gx, gy] = onGrid.BestShift();
        const auto [tx, ty] = onTenGrids.BestShift();
        dx = AxisShift(gx, tx, grid);
        dy = AxisShift(gy, ty, grid);
    }
    const CBox extents = design.GetExtents(false);
    if (!extents.IsEmpty() && design.GetAreaBox().Covers(extents) != 2) {
        dx += Grid(Clamped(grid - extents.Left()), static_cast<std::int32_t>(grid));
        dy += Grid(Clamped(grid - extents.Bottom()), static_cast<std::int32_t>(grid));
    }
    result.m_Shift = CPoint(Clamped(dx), Clamped(dy));
    if (result.m_Shift.x != 0 || result.m_Shift.y != 0) design.Shift(result.m_Shift);
    return result;
}

FinaleResult RunFinale(CDesign& design, const std::function<void(CDesign&)>& placeParts) {
    design.StartUndoLevel(MsgFinaleUndo);
    RepairJunctions(design);
    if (placeParts) placeParts(design);
    const FinaleResult result = ConvertPadsAndShift(design);
    design.EndUndoLevel(MsgFinaleUndo);
    return result;
}

}  // namespace tessellan
