// The boundary forms: the pcb rectangle and the signal boundaries, from the
// main board (and, for Quillpath, the boards beside it) or, for the
// AutoRouter, from the merged outline of the boards and all-layer areas.
#include <algorithm>

#include "design/design.h"
#include "dsnbridge/export_specctra.h"
#include "layoutkit/complex_shape.h"
#include "polyfuse/polyfuse.h"

namespace {

// CBox::Covers and CShape::Covers: the second lies wholly inside the first, or wholly apart.
constexpr int kCoversAll = 2;
constexpr int kCoversNone = 0;

// Boards with an open outline enclose no area and are passed over wherever this is asked.
bool IsClosedBoard(const CBoard* board) { return board->GetShape().IsClosed(); }

// Compares the real outlines, unlike ChooseMainBoard, which compares extents. The board itself is
// skipped, as it would otherwise be tested against its own outline.
bool IsCoveredByOtherBoard(const CDesign* design, const CBoard* board) {
    POSITION pos = nullptr;
    for (CBoard* other = design->FirstBoard(pos); other; other = design->NextBoard(pos)) {
        if (other == board || !IsClosedBoard(other)) continue;
        if (other->GetShape().Covers(board->GetShape(), true) == kCoversAll) return true;
    }
    return false;
}

}  // namespace

void CExportSpecctra::WriteBoundaryInfo() {
    if (m_RouterType == RouterTypeAutoRouter) {
        WriteMergedBoundary();
        return;
    }
    // The main board must be known before the extra boards are marked, and the marks must be set
    // before WriteExtraBoardBoundaries reads them.
    ChooseMainBoard();
    if (m_RouterType == RouterTypeQuillpath) MarkExtraBoards();
    // Without a closed board the rectangle comes from the design's grown extents and the outer
    // box, and no board outline is written; area boundaries still are.
    WriteBoundaryRectangle(m_pMainBoard ? m_pMainBoard->GetExtents() : GrownDesignExtents() & m_pDesign->GetOuterBox());
    if (m_pMainBoard) WriteSignalBoundary(m_pMainBoard->GetShape(), m_pMainBoard->GetWidth(), false);
    WriteAreaBoundaries();
    if (m_RouterType == RouterTypeQuillpath) WriteExtraBoardBoundaries();
}

void CExportSpecctra::ChooseMainBoard() {
    m_pMainBoard = nullptr;
    POSITION pos = nullptr;
    for (CBoard* board = m_pDesign->FirstBoard(pos); board; board = m_pDesign->NextBoard(pos)) {
        if (!IsClosedBoard(board)) continue;
        // The first closed board stands until a later one covers its extents completely. For
        // boards lying side by side the first in the design's order therefore wins.
        if (!m_pMainBoard || board->GetExtents().Covers(m_pMainBoard->GetExtents()) == kCoversAll)
            m_pMainBoard = board;
    }
}

void CExportSpecctra::MarkExtraBoards() {
    if (!m_pMainBoard) return;
    int closedBoards = 0;
    POSITION pos = nullptr;
    for (CBoard* board = m_pDesign->FirstBoard(pos); board; board = m_pDesign->NextBoard(pos))
        if (IsClosedBoard(board)) ++closedBoards;
    // A single closed board is the main board itself, so there is nothing to mark.
    if (closedBoards < 2) return;
    const CBox main = m_pMainBoard->GetExtents();
    for (CBoard* board = m_pDesign->FirstBoard(pos); board; board = m_pDesign->NextBoard(pos)) {
        if (board == m_pMainBoard || !IsClosedBoard(board)) continue;
        // Only boards wholly apart from the main board's extents are marked. With a main board
        // from 0 to 100 across, one from 150 to 200 is marked, while at the same height one from
        // 20 to 40 or from 80 to 120 is not.
        if (main.Covers(board->GetExtents()) == kCoversNone) board->SetValue(m_ExtraBoardWorkspace, 1);
    }
}

CBox CExportSpecctra::GrownDesignExtents() {
    CBox box = m_pDesign->GetExtents(false);
    // A tenth of the longer side plus half a grid step: 2000 by 1000 with a step of 100 gives 200
    // + 50 = 250, which is then put on the working grid.
    long margin = static_cast<long>(std::max(box.Width(), box.Height()) / 10 + m_pDesign->GetWorkingGrid()->GetStep() / 2);
    m_pDesign->GetWorkingGrid()->Grid(margin, true);
    box.Grow(static_cast<std::int32_t>(margin));
    return box;
}

