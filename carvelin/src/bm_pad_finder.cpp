/*
 * Indexes pads by bounding box and junctions by exact point, to look up what stands at a track
 * end. The constructor collects the pads in design order, sizes the cells from their boxes and
 * files each box in the cells it covers, then records the existing junctions. Junctions made later
 * are added through AddJunction. The stored order numbers settle which item wins when several
 * match.
 */
#include "bm_pad_finder.h"

#include <algorithm>

#include "design/design.h"

namespace carvelin {

TPadFinder::TPadFinder(const CDesign& design) {
    POSITION pos;
    for (CFreePad* pad = design.FirstPad(pos); pad; pad = design.NextPad(pos))
        m_Entries.push_back({pad, pad->GetExtents(), m_Entries.size()});
    for (CComponentInstance* instance = design.FirstComponentInstance(pos); instance;
         instance = design.NextComponentInstance(pos)) {
        POSITION spos;
        for (CSymbolInstance* symbol = instance->FirstSymbolInstance(spos); symbol;
             symbol = instance->NextSymbolInstance(spos)) {
            POSITION ppos;
            for (CPadInstance* pad = symbol->FirstPad(ppos); pad; pad = symbol->NextPad(ppos))
                m_Entries.push_back({pad, pad->GetExtents(), m_Entries.size()});
        }
    }
    // Cells as large as the largest box, so that each box lies in at most four.
    for (const Entry& e : m_Entries)
        if (!e.box.IsEmpty()) m_CellSize = std::max({m_CellSize, e.box.Width() + 1, e.box.Height() + 1});
    for (const Entry& e : m_Entries) {
        // A pad with an empty box keeps its entry but is filed in no cell, so PadAt cannot return
        // it.
        if (e.box.IsEmpty()) continue;
        for (std::int64_t cx = Cell(e.box.Left()); cx <= Cell(e.box.Right()); ++cx)
            for (std::int64_t cy = Cell(e.box.Bottom()); cy <= Cell(e.box.Top()); ++cy)
                m_Cells[CellKey(cx, cy)].push_back(e.order);
    }
    // Junctions already in the design, in net order.
    for (CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos)) {
        POSITION npos;
        // Every net is noted, even one without junctions, so that a junction added to it later
        // ranks by design order.
        NoteNet(net);
        for (CNode* node = net->FirstNode(npos); node; node = net->NextNode(npos))
            if (auto* junction = dynamic_cast<CJunction*>(node->GetItem())) AddJunction(junction, net);
    }
}

std::int64_t TPadFinder::Cell(std::int32_t v) const {
    const std::int64_t value = v;
    // Rounds down, also below zero, where plain division would merge the cells on both sides of 0.
    // With a cell size of 10, 9 gives 0, -1 and -10 give -1, and -11 gives -2.
    return value >= 0 ? value / m_CellSize : -((-value + m_CellSize - 1) / m_CellSize);
}

CPadItem* TPadFinder::PadAt(const CPoint& point) const {
    // One cell is enough, since a box is filed in every cell it covers.
    auto found = m_Cells.find(CellKey(Cell(point.x), Cell(point.y)));
    if (found == m_Cells.end()) return nullptr;
    const Entry* best = nullptr;
    for (std::size_t index : found->second) {
        const Entry& e = m_Entries[index];
        if ((!best || e.order < best->order) && e.box.Contains(point)) best = &e;
    }
    return best ? best->pad : nullptr;
}

void TPadFinder::AddJunction(CJunction* junction, CNet* net) {
    NoteNet(net);
    const std::size_t order = m_NetOrder.at(net);
    const CPoint p = junction->GetPosition();
    // The running count separates junctions of one net at one point, so the earliest added sorts
    // first.
    m_Junctions[{p.x, p.y}].emplace(std::make_pair(order, m_JunctionCount++), junction);
}

CJunction* TPadFinder::JunctionAt(const CPoint& point) const {
    auto found = m_Junctions.find({point.x, point.y});
    if (found == m_Junctions.end() || found->second.empty()) return nullptr;
    return found->second.begin()->second;
}

}  // namespace carvelin
