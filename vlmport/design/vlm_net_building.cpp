// CVLMDesign's net building: nodes, vias, routed segments with track
// splitting, joining tracks at two-track junctions, the copper edge test.
#include <cstdint>
#include <vector>

#include "figura/arc_chords.h"
#include "held_tracks.h"
#include "vlm_design.h"

namespace vlmport {
namespace {

std::vector<CConnection*> ConnectionsAt(const CNode* node) {
    std::vector<CConnection*> connections;
    POSITION pos = nullptr;
    for (CConnection* c = node->FirstConnection(pos); c; c = node->NextConnection(pos)) connections.push_back(c);
    return connections;
}

std::vector<CConnection*> TracksOn(const CNet* net, const CLayer* layer) {
    std::vector<CConnection*> tracks;
    POSITION pos = nullptr;
    for (CConnection* c = net->FirstConnection(pos); c; c = net->NextConnection(pos))
        if (c->GetTrack() && c->GetTrack()->GetLayer() == layer) tracks.push_back(c);
    return tracks;
}

bool RunsBetween(const CSegment& segment, const CPoint& a, const CPoint& b) {
    return (segment.GetStart() == a && segment.GetEnd() == b) || (segment.GetStart() == b && segment.GetEnd() == a);
}

bool IsJunction(const CNode* node) { return node->GetItem() && node->GetItem()->IsKindOf(RUNTIME_CLASS(CJunction)); }

// The segment after which a track passes through the point, not counting
// its last segment (whose end is the connection's end node); -1 for none.
int SplitIndexAt(const CTrack& track, const CPoint& point) {
    for (int i = 0; i + 1 < track.GetSegmentCount(); ++i)
        if (track.GetSegment(i).GetEnd() == point) return i;
    return -1;
}

}  // namespace

bool CVLMDesign::IsJunctionNode(const CNode* node) { return IsJunction(node); }

bool CVLMDesign::HasJunction(const CNet* net) {
    POSITION pos = nullptr;
    for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos))
        if (IsJunction(node)) return true;
    return false;
}

// A junction only joins connections. Left without any, it would still be
// found as a node at its place and catch the next segment that ends there,
// cut off from the item that took its connections.
void CVLMDesign::DropIfUnconnected(CNet* net, CNode* junction) {
    if (junction->CountConnections() != 0) return;
    m_NetIndex.DropNode(junction);
    net->DeleteNode(junction);
}

CNode* CVLMDesign::FirstNodeAt(const CPoint& point, CLayer* layer) const {
    for (CNode* node = m_NetIndex.FirstAt(point); node; node = m_NetIndex.NextAt(node))
        if (SharesLayer(node->GetItem(), layer)) return node;
    return nullptr;
}

CNode* CVLMDesign::AddNode(CNet* net, CNodeItem* item) {
    const CNetIndex::Scope scope = m_NetIndex.Use(net);
    CNode* node = net->AddNode(item);
    if (!node) return nullptr;
    // An item already in the net gives its node, which is noted already.
    m_NetIndex.NoteNode(node);
    CLayer* layer = GetItemLayer(node->GetItem());
    // Gathered first: junctions that hand over all they have leave the place.
    std::vector<CNode*> junctions;
    for (CNode* other = m_NetIndex.FirstAt(node->GetPosition()); other; other = m_NetIndex.NextAt(other))
        if (other != node && IsJunction(other) && SharesLayer(other->GetItem(), layer)) junctions.push_back(other);
    for (CNode* other : junctions) {
        for (CConnection* connection : ConnectionsAt(other)) {
            // A connection to the new node itself would close on one node.
            if (connection->GetOtherNode(other) == node) continue;
            if (connection->GetStartNode() == other) connection->SetStartNode(node);
            if (connection->GetEndNode() == other) connection->SetEndNode(node);
            m_NetIndex.TouchEnds(connection);
        }
        m_NetIndex.Touch(other);
        DropIfUnconnected(net, other);
    }
    return node;
}

CNode* CVLMDesign::AddVia(CNet* net, const CPoint& point, CPadStyle* style) {
    {
        const CNetIndex::Scope scope = m_NetIndex.Use(net);
        for (CNode* node = m_NetIndex.FirstAt(point); node; node = m_NetIndex.NextAt(node)) {
            const CNodeItem* item = node->GetItem();
            if (!item || !item->IsKindOf(RUNTIME_CLASS(CVia))) continue;
            const CPadStyle* existing = static_cast<const CVia*>(item)->GetStyle();
            if (existing == style || (existing && style && *existing == *style)) return node;
        }
    }
    CVia via(style, point, m_pDesign->AddThroughHoleSpan());
    return AddNode(net, &via);
}

// Junctions made here stand on the track's layer, so that later segments
// that meet them there find them as nodes.
CNode* CVLMDesign::AddJunction(CNet* net, const CPoint& point, CLayer* layer) {
    CJunction junction(GetJunctionStyle(), point);
    junction.SetLayer(layer);
    CNode* node = net->AddNode(&junction);
    if (node) m_NetIndex.NoteNode(node);
    return node;
}

