/*
 * Adds segments to one net as separate one-segment connections, then merges those that meet at
 * plain junctions into longer tracks. Adding relies on three lookups keyed by coordinates, which
 * have to match the net: each successful addition updates them, and whatever changes the net more
 * widely makes them be built again. Joining works on copies of the segments held per connection,
 * while nodes and connections change in the net at once. The merged geometry goes back into the
 * tracks only after the last junction has been handled.
 */
#include "track_block_builder.h"

#include <utility>

#include "design/design.h"

namespace vlmport {

namespace {

bool IsJunction(const CNode* node) { return node->GetItem() && node->GetItem()->IsKindOf(RUNTIME_CLASS(CJunction)); }

}  // namespace

CTrackBlockBuilder::CTrackBlockBuilder(CVLMDesign& design, CNet* net) : m_Design(design), m_pNet(net) { Rebuild(); }

// Puts the smaller end first, so (5,0)-(2,0) and (2,0)-(5,0) give the same key. Sweep is not part
// of the key: an arc and a straight line between the same ends on one layer count as the same
// segment.
CTrackBlockBuilder::LayerSegment CTrackBlockBuilder::SegmentKey(const CLayer* layer, const CPoint& a, const CPoint& b) {
    const PointKey first = Key(a);
    const PointKey second = Key(b);
    return first < second ? LayerSegment(layer, first, second) : LayerSegment(layer, second, first);
}

void CTrackBlockBuilder::Rebuild() {
    m_bStale = false;
    m_Nodes.clear();
    m_Segments.clear();
    m_Corners.clear();
    POSITION pos = nullptr;
    for (CNode* node = m_pNet->FirstNode(pos); node; node = m_pNet->NextNode(pos))
        m_Nodes[Key(node->GetPosition())].push_back(node);
    for (CConnection* c = m_pNet->FirstConnection(pos); c; c = m_pNet->NextConnection(pos))
        if (const CTrack* track = c->GetTrack()) NoteTrack(*track);
}

void CTrackBlockBuilder::NoteTrack(const CTrack& track) {
    const CLayer* layer = track.GetLayer();
    const int count = track.GetSegmentCount();
    for (int i = 0; i < count; ++i) {
        const CTrackSegment& segment = track.GetSegment(i);
        m_Segments.insert(SegmentKey(layer, segment.GetStart(), segment.GetEnd()));
        // The end of the last segment is left out because the track ends there and has nothing to
        // split.
        if (i + 1 < count) m_Corners.emplace(layer, segment.GetEnd().x, segment.GetEnd().y);
    }
}

// Several nodes can share a point on different layers; the first in the list whose item shares the
// layer wins, so the order of the list decides the result.
CNode* CTrackBlockBuilder::NodeAt(const CPoint& point, CLayer* layer) const {
    const auto found = m_Nodes.find(Key(point));
    if (found == m_Nodes.end()) return nullptr;
    for (CNode* node : found->second)
        if (m_Design.SharesLayer(node->GetItem(), layer)) return node;
    return nullptr;
}

// The new node is entered in the lookup at once, so the next segment that ends here connects to it
// instead of making another junction.
CNode* CTrackBlockBuilder::AddJunction(const CPoint& point, CLayer* layer) {
    CJunction junction(m_Design.GetJunctionStyle(), point);
    junction.SetLayer(layer);
    CNode* node = m_pNet->AddNode(&junction);
    if (node) m_Nodes[Key(point)].push_back(node);
    return node;
}

CTrackSegment* CTrackBlockBuilder::AddRoutedSegment(const CPoint& a, const CPoint& b, CLayer* layer, CAngle sweep,
                                                    bool direction, CTrackStyle* style) {
    if (a == b) return nullptr;
    if (m_bStale) Rebuild();
    CNode* start = NodeAt(a, layer);
    CNode* end = NodeAt(b, layer);
    // Checked before any junction is made, so a repeated segment leaves the net as it was.
    if (m_Segments.count(SegmentKey(layer, a, b))) return nullptr;
    // Tracks split only at their corners; a segment ending on one is left
    // to the wrapper, whose walk finds the track.
    if ((!start && m_Corners.count(LayerPoint(layer, a.x, a.y))) ||
        (!end && m_Corners.count(LayerPoint(layer, b.x, b.y)))) {
        // The wrapper may split a track and so change nodes, segments and corners together, hence
        // the full rebuild after it.
        CTrackSegment* segment = m_Design.AddRoutedSegment(m_pNet, a, b, layer, sweep, direction, style);
        Rebuild();
        return segment;
    }
    // The two nodes are already connected, but not by this segment, so it becomes a parallel
    // connection: dropping `end` forces a junction of its own at b.
    if (start && end && m_pNet->FindConnection(start, end)) end = nullptr;
    if (!start) start = AddJunction(a, layer);
    if (!end) end = AddJunction(b, layer);
    if (!start || !end) return nullptr;
    CConnection* connection = m_pNet->AddConnection(start, end);
    if (!connection) return nullptr;
    CTrack* track = connection->Route(style);
    if (!track || track->GetSegmentCount() == 0) return nullptr;
    track->SetLayer(layer);
    CTrackSegment& segment = track->GetSegment(0);
    segment.SetSweep(sweep);
    segment.SetDirection(direction);
    // A track of one segment has no inner corner, so m_Corners needs no entry.
    m_Segments.insert(SegmentKey(layer, a, b));
    return &segment;
}

// Copies the track's segments on first use and returns the same copy afterwards. Each copy is a
// separate heap object, so a reference to one stays valid while others are added.
CTrackBlockBuilder::HeldTrack& CTrackBlockBuilder::Held(CConnection* connection) {
    std::unique_ptr<HeldTrack>& held = m_Held[connection];
    if (!held) {
        held = std::make_unique<HeldTrack>();
        const CTrack* track = connection->GetTrack();
        for (const CTrackSegment& segment : track->Segments())
            held->segments.push_back({segment, connection, track->GetDefaultStyle()});
    }
    return *held;
}

// Appends `from` (as it runs) to the end of `to` (as it runs), copying the
// shorter of the two; `to` may end up holding `from`'s storage.
void CTrackBlockBuilder::Append(HeldTrack& to, HeldTrack& from) {
    // Reads segment i as the track runs. With A-B, B-C stored and the flag set, index 0 gives C-B
    // and index 1 gives B-A.
    auto logical = [](const HeldTrack& track, std::size_t i) {
        if (!track.reversed) return track.segments[i];
        HeldSegment segment = track.segments[track.segments.size() - 1 - i];
        segment.segment.Reverse();
        return segment;
    };
    auto pushBack = [](HeldTrack& track, HeldSegment segment) {
        if (!track.reversed) return track.segments.push_back(segment);
        segment.segment.Reverse();
        track.segments.push_front(segment);
    };
    auto pushFront = [](HeldTrack& track, HeldSegment segment) {
        if (!track.reversed) return track.segments.push_front(segment);
        segment.segment.Reverse();
        track.segments.push_back(segment);
    };
    // With 2 segments in `to` and 5 in `from`, the 2 are put before the 5, last one first to keep
    // their order, and the swap brings the result and its direction flag into `to`.
    if (from.segments.size() > to.segments.size()) {
        for (std::size_t i = to.segments.size(); i-- > 0;) pushFront(from, logical(to, i));
        std::swap(to, from);
    } else {
        for (std::size_t i = 0; i < from.segments.size(); ++i) pushBack(to, logical(from, i));
    }
    to.joined = true;
}

void CTrackBlockBuilder::JoinTwoTrackJunctions() {
    // The nodes are listed beforehand because the loop deletes some of them as it goes.
    std::vector<CNode*> nodes;
    POSITION pos = nullptr;
    for (CNode* node = m_pNet->FirstNode(pos); node; node = m_pNet->NextNode(pos)) nodes.push_back(node);
    for (CNode* node : nodes) {
        if (!IsJunction(node) || node->CountConnections() != 2) continue;
        POSITION cpos = nullptr;
        CConnection* first = node->FirstConnection(cpos);
        CConnection* second = node->NextConnection(cpos);
        if (!first->GetTrack() || !second->GetTrack()) continue;
        if (first->GetTrack()->GetLayer() != second->GetTrack()->GetLayer()) continue;
        // Two tracks between the same pair of nodes would join into a connection that starts and
        // ends at one node.
        if (first->GetOtherNode(node) == second->GetOtherNode(node)) continue;
        HeldTrack& head = Held(first);
        HeldTrack& tail = Held(second);
        // The connections turn for real (their own tracks are still the
        // short ones they were made with); the held segments turn by flag.
        if (first->GetEndNode() != node) {
            first->Reverse();
            head.reversed = !head.reversed;
        }
        if (second->GetStartNode() != node) {
            second->Reverse();
            tail.reversed = !tail.reversed;
        }
        Append(head, tail);
        // Read before `second` is deleted. Its held entry also goes first, since the writing loop
        // below uses the map's keys as live connections; `tail` is invalid from there on.
        CNode* farEnd = second->GetEndNode();
        m_Held.erase(second);
        m_pNet->DeleteConnection(second);
        // With X-node and node-Y, `first` now runs X-Y and the junction loses its last connection.
        first->SetEndNode(farEnd);
        if (node->CountConnections() == 0) m_pNet->DeleteNode(node);
    }
    for (auto& [connection, held] : m_Held)
        if (held->joined) WriteJoined(connection, *held);
    m_Held.clear();
    m_bStale = true;
}

// Turns the held order and each segment's direction back into the running order of the connection.
// `origin` may name a connection deleted by now, so it is only compared, never followed.
void CTrackBlockBuilder::WriteJoined(CConnection* connection, HeldTrack& held) const {
    CTrack* track = connection->GetTrack();
    const std::size_t count = held.segments.size();
    for (std::size_t i = 0; i < count; ++i) {
        HeldSegment segment = held.reversed ? held.segments[count - 1 - i] : held.segments[i];
        if (held.reversed) segment.segment.Reverse();
        // A copy on another track keeps the width it had there.
        if (!segment.segment.GetStyle() && segment.origin != connection) segment.segment.SetStyle(segment.originStyle);
        if (i == 0) track->Start(segment.segment.GetStart());
        track->AddSegment(segment.segment);
    }
}

}  // namespace vlmport
