// Net building: segments become tracks of connections between the nodes of
// a net. A segment that meets the free end of a track through a junction
// extends that track; one that meets the inside of a track splits it there.
#include <cstdlib>

#include "figura/geometry.h"
#include "import/import_ulti.h"
#include "layoutkit/nets.h"

namespace ultimate {
namespace {

// Only a junction that the node itself owns counts. AddTrack moves and deletes such nodes, while
// nodes with other items must keep their place.
bool IsJunction(const CNode* node) {
    return node && node->OwnsItem() && node->GetItem()->IsKindOf(RUNTIME_CLASS(CJunction));
}

// The single routed connection of a junction on the layer, or null.
CConnection* LoneTrack(const CNode* node, const CLayer* layer) {
    // With a second connection the junction is a branch point that must stay where it is, so such
    // a node gives null.
    if (!IsJunction(node) || node->CountConnections() != 1) return nullptr;
    POSITION pos;
    CConnection* c = node->FirstConnection(pos);
    return c && c->GetTrack() && c->GetTrack()->GetLayer() == layer && c->GetStartNode() != c->GetEndNode() ? c
                                                                                                          : nullptr;
}

// Makes `node` the end of the connection (turning it round when it starts there).
void EndAt(CConnection* c, const CNode* node) {
    if (c->GetStartNode() == node) c->Reverse();
}

// The differences are taken in 64 bits, as two 32-bit coordinates can lie further apart than an
// int holds.
bool NearPoint(const CPoint& a, const CPoint& b, int tolerance) {
    return std::llabs(static_cast<long long>(a.x) - b.x) <= tolerance &&
           std::llabs(static_cast<long long>(a.y) - b.y) <= tolerance;
}

}  // namespace

CNode* CImportUlti::NewJunction(CNet* net, const CPoint& point, CLayer* layer) {
    CJunction local(m_pDesign->GetDefaults()->GetJunctionStyle(), point);
    local.SetLayer(layer);
    CNode* node = net->AddNode(&local);
    if (node) m_Index.AddNode(node);
    return node;
}

// Cuts the track behind segment `vertex`: with five segments and vertex 1, segments 0 and 1 stay
// and 2 to 4 go to a new connection from the junction to the old end. The vertex must be an inner
// one, or one half would have no segments.
void CImportUlti::SplitAtVertex(CConnection* connection, int vertex, CNode* junction) {
    CTrack* track = connection->GetTrack();
    CNode* oldEnd = connection->GetEndNode();
    CTrack rest;
    rest.SetDefaultStyle(track->GetDefaultStyle());
    rest.SetLayer(track->GetLayer());
    rest.Start(track->GetSegment(vertex).GetEnd());
    for (int i = vertex + 1; i < track->GetSegmentCount(); ++i) rest.AddSegment(track->GetSegment(i));
    track->RemoveSegmentsFrom(vertex + 1);
    connection->SetEndNode(junction);
    CNet* net = connection->GetNet();
    if (CConnection* added = net->AddConnection(junction, oldEnd, &rest)) m_Index.AddTrack(added);
}

void CImportUlti::MergeCoincidentJunctions(CNode* node) {
    CNet* net = node->GetNet();
    CLayer* layer = node->GetItemLayer();
    for (CNode* other : m_Index.NodesNear(net, node->GetPosition(), 0)) {
        if (other == node || !IsJunction(other) || other->GetPosition() != node->GetPosition()) continue;
        if (layer && !host::SharesLayer(other->GetItemLayer(), layer)) continue;
        // Connections between the two nodes are recognised by their ends, so they are marked
        // before ChangeNode alters these. What still hangs on `other` afterwards is marked before
        // DeleteNode.
        m_Index.ForgetConnectionsBetween(other, node);
        ChangeNode(other, node);
        m_Index.ForgetConnectionsAt(other);
        m_Index.RemoveNode(net, other, other->GetPosition());
        net->DeleteNode(other);
    }
}

// Looks for a node at each end, splitting a track where the end meets an inner vertex. Then it
// extends the free track at the start, extends the one at the end, or joins both. A new connection
// is made only when neither end has a free track.
void CImportUlti::AddTrack(CNet* net, CLayer* layer, CTrackStyle* style, bool fixed, const CPoint& start,
                           const CPoint& end, CAngle angle, bool arc) {
    if (start == end || !net) return;
    CNode* startNode = m_Index.FindNode(net, start, layer);
    CNode* endNode = m_Index.FindNode(net, end, layer);
    if (m_Index.HasSegment(net, layer, start, end)) return;
    auto splitAt = [&](const CPoint& point) -> CNode* {
        int vertex = 0;
        CConnection* c = m_Index.FindVertex(net, layer, point, vertex);
        if (!c) return nullptr;
        CNode* junction = NewJunction(net, c->GetTrack()->GetSegment(vertex).GetEnd(), layer);
        if (junction) SplitAtVertex(c, vertex, junction);
        return junction;
    };
    if (!startNode) startNode = splitAt(start);
    if (!endNode) endNode = splitAt(end);
    if (startNode && startNode == endNode) return;  // both ends on one node: no length worth a track
    if (startNode && endNode) {
        POSITION pos;
        // When a track already joins the two nodes, the end counts as unoccupied, so the new
        // segment gets a junction of its own there.
        for (CConnection* c = startNode->FirstConnection(pos); c; c = startNode->NextConnection(pos))
            if (c->IsTrack() && c->GetOtherNode(startNode) == endNode) endNode = nullptr;
    }
    m_Index.AddSegment(net, layer, start, end);

    CConnection* extended = LoneTrack(startNode, layer);
    if (extended) {
        EndAt(extended, startNode);
        // The junction travels from the old track end to the new one, and the old point becomes an
        // inner vertex. The index files nodes by position, so the node is taken out before it
        // moves and put back after.
        const CPoint from = startNode->GetPosition();
        extended->GetTrack()->InsertSegmentAfterEnd(end, angle, arc, style)->SetFixed(fixed);
        m_Index.AddVertex(extended, from);
        m_Index.RemoveNode(net, startNode, from);
        static_cast<CPadItem*>(startNode->GetItem())->SetPosition(end);
        m_Index.AddNode(startNode);
    }
    CConnection* other = endNode != startNode ? LoneTrack(endNode, layer) : nullptr;
    if (other && other == extended) other = nullptr;
    if (other && !extended) {
        // The track at the end runs back to the new start.
        EndAt(other, endNode);
        const CPoint from = endNode->GetPosition();
        other->GetTrack()->InsertSegmentAfterEnd(start, angle, !arc, style)->SetFixed(fixed);
        m_Index.AddVertex(other, from);
        m_Index.RemoveNode(net, endNode, from);
        if (startNode) {
            other->SetEndNode(startNode);
            m_Index.ForgetConnectionsAt(endNode);
            net->DeleteNode(endNode);
        } else {
            static_cast<CPadItem*>(endNode->GetItem())->SetPosition(start);
            m_Index.AddNode(endNode);
        }
        extended = other;
    } else if (other) {
        // Both ends meet free track ends: the second track joins the first.
        CNode* moved = extended->GetEndNode();
        EndAt(other, endNode);
        CNode* far = other->GetStartNode();
        // When both tracks start at one node, merging them would give a single track with that
        // node at both ends, so they stay two connections that meet at endNode.
        if (far == extended->GetStartNode()) {
            extended->SetEndNode(endNode);
        } else {
            CTrack* first = extended->GetTrack();
            const CTrack* second = other->GetTrack();
            // The second track is walked backwards from its end. If it runs F-P-E with E at
            // endNode, it is appended as E-P and P-F, and the points E and P become inner vertices
            // of the longer track.
            for (int i = second->GetSegmentCount() - 1; i >= 0; --i) {
                CTrackSegment segment = second->GetSegment(i);
                segment.Reverse();
                first->AddSegment(segment);
                m_Index.AddVertex(extended, segment.GetStart());
            }
            extended->SetEndNode(far);
            // The index holds bare pointers, so the connection is marked as gone before it is
            // deleted.
            m_Index.ForgetConnection(other);
            net->DeleteConnection(other);
            m_Index.ForgetConnectionsAt(endNode);
            m_Index.RemoveNode(net, endNode, endNode->GetPosition());
            net->DeleteNode(endNode);
        }
        m_Index.ForgetConnectionsAt(moved);
        m_Index.RemoveNode(net, moved, moved->GetPosition());
        net->DeleteNode(moved);
    } else if (extended) {
        if (endNode) {
            // This is startNode, which the extension above moved onto the segment's end. The node
            // already there takes over the track.
            CNode* moved = extended->GetEndNode();
            extended->SetEndNode(endNode);
            m_Index.ForgetConnectionsAt(moved);
            m_Index.RemoveNode(net, moved, moved->GetPosition());
            net->DeleteNode(moved);
        }
    } else {
        if (!startNode) startNode = NewJunction(net, start, layer);
        if (!endNode) endNode = NewJunction(net, end, layer);
        if (!startNode || !endNode) return;
        CTrack track;
        track.SetDefaultStyle(style);
        track.SetLayer(layer);
        track.Start(startNode->GetPosition());
        track.InsertSegmentAfterEnd(endNode->GetPosition(), angle, arc, style);
        track.GetSegment(0).SetFixed(fixed);
        // A track of one segment has no inner vertex, so the index gets no vertex entry for it
        // until it is extended.
        net->AddConnection(startNode, endNode, &track);
    }
}

void CImportUlti::AddCopperLine(CLayer* layer, CTrackStyle* style, const CPoint& start, const CPoint& end, CAngle angle,
                                bool arc) {
    // Line styles are matched by the track style's name, and an existing one is taken with the
    // width it has.
    CLineStyle* line = m_pDesign->FindLineStyle(style->GetName());
    if (!line) line = m_pDesign->AddLineStyle(style->GetName(), style->GetWidth());
    CFreeCopper* copper = m_pDesign->AddCopper();
    copper->SetStyle(line);
    copper->SetLayer(layer);
    copper->SetFilled(false);
    copper->GetShape().Start(start);
    copper->GetShape().InsertSegmentAfterEnd(end, angle, arc);
}

CNode* CImportUlti::AddVia(CNet* net, const CPoint& point, CPadStyle* style) {
    CVia local(style, point);
    CNode* node = net->AddNode(&local);
    if (!node) return nullptr;
    m_Index.AddNode(node);
    MergeCoincidentJunctions(node);
    return node;
}

// Splits each track of the net that runs through the point without ending there and returns the
// new node. Null also comes back when no track was split, for instance where tracks merely end at
// the point.
CNode* CImportUlti::AddJunction(CNet* net, const CPoint& point, CPadStyle* style) {
    CJunction local(style, point);
    CNode* node = net->AddNode(&local);
    if (!node) return nullptr;
    m_Index.AddNode(node);
    std::vector<CConnection*> connections;
    POSITION pos;
    // Splitting adds connections to the net, so the loop runs over a list taken beforehand.
    for (CConnection* c = net->FirstConnection(pos); c; c = net->NextConnection(pos)) connections.push_back(c);
    for (CConnection* c : connections) {
        CTrack* track = c->GetTrack();
        if (!track || c->GetStartNode() == node || c->GetEndNode() == node) continue;
        if (NearPoint(track->GetStart(), point, NetPointIndex::kTolerance) ||
            NearPoint(track->GetEnd(), point, NetPointIndex::kTolerance))
            continue;
        for (int i = 0; i < track->GetSegmentCount(); ++i) {
            const CTrackSegment& segment = track->GetSegment(i);
            CPoint nearest;
            if (segment.NearPoint(point, nearest) > NetPointIndex::kTolerance) continue;
            // A point at a joint reuses that joint, while one inside a segment first gets a joint
            // there. Inside segment 2, InsertPoint leaves segments 2 and 3, and the cut falls
            // behind segment 2.
            int vertex = i;
            if (NearPoint(segment.GetStart(), point, NetPointIndex::kTolerance)) {
                vertex = i - 1;
            } else if (!NearPoint(segment.GetEnd(), point, NetPointIndex::kTolerance)) {
                track->InsertPoint(i, point);
            }
            SplitAtVertex(c, vertex, node);
            break;
        }
    }
    // This test comes before the merge: a junction that split nothing is removed, and the nodes
    // already at the point stay as they are.
    if (node->CountConnections() == 0) {
        m_Index.RemoveNode(net, node, point);
        net->DeleteNode(node);
        return nullptr;
    }
    MergeCoincidentJunctions(node);
    return node;
}

}  // namespace ultimate