CJunction* CVLMDesign::SplitTrack(CConnection* connection, int segmentIndex) {
    CTrack* track = connection ? connection->GetTrack() : nullptr;
    if (!track || segmentIndex < 0 || segmentIndex + 1 >= track->GetSegmentCount()) return nullptr;
    CNet* net = connection->GetNet();
    const CNetIndex::Scope scope = m_NetIndex.Use(net);
    const CPoint point = track->GetSegment(segmentIndex + 1).GetStart();
    CNode* junction = AddJunction(net, point, track->GetLayer());
    if (!junction) return nullptr;

    CTrack rest;
    rest.SetDefaultStyle(track->GetDefaultStyle());
    rest.SetLayer(track->GetLayer());
    rest.Start(point);
    for (int i = segmentIndex + 1; i < track->GetSegmentCount(); ++i) rest.AddSegment(track->GetSegment(i));
    CNode* oldEnd = connection->GetEndNode();
    if (!net->AddConnection(junction, oldEnd, &rest)) {
        m_NetIndex.DropNode(junction);
        net->DeleteNode(junction);
        return nullptr;
    }
    const bool fixed = track->GetSegment(segmentIndex).GetFixed();
    track->RemoveSegmentsFrom(segmentIndex + 1);
    connection->SetEndNode(junction);
    track->GetSegment(segmentIndex).SetFixed(fixed);
    // The segments only changed tracks; the point is now an end of both.
    m_NetIndex.RemoveCorner(track->GetLayer(), point);
    m_NetIndex.TouchEnds(connection);
    m_NetIndex.Touch(oldEnd);
    return static_cast<CJunction*>(junction->GetItem());
}

CTrackSegment* CVLMDesign::AddRoutedSegment(CNet* net, const CPoint& a, const CPoint& b, CLayer* layer,
                                            CAngle sweep, bool direction, CTrackStyle* style) {
    if (a == b) return nullptr;
    const CNetIndex::Scope scope = m_NetIndex.Use(net);
    CNode* start = FirstNodeAt(a, layer);
    CNode* end = FirstNodeAt(b, layer);
    // Looked for on every track before any is split, so that an existing
    // segment leaves the net exactly as it was.
    if (m_NetIndex.HasSegment(layer, a, b)) return nullptr;

    auto splitAt = [&](const CPoint& point, CNode*& node, const CNode* otherEnd) {
        // Only a track that turns at the point can be split there.
        if (!m_NetIndex.HasCorner(layer, point)) return;
        for (CConnection* connection : TracksOn(net, layer)) {
            if (node) return;
            if (connection->GetEndNode() == otherEnd && otherEnd) continue;
            const int index = SplitIndexAt(*connection->GetTrack(), point);
            if (index < 0) continue;
            if (CJunction* junction = SplitTrack(connection, index)) node = junction->GetNode();
        }
    };
    if (!start) splitAt(a, start, end);
    if (!end) splitAt(b, end, start);

    if (start && end && net->FindConnection(start, end)) end = nullptr;
    if (!start) start = AddJunction(net, a, layer);
    if (!end) end = AddJunction(net, b, layer);
    if (!start || !end) return nullptr;

    CConnection* connection = net->AddConnection(start, end);
    if (!connection) return nullptr;
    m_NetIndex.TouchEnds(connection);
    CTrack* track = connection->Route(style);
    if (!track || track->GetSegmentCount() == 0) return nullptr;
    track->SetLayer(layer);
    m_NetIndex.NoteTrack(*track);
    CTrackSegment& segment = track->GetSegment(0);
    segment.SetSweep(sweep);
    segment.SetDirection(direction);
    return &segment;
}

// Only junctions whose connections changed since the last join can be
// joined now: the others were looked at and stay as they were.
void CVLMDesign::JoinTwoTrackJunctions(CNet* net) {
    const CNetIndex::Scope scope = m_NetIndex.Use(net);
    CHeldTracks held;
    std::uint64_t cursor = 0;
    while (CNode* node = m_NetIndex.NextTouched(cursor)) {
        if (!IsJunction(node) || node->CountConnections() != 2) continue;
        POSITION pos = nullptr;
        CConnection* first = node->FirstConnection(pos);
        CConnection* second = node->NextConnection(pos);
        if (!first->GetTrack() || !second->GetTrack()) continue;
        // Tracks on two layers, or a loop back to one node, stay as they are.
        const CLayer* layer = first->GetTrack()->GetLayer();
        if (layer != second->GetTrack()->GetLayer()) continue;
        CNode* farEnd = second->GetOtherNode(node);
        if (first->GetOtherNode(node) == farEnd) continue;
        held.Join(first, second, node);
        net->DeleteConnection(second);
        first->SetEndNode(farEnd);
        m_NetIndex.AddCorner(layer, node->GetPosition());
        m_NetIndex.TouchEnds(first);
        DropIfUnconnected(net, node);
    }
    held.Write();
}

bool CVLMDesign::IsCopperEdge(const CPoint& start, const CPoint& end, int width, const CLayer* layer,
                              const CNet* net, CAngle, bool) const {
    POSITION pos = nullptr;
    for (CFreeCopper* copper = m_pDesign->FirstCopper(pos); copper; copper = m_pDesign->NextCopper(pos)) {
        if (copper->GetNet() != net || copper->GetLayer() != layer || copper->GetWidth() != width) continue;
        const int tolerance = ChordTolerance(copper->GetWidth());
        for (const CSegment& segment : copper->GetShape().Segments()) {
            if (!segment.IsArc()) {
                if (RunsBetween(segment, start, end)) return true;
                continue;
            }
            const std::vector<CPoint> points = ArcChordPoints(segment, tolerance);
            for (std::size_t i = 1; i < points.size(); ++i)
                if (RunsBetween(CSegment(points[i - 1], points[i]), start, end)) return true;
        }
    }
    return false;
}

}  // namespace vlmport
