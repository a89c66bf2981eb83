// Nodes at points, flashes on items already there, pads joining the nets
// they touch, and loose track ends joined to the tracks they lie on.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "design/design.h"
#include "figura/geometry.h"
#include "gerber/design_lookup.h"
#include "gerber/import_gerber.h"

namespace tessellan {

namespace {

// A null layer matches nothing, so callers that accept items without a layer must test for that
// themselves, as NodeAt does.
bool SharesLayer(CLayer* a, CLayer* b) { return a && b && a->GetCommonLayer(b) != nullptr; }

bool IsJunction(const CNode* node) { return node->GetItem() && node->GetItem()->IsKindOf(RUNTIME_CLASS(CJunction)); }

CNet* NewNet(CDesign& design) {
    CNet* net = design.AddNet("");
    if (net) net->SetNetClass(design.GetDefaults()->GetNetClass());
    return net;
}

// Compares each axis by itself, so (0,0) and (2,2) are near at tolerance 2. The 64-bit differences
// cannot overflow for points at opposite ends of the 32-bit range.
bool Near(const CPoint& a, const CPoint& b, std::int64_t tolerance) {
    return std::llabs(std::int64_t(a.x) - b.x) <= tolerance && std::llabs(std::int64_t(a.y) - b.y) <= tolerance;
}

// Splits the connection's track at `node`, which lies on segment `index`:
// the old connection ends at the node, a new one runs from it to the old
// end node with the rest of the track. Null when the net refuses it.
CConnection* SplitTrack(CConnection* connection, int index, CNode* node) {
    CTrack* old = connection->GetTrack();
    CNet* net = connection->GetNet();
    const CPoint at = node->GetPosition();
    CTrack rest;
    rest.SetDefaultStyle(old->GetDefaultStyle());
    rest.SetLayer(old->GetLayer());
    rest.Start(at);
    const CTrackSegment& cut = old->GetSegment(index);
    // With four segments and index 2, a cut at the corner leaves 0 and 1 on the old track and
    // moves 2 and 3. A cut inside segment 2 leaves its first half on the old track and moves its
    // second half with 3.
    const bool atCorner = cut.GetStart() == at;
    if (atCorner) {
        CTrackSegment first = cut;
        first.SetStart(at);
        rest.AddSegment(first);
    } else {
        CTrackSegment second = cut;
        second.SetStart(at);
        rest.AddSegment(second);
    }
    for (int i = index + 1; i < old->GetSegmentCount(); ++i) rest.AddSegment(old->GetSegment(i));
    CNode* end = connection->GetEndNode();
    // Added before the old track is shortened, so a refusal leaves the old connection whole.
    CConnection* added = net->AddConnection(node, end, &rest);
    if (!added) return nullptr;
    if (atCorner) {
        old->RemoveSegmentsFrom(index);
    } else {
        old->RemoveSegmentsFrom(index + 1);
        old->GetSegment(index).SetEnd(at);
    }
    connection->SetEndNode(node);
    return added;
}

}  // namespace

// Tries an existing node, then a free pad without a net, then a track corner, and last makes a new
// junction. The given net serves only for nodes made here on a pad or as a new junction; a node
// found, or made at a corner, may belong to another net and stand slightly off the point, so
// MakeTrack merges nets and takes the node's position.
CNode* CImportGerber::NodeAt(CNet* net, CLayer* layer, const CPoint& point) {
    const std::int64_t tolerance = m_Tolerance;
    if (CNode* found = m_pLookup->Nodes().First(point, tolerance, [layer](CNode* node) {
            CLayer* itemLayer = node->GetItemLayer();
            return !itemLayer || SharesLayer(itemLayer, layer);
        }))
        return found;
    // Called only where a node has to be made, so a point that already has one leaves no empty net
    // behind.
    auto netFor = [&]() { return net ? net : NewNet(*m_pDesign); };
    if (CFreePad* pad = m_pLookup->Pads().First(point, tolerance,
                                                [layer](CFreePad* each) { return SharesLayer(each->GetLayer(), layer); })) {
        // A pad of a net ends the search for pads.
        if (!pad->GetNet()) {
            CNet* target = netFor();
            CNode* node = target ? target->AddNode(pad) : nullptr;
            if (node) m_pLookup->AddNode(node);
            return node;
        }
    }
    // Corner records can be out of date. IsDead comes first because a deleted connection must not
    // be read; the index, layer and position tests then drop corners that a split has moved to
    // another connection.
    for (const auto& entry : m_pLookup->Corners().Near(point, 2)) {
        CConnection* connection = entry.item->connection;
        if (m_pLookup->IsDead(connection)) continue;
        CTrack* track = connection->GetTrack();
        const int index = entry.item->segment;
        if (!track || index >= track->GetSegmentCount() || !SharesLayer(track->GetLayer(), layer) ||
            !Near(track->GetSegment(index).GetStart(), point, 2))
            continue;
        CNet* trackNet = connection->GetNet();
        CJunction junction(nullptr, point);
        junction.SetLayer(track->GetLayer());
        // The junction joins the track's net and not the caller's, because SplitTrack adds the
        // second connection there.
        CNode* node = trackNet->AddJunction(&junction);
        // Leaves the loop for the plain junction made below.
        if (!node) break;
        m_pLookup->AddNode(node);
        CConnection* added = SplitTrack(connection, index, node);
        if (!added) {
            Error(MsgItemRefused);
            return node;
        }
        // The moved segments now belong to a new connection and are numbered from 0 again, so
        // their corners need new records.
        m_pLookup->AddTrackCorners(added);
        return node;
    }
    CNet* target = netFor();
    if (!target) return nullptr;
    CJunction junction(nullptr, point);
    junction.SetLayer(layer);
    CNode* node = target->AddJunction(&junction);
    if (node) m_pLookup->AddNode(node);
    return node;
}

// Looks for a free pad, then a via, then a component pad, and gives the first match the aperture's
// style. Only a free pad is also turned and moved to the exact point. Null tells the caller that
// nothing stands there.
CPadItem* CImportGerber::RecogniseFlash(CAperture* aperture, const CPoint& point, CLayer* layer) {
    const std::int64_t tolerance = m_Tolerance;
    if (CFreePad* pad = m_pLookup->Pads().First(point, tolerance,
                                                [layer](CFreePad* each) { return SharesLayer(each->GetLayer(), layer); })) {
        pad->SetStyle(ApplyAperture(aperture, pad->GetStyle(), layer));
        // The pad takes the new aperture's turn with its shape: the old turn belongs to the old shape.
        if (aperture) pad->SetRotation(aperture->m_Angle);
        // Goes through the lookup so that the grids follow the pad and its node.
        if (pad->GetPosition() != point) m_pLookup->MovePad(pad, point);
        return pad;
    }
    if (CNode* node = m_pLookup->Nodes().First(point, tolerance, [layer](CNode* each) {
            const CNodeItem* item = each->GetItem();
            return item && item->IsKindOf(RUNTIME_CLASS(CVia)) && SharesLayer(each->GetItemLayer(), layer);
        })) {
        auto* via = static_cast<CVia*>(node->GetItem());
        via->SetStyle(ApplyAperture(aperture, via->GetStyle(), layer));
        return via;
    }
    if (CPadItem* pad = m_pLookup->ComponentPads().First(
            point, tolerance, [layer](CPadItem* each) { return SharesLayer(each->GetLayer(), layer); })) {
        pad->SetStyle(ApplyAperture(aperture, pad->GetStyle(), layer));
        return pad;
    }
    return nullptr;
}

// Replaces the junctions under the pad, where they share a layer with it, by the pad's own node,
// so that tracks ending there become connected to the pad.
void CImportGerber::ConnectPad(CFreePad* pad) {
    const std::int64_t tolerance = m_Tolerance;
    for (const auto& entry : m_pLookup->Nodes().Near(pad->GetPosition(), tolerance)) {
        CNode* junction = entry.item;
        if (!IsJunction(junction) || !SharesLayer(junction->GetItemLayer(), pad->GetLayer())) continue;
        CNet* net = junction->GetNet();
        CNode* padNode = pad->GetNode();
        if (!padNode) {
            padNode = net->AddNode(pad);
            if (!padNode) continue;
            m_pLookup->AddNode(padNode);
        } else if (padNode->GetNet() != net) {
            // The first junction gives a pad without a node its net; later ones can bring in
            // others. A pad over junctions of nets A and B takes A, then merges B.
            padNode->GetNet()->MergeNet(net);
        }
        // The junction's connections move to the pad; one that would join the pad to itself goes.
        std::vector<CConnection*> connections;
        // Collected first, because the loop below re-points and deletes connections that this walk
        // would still be passing through.
        POSITION pos = nullptr;
        for (CConnection* c = junction->FirstConnection(pos); c; c = junction->NextConnection(pos)) connections.push_back(c);
        CNet* owner = padNode->GetNet();
        for (CConnection* c : connections) {
            if (c->GetStartNode() == junction) c->SetStartNode(padNode);
            if (c->GetEndNode() == junction) c->SetEndNode(padNode);
            // Happens when a connection joins two junctions under the same pad: the first pass
            // makes it pad to junction, the second pad to pad.
            if (c->GetStartNode() == c->GetEndNode()) {
                // Marked before deletion so that NodeAt skips the corner records still pointing to
                // it.
                m_pLookup->ForgetConnection(c);
                owner->DeleteConnection(c);
            }
        }
        // Taken out of the grid while the junction still exists, since the lookup reads its
        // position.
        m_pLookup->RemoveNode(junction);
        owner->DeleteNode(junction);
    }
}

// Collects loose ends and the nets worth joining, files those nets' straight segments by cell,
// then splits the first suitable track under each loose end. Each end is joined at most once.
void CImportGerber::RepairNets() {
    if (!m_pDesign) return;
    // Nets that hold a pad or a via, and the loose track ends.
    std::unordered_set<CNet*> marked;
    std::vector<CNode*> looseEnds;
    POSITION pos = nullptr;
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) {
        POSITION npos = nullptr;
        for (CNode* node = net->FirstNode(npos); node; node = net->NextNode(npos)) {
            // One node that is not a junction marks the whole net. A junction counts as loose only
            // with exactly one connection.
            if (!IsJunction(node)) marked.insert(net);
            else if (node->CountConnections() == 1) looseEnds.push_back(node);
        }
    }
    if (looseEnds.empty() || marked.empty()) return;

