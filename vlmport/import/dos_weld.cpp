// The DOS weld pass: pads that belong to no net are joined to the tracks
// that end, unconnected, on them; a free pad whose tracks then run on two
// layers becomes a via.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "design/design.h"
#include "import_vlm.h"
#include "utility/settings.h"

namespace vlmport {

namespace {

// Classes of a segment's direction; a weld that changes the class keeps
// the old segment and adds a piece to the pad.
enum DirectionClass { Other = 0, Horizontal = 1, Vertical = 2, Diagonal = 3, DiagonalArc = 4 };

constexpr int kRightAngle = 90000;

int ClassOf(const CSegment& segment) {
    const std::int64_t dx = static_cast<std::int64_t>(segment.GetEnd().x) - segment.GetStart().x;
    const std::int64_t dy = static_cast<std::int64_t>(segment.GetEnd().y) - segment.GetStart().y;
    const bool diagonal = std::llabs(dx) == std::llabs(dy);
    if (segment.IsArc()) return std::abs(segment.GetSweep().ThouDegrees()) == kRightAngle && diagonal ? DiagonalArc : Other;
    if (dy == 0) return Horizontal;
    if (dx == 0) return Vertical;
    return diagonal ? Diagonal : Other;
}

bool IsLoneJunction(const CNode* node) {
    return node && node->GetItem() && node->GetItem()->IsKindOf(RUNTIME_CLASS(CJunction)) &&
           node->CountConnections() <= 1;
}

}  // namespace

// The ends of tracks that stop on a junction of their own, sorted by x:
// a pad looks up the ends inside its box instead of walking every track.
struct CImportVLM::WeldIndex {
    struct End {
        std::int32_t x;
        std::int32_t y;
        std::size_t order;  // the connection's place among all nets' connections
        CConnection* connection;
    };
    std::vector<End> ends;
};

void CImportVLM::DosWeld(bool pcb) {
    long weld = 1;
    CAppRegistry("Open").GetValue("OpenDosWeldNoNetPads", weld);
    if (weld == 0) return;

    WeldIndex index;
    std::size_t order = 0;
    POSITION pos = nullptr;
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) {
        POSITION cpos = nullptr;
        for (CConnection* c = net->FirstConnection(cpos); c; c = net->NextConnection(cpos), ++order) {
            if (!c->GetTrack()) continue;
            for (CNode* node : {c->GetStartNode(), c->GetEndNode()}) {
                if (!IsLoneJunction(node)) continue;
                const CPoint at = node->GetPosition();
                index.ends.push_back({at.x, at.y, order, c});
            }
        }
    }
    std::sort(index.ends.begin(), index.ends.end(), [](const WeldIndex::End& a, const WeldIndex::End& b) {
        return a.x < b.x || (a.x == b.x && a.order < b.order);
    });

    if (pcb) {
        std::vector<CFreePad*> pads;
        for (CFreePad* pad = m_pDesign->FirstPad(pos); pad; pad = m_pDesign->NextPad(pos)) pads.push_back(pad);
        for (CFreePad* pad : pads) {
            if (pad->GetNode()) continue;
            WeldPad(pad, index);
            if (pad->GetNode()) FreePadToVia(pad);
        }
        m_FreePadsCounted = -1;
    }
    for (CComponentInstance* instance = m_pDesign->FirstComponentInstance(pos); instance;
         instance = m_pDesign->NextComponentInstance(pos)) {
        POSITION spos = nullptr;
        CSymbolInstance* first = instance->FirstSymbolInstance(spos);
        if (!first) continue;
        POSITION ppos = nullptr;
        for (CPadInstance* pad = first->FirstPad(ppos); pad; pad = first->NextPad(ppos))
            if (!pad->GetNode()) WeldPad(pad, index);
    }
}

bool CImportVLM::WeldPad(CPadItem* pad, const WeldIndex& index) {
    CLayer* layer = pad->GetLayer();
    if (!layer || (layer->GetUsage() != UsageElectrical && layer->GetUsage() != UsageCopper)) return false;
    const CBox box = pad->GetExtents();
    if (box.IsEmpty()) return false;

    // The connections with an end in the box, in the order of the nets.
    auto first = std::lower_bound(index.ends.begin(), index.ends.end(), box.Left(),
                                  [](const WeldIndex::End& end, std::int32_t x) { return end.x < x; });
    std::vector<std::pair<std::size_t, CConnection*>> candidates;
    for (auto it = first; it != index.ends.end() && it->x <= box.Right(); ++it)
        if (it->y >= box.Bottom() && it->y <= box.Top()) candidates.emplace_back(it->order, it->connection);
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

    const CPoint centre = pad->GetPosition();
    bool welded = false;
    for (const auto& [order, connection] : candidates) {
        CTrack* track = connection->GetTrack();
        if (!track || !m_VLMDesign.SharesLayer(pad, track->GetLayer())) continue;
        CNode* start = connection->GetStartNode();
        CNode* end = connection->GetEndNode();
        bool atStart = IsLoneJunction(start) && box.Contains(start->GetPosition());
        if (!atStart && !(IsLoneJunction(end) && box.Contains(end->GetPosition()))) continue;

        CNet* trackNet = connection->GetNet();
        if (!pad->GetNode()) trackNet->AddNode(pad);
        CNode* padNode = pad->GetNode();
        if (!padNode) continue;
        if (padNode->GetNet() != trackNet) padNode->GetNet()->MergeNet(trackNet);

        auto& segments = track->Segments();
        if (segments.empty()) continue;
        const CTrackSegment before = atStart ? segments.front() : segments.back();
        const CPoint oldPoint = atStart ? before.GetStart() : before.GetEnd();
        if (atStart)
            connection->SetStartNode(padNode);
        else
            connection->SetEndNode(padNode);
        welded = true;
        CTrackSegment& moved = atStart ? track->Segments().front() : track->Segments().back();
        if (ClassOf(moved) == ClassOf(before) || centre == oldPoint) continue;
        // The old segment keeps its shape; a new piece runs on to the pad.
        moved = before;
        CTrackSegment piece(atStart ? CSegment(centre, oldPoint) : CSegment(oldPoint, centre), before.GetStyle());
        if (atStart)
            track->Segments().insert(track->Segments().begin(), piece);
        else
            track->Segments().push_back(piece);
    }
    return welded;
}

void CImportVLM::FreePadToVia(CFreePad* pad) {
    CNode* node = pad->GetNode();
    if (!node) return;
    std::set<const CLayer*> layers;
    POSITION pos = nullptr;
    for (CConnection* c = node->FirstConnection(pos); c; c = node->NextConnection(pos))
        if (c->GetTrack()) layers.insert(c->GetTrack()->GetLayer());
    if (layers.size() < 2) return;
    CVia via(pad->GetStyle(), pad->GetPosition(), m_pDesign->AddThroughHoleSpan());
    node->ReplaceDesignItem(&via);
    m_pDesign->DeletePad(pad);
}

}  // namespace vlmport