void CExportSpecctra::WriteBoundaryRectangle(const CBox& box) {
    OpenForm("boundary", false);
    OpenForm("rect", "pcb", false);
    // Corners are given relative to the design's origin, as are the points of the other
    // boundaries, so that they all line up.
    WritePoint(box.GetLow(), m_pDesign->GetOrigin());
    WritePoint(box.GetHigh(), m_pDesign->GetOrigin());
    CloseForm(false);
    CloseForm(false);
    WriteLine();
}

void CExportSpecctra::WriteSignalBoundary(const CShape& outline, int width, bool splitSlants) {
    OpenForm("boundary", false);
    OpenForm("path", "signal", false);
    // The width has to come before the points, directly after the layer name.
    WriteLength(width, false);
    WriteShapePoints(outline, m_pDesign->GetOrigin(), false, 0, splitSlants);
    CloseForm(false);
    CloseForm(false);
    WriteLine();
}

void CExportSpecctra::WriteAreaBoundaries() {
    POSITION pos = nullptr;
    for (CArea* area = m_pDesign->FirstArea(pos); area; area = m_pDesign->NextArea(pos)) {
        // The keep-out value is a set of flags, so it is tested by bit and an area may carry
        // others as well. An area without a layer is skipped, because the path needs one.
        if (area->GetKind() != AreaPlain || !(area->GetKeepOut() & KeepOutBoundary) || !area->GetLayer()) continue;
        OpenForm("boundary", false);
        WritePath(area->GetShape(), area->GetLayer(), area->GetWidth(), m_pDesign->GetOrigin());
        CloseForm(false);
        WriteLine();
    }
}

void CExportSpecctra::WriteExtraBoardBoundaries() {
    POSITION pos = nullptr;
    for (CWorkspace* holder = CWorkspace::First(m_ExtraBoardWorkspace, pos); holder;
         holder = CWorkspace::Next(m_ExtraBoardWorkspace, pos)) {
        // The workspace hands out its holders by their base type; the cast picks the boards and
        // passes over anything else.
        if (auto* board = dynamic_cast<CBoard*>(holder)) WriteSignalBoundary(board->GetShape(), board->GetWidth(), false);
    }
}

void CExportSpecctra::WriteMergedBoundary() {
    CComplexShape outlines;
    bool boardAreaSeen = false;
    POSITION pos = nullptr;
    for (CArea* area = m_pDesign->FirstArea(pos); area; area = m_pDesign->NextArea(pos)) {
        // Areas are gathered before the boards because a boundary area among them changes how the
        // board outlines are added below. An area with both flags counts as a boundary, since that
        // flag is tested first.
        if (area->GetKind() != AreaPlain || !area->GetLayer() || area->GetLayer()->GetSide() != SideAll) continue;
        if (area->GetKeepOut() & KeepOutBoundary) {
            outlines.AddShape(area->GetShape(), CShapeInfo::CreateShapeInfo());
            boardAreaSeen = true;
        } else if (area->GetKeepOut() & KeepOutWires) {
            outlines.AddShape(area->GetShape(), CShapeInfo::CreateShapeInfo(false, false));
        }
    }
    int width = 0;
    CBox box;
    bool boardSeen = false;
    for (CBoard* board = m_pDesign->FirstBoard(pos); board; board = m_pDesign->NextBoard(pos)) {
        if (!IsClosedBoard(board)) continue;
        // All merged outlines share one width, the largest of any closed board; it stays 0 when
        // there is none.
        width = std::max(width, board->GetWidth());
        box.Include(board->GetExtents());
        boardSeen = true;
        const CShape& outline = board->GetShape();
        // A board inside another is added with flags of its own, and its cutouts are not added.
        if (IsCoveredByOtherBoard(m_pDesign, board)) {
            outlines.AddShape(outline, CShapeInfo::CreateShapeInfo(true, true));
            continue;
        }
        // The two flags swap with boardAreaSeen: true and false without a boundary area, false and
        // true with one. Cutouts go in with the same flags as the wire keep-outs.
        outlines.AddShape(outline, CShapeInfo::CreateShapeInfo(!boardAreaSeen, boardAreaSeen));
        for (const CShape& cutout : outline.Cutouts()) outlines.AddShape(cutout, CShapeInfo::CreateShapeInfo(false, false));
    }
    // The merge has to come after all shapes are added and before the loop below walks the result.
    MergeIt(outlines);
    if (!boardSeen) box = GrownDesignExtents();
    WriteBoundaryRectangle(box);
    int index = 0;
    for (const CShape* merged = outlines.FirstShape(index); merged; merged = outlines.NextShape(index)) {
        WriteSignalBoundary(*merged, width, true);
        // Each closed hole of a merged outline becomes a signal boundary of its own, since a path
        // describes just one contour.
        for (const CShape& cutout : merged->Cutouts())
            if (cutout.IsClosed()) WriteSignalBoundary(cutout, width, true);
    }
}