    // The straight segments of the marked nets' tracks, by the cells they cross.
    struct Piece {
        CConnection* connection;
        int segment;
    };
    constexpr std::int64_t kCell = 1 << 16;
    constexpr std::int64_t kMaxCells = 256;
    std::unordered_map<std::uint64_t, std::vector<std::pair<std::uint64_t, Piece>>> cells;
    std::vector<std::pair<std::uint64_t, Piece>> longPieces;
    std::uint64_t order = 0;
    // Rounds down, where plain division would round towards zero and put -1 in cell 0. Here -1 and
    // -65536 give cell -1, and -65537 gives -2.
    auto cellOf = [](std::int64_t v) { return v >= 0 ? v / kCell : -((-v + kCell - 1) / kCell); };
    // The mask keeps the sign bits of a negative cy out of the half that holds cx.
    auto key = [](std::int64_t cx, std::int64_t cy) {
        return (static_cast<std::uint64_t>(cx) << 32) ^ (static_cast<std::uint64_t>(cy) & 0xffffffffu);
    };
    auto addPieces = [&](CConnection* connection) {
        const CTrack* track = connection->GetTrack();
        if (!track) return;
        for (int i = 0; i < track->GetSegmentCount(); ++i) {
            const CTrackSegment& s = track->GetSegment(i);
            if (s.IsArc()) continue;
            // The box is widened by the same 2 units that the line test below is given, so a loose
            // end need only look in its own cell. A segment ending at x = 65534 is also filed in
            // cell 1, where a point at 65536 looks.
            const std::int64_t x0 = cellOf(std::min(s.GetStart().x, s.GetEnd().x) - 2LL);
            const std::int64_t x1 = cellOf(std::max(s.GetStart().x, s.GetEnd().x) + 2LL);
            const std::int64_t y0 = cellOf(std::min(s.GetStart().y, s.GetEnd().y) - 2LL);
            const std::int64_t y1 = cellOf(std::max(s.GetStart().y, s.GetEnd().y) + 2LL);
            const std::uint64_t at = order++;
            // A box of 16 by 16 cells is still filed by cell; one of 17 by 16 goes to the list
            // that every loose end checks, which bounds the entries per segment.
            if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCells) {
                longPieces.push_back({at, {connection, i}});
                continue;
            }
            for (std::int64_t cx = x0; cx <= x1; ++cx)
                for (std::int64_t cy = y0; cy <= y1; ++cy) cells[key(cx, cy)].push_back({at, {connection, i}});
        }
    };
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) {
        if (!marked.count(net)) continue;
        POSITION cpos = nullptr;
        for (CConnection* c = net->FirstConnection(cpos); c; c = net->NextConnection(cpos)) addPieces(c);
    }

    for (CNode* loose : looseEnds) {
        const CPoint point = loose->GetPosition();
        CLayer* layer = loose->GetItemLayer();
        std::vector<std::pair<std::uint64_t, Piece>> candidates;
        if (auto found = cells.find(key(cellOf(point.x), cellOf(point.y))); found != cells.end())
            candidates = found->second;
        candidates.insert(candidates.end(), longPieces.begin(), longPieces.end());
        // Restores the order of filing across both sources, so the match chosen does not depend on
        // a segment's length.
        std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [at, piece] : candidates) {
            CConnection* connection = piece.connection;
            if (m_pLookup && m_pLookup->IsDead(connection)) continue;
            CTrack* track = connection->GetTrack();
            CNet* net = connection->GetNet();
            // Net and segment count are read afresh, since earlier joins may have merged the two
            // nets or shortened this track.
            if (!track || net == loose->GetNet() || !marked.count(net) || piece.segment >= track->GetSegmentCount() ||
                track->GetLayer() != layer)
                continue;
            const CTrackSegment& s = track->GetSegment(piece.segment);
            if (s.IsArc() || s.GetStart() == point || s.GetEnd() == point ||
                !IsPointOnLine(point, s.GetStart(), s.GetEnd(), true, 2))
                continue;
            // Merged before the split, because SplitTrack adds a connection to the loose node
            // within the track's net.
            net->MergeNet(loose->GetNet());
            // The far part must be filed again under its new connection. If a segment from 0 to
            // 100 is cut at 40, a later loose end at 70 can only find it through these new pieces.
            if (CConnection* added = SplitTrack(connection, piece.segment, loose)) addPieces(added);
            else Error(MsgItemRefused);
            break;
        }
    }
}

}  // namespace tessellan
