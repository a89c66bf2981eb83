/*
 * Fills four point grids from a design and follows the importer's changes to nodes, free pads and
 * tracks. The grids take their order numbers from one shared counter, so later entries get higher
 * numbers. Items are filed by position, so a node must be removed while its old position can still
 * be read. Corner records stay when a track is cut or its connection deleted; readers must test
 * them first.
 */
#include "gerber/design_lookup.h"

#include <algorithm>

#include "design/design.h"
#include "design/placed_pads.h"

namespace tessellan {

DesignLookup::DesignLookup(CDesign& design, std::int32_t tolerance) {
    // Cells several tolerances wide: a search looks at no more than four of them.
    const std::int64_t cell = std::max<std::int64_t>(4096, 4 * static_cast<std::int64_t>(tolerance) + 8);
    m_nodes.SetCell(cell);
    m_pads.SetCell(cell);
    m_componentPads.SetCell(cell);
    m_corners.SetCell(cell);
    POSITION pos = nullptr;
    for (CFreePad* pad = design.FirstPad(pos); pad; pad = design.NextPad(pos)) AddPad(pad);
    for (CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos)) {
        POSITION npos = nullptr;
        for (CNode* node = net->FirstNode(npos); node; node = net->NextNode(npos)) AddNode(node);
    }
    for (CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos)) {
        POSITION cpos = nullptr;
        for (CConnection* c = net->FirstConnection(cpos); c; c = net->NextConnection(cpos)) AddTrackCorners(c);
    }
    host::ForEachPlacedPad(design, [this](CPadInstance& pad) { m_componentPads.Insert(pad.GetPosition(), m_next++, &pad); });
}

void DesignLookup::AddNode(CNode* node) { m_nodes.Insert(node->GetPosition(), m_next++, node); }

void DesignLookup::RemoveNode(CNode* node) { m_nodes.Erase(node->GetPosition(), node); }

void DesignLookup::AddPad(CFreePad* pad) { m_pads.Insert(pad->GetPosition(), m_next++, pad); }

void DesignLookup::MovePad(CFreePad* pad, const CPoint& to) {
    CNode* node = pad->GetNode();
    // Erase uses the item's current position, so node and pad leave the grids before SetPosition
    // and return after it.
    if (node) RemoveNode(node);
    m_pads.Erase(pad->GetPosition(), pad);
    pad->SetPosition(to);
    AddPad(pad);
    if (node) AddNode(node);
}

void DesignLookup::AddTrackCorners(CConnection* connection) {
    const CTrack* track = connection ? connection->GetTrack() : nullptr;
    if (!track) return;
    // Segment 0 begins at the track's own start, which is no corner: three segments give corners 1
    // and 2.
    for (int i = 1; i < track->GetSegmentCount(); ++i) {
        // Each record has its own allocation, so the pointer in the grid stays good when the
        // vector grows.
        m_cornerStore.push_back(std::make_unique<TrackCorner>(TrackCorner{connection, i}));
        m_corners.Insert(track->GetSegment(i).GetStart(), m_next++, m_cornerStore.back().get());
    }
}

}  // namespace tessellan
