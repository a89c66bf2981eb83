// The wrapper's net building keeps lookups beside the net; its results must
// be those of plain walks over the net. The walks are written out here, and
// the same work done both ways must dump alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "design/design.h"
#include "design/dump.h"
#include "vlm_design.h"

namespace vlmport {
namespace {

// --- the walks ------------------------------------------------------------------

std::vector<CNode*> NodesOf(const CNet* net) {
    // Returns a copy of the net's node list, in the net's order, so callers can add or delete
    // nodes while they loop. Nodes added meanwhile are not visited.
    std::vector<CNode*> nodes;
    POSITION pos = nullptr;
    for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos)) nodes.push_back(node);
    return nodes;
}

// Copied for the same reason: AddNode moves connections off a node while it goes through them.
std::vector<CConnection*> ConnectionsAt(const CNode* node) {
    std::vector<CConnection*> connections;
    POSITION pos = nullptr;
    for (CConnection* c = node->FirstConnection(pos); c; c = node->NextConnection(pos)) connections.push_back(c);
    return connections;
}

// Connections without a track are left out and layers are compared by pointer. The copy lets a
// split add a connection to the net while the result is being walked.
std::vector<CConnection*> TracksOn(const CNet* net, const CLayer* layer) {
    std::vector<CConnection*> tracks;
    POSITION pos = nullptr;
    for (CConnection* c = net->FirstConnection(pos); c; c = net->NextConnection(pos))
        if (c->GetTrack() && c->GetTrack()->GetLayer() == layer) tracks.push_back(c);
    return tracks;
}

// A node without an item counts as no junction.
bool IsJunction(const CNode* node) { return node->GetItem() && node->GetItem()->IsKindOf(RUNTIME_CLASS(CJunction)); }

// Direction and sweep do not matter, so an arc between two points counts as a repeat of the
// straight segment between them.
bool RunsBetween(const CSegment& segment, const CPoint& a, const CPoint& b) {
    return (segment.GetStart() == a && segment.GetEnd() == b) || (segment.GetStart() == b && segment.GetEnd() == a);
}

// Net building as the algorithms state it, walking the whole net each time;
// the wrapper lends only its layer test and junction style.
class WalkingBuilder {
public:
    explicit WalkingBuilder(CVLMDesign& wrapper) : m_Wrapper(wrapper) {}

    // Adds the node, then lets it take over from junctions at the same position that share a layer
    // with it: their connections are moved to the new node, and a junction left with none is
    // deleted. Pads and vias at that place stay as they are. Returns null if the net gives no
    // node.
    CNode* AddNode(CNet* net, CNodeItem* item) {
        CNode* node = net->AddNode(item);
        if (!node) return nullptr;
        CLayer* layer = m_Wrapper.GetItemLayer(node->GetItem());
        for (CNode* other : NodesOf(net)) {
            if (other == node || !IsJunction(other) || other->GetPosition() != node->GetPosition()) continue;
            if (!m_Wrapper.SharesLayer(other->GetItem(), layer)) continue;
            for (CConnection* connection : ConnectionsAt(other)) {
                // Moving this connection would make it start and end at the new node. It stays,
                // and so its junction is not deleted below.
                if (connection->GetOtherNode(other) == node) continue;
                if (connection->GetStartNode() == other) connection->SetStartNode(node);
                if (connection->GetEndNode() == other) connection->SetEndNode(node);
            }
            if (other->CountConnections() == 0) net->DeleteNode(other);
        }
        return node;
    }

    // Returns the via already at the point if its style is the same object or an equal one; two
    // null styles also match. With a different style a second via is added. It goes in through
    // AddNode, so it takes over the connections of junctions standing there.
    CNode* AddVia(CNet* net, const CPoint& point, CPadStyle* style) {
        for (CNode* node : NodesOf(net)) {
            const CNodeItem* item = node->GetItem();
            if (!item || !item->IsKindOf(RUNTIME_CLASS(CVia)) || node->GetPosition() != point) continue;
            const CPadStyle* existing = static_cast<const CVia*>(item)->GetStyle();
            if (existing == style || (existing && style && *existing == *style)) return node;
        }
        CVia via(style, point, m_Wrapper.GetDesign()->AddThroughHoleSpan());
        return AddNode(net, &via);
    }

    // Finds or makes a node for each end and routes a new connection between them. An end uses, in
    // this order, an existing node on the layer, a corner of a track on the layer, which is split
    // there, or a new junction. Returns null, with the net unchanged, for a segment of no length
    // or one already there.
    CTrackSegment* AddRoutedSegment(CNet* net, const CPoint& a, const CPoint& b, CLayer* layer, CAngle sweep,
                                    bool direction, CTrackStyle* style) {
        if (a == b) return nullptr;
        CNode* start = nullptr;
        CNode* end = nullptr;
        // The first match in the net's order wins for each end, so where several nodes share a
        // place the order in which they were added can decide the result.
        for (CNode* node : NodesOf(net)) {
            if (!start && node->GetPosition() == a && m_Wrapper.SharesLayer(node->GetItem(), layer)) start = node;
            if (!end && node->GetPosition() == b && m_Wrapper.SharesLayer(node->GetItem(), layer)) end = node;
        }
        // Must come before the splitting and the new junctions, so that a refused repeat leaves no
        // trace in the net.
        for (CConnection* connection : TracksOn(net, layer))
            for (const CTrackSegment& segment : connection->GetTrack()->Segments())
                if (RunsBetween(segment, a, b)) return nullptr;
        // Looks for a track on the layer with a corner at the point, splits it there and hands the
        // new junction back through node. If there is no such corner, node stays null.
        auto splitAt = [&](const CPoint& point, CNode*& node, const CNode* otherEnd) {
            for (CConnection* connection : TracksOn(net, layer)) {
                // The break below leaves only the inner loop; this return ends the search after
                // the first split.
                if (node) return;
                // Splitting this track would leave its rest running from the new junction to
                // otherEnd, so the new segment would link two nodes that are already connected.
                if (connection->GetEndNode() == otherEnd && otherEnd) continue;
                const CTrack& track = *connection->GetTrack();
                // Leaves out the last segment, whose end is the end of the track and not a corner.
                // A track of three segments is tested after its first and second, a track of one
                // not at all.
                for (int i = 0; i + 1 < track.GetSegmentCount(); ++i) {
                    if (track.GetSegment(i).GetEnd() != point) continue;
                    node = SplitTrack(connection, i);
                    break;
                }
            }
        };
        if (!start) splitAt(a, start, end);
        // Runs second so that it knows a start just made by the split above.
        if (!end) splitAt(b, end, start);
        // The two nodes may already be connected on another layer or by a track with bends. The
        // end is then dropped and gets a junction of its own at b, so no second connection is made
        // between the same pair.
        if (start && end && net->FindConnection(start, end)) end = nullptr;
        if (!start) start = AddJunction(net, a, layer);
        if (!end) end = AddJunction(net, b, layer);
        CConnection* connection = net->AddConnection(start, end);
        CTrack* track = connection->Route(style);
        track->SetLayer(layer);
        // A newly routed track is expected to hold one segment, the one being added.
        CTrackSegment& segment = track->GetSegment(0);
        segment.SetSweep(sweep);
        segment.SetDirection(direction);
        return &segment;
    }

    // Merges the two tracks that meet at a junction into one and removes the junction. Tracks A-B,
    // B-C and C-D become A-C when B is visited and A-D when C is, with three segments. Only the
    // node being visited is ever deleted, so the remaining entries of the copied list stay valid.
    void JoinTwoTrackJunctions(CNet* net) {
        for (CNode* node : NodesOf(net)) {
            // A free end has one connection and a branch has three or more, so both are kept. The
            // count of two also makes pair[0] and pair[1] below valid.
            if (!IsJunction(node) || node->CountConnections() != 2) continue;
            const std::vector<CConnection*> pair = ConnectionsAt(node);
            CConnection* first = pair[0];
            CConnection* second = pair[1];
            if (!first->GetTrack() || !second->GetTrack()) continue;
            if (first->GetTrack()->GetLayer() != second->GetTrack()->GetLayer()) continue;
            // If both tracks lead to the same node, joining them would connect that node to
            // itself. A closed ring therefore ends as two tracks, not one.
            if (first->GetOtherNode(node) == second->GetOtherNode(node)) continue;
            // Turns the tracks so that the first ends at the junction and the second starts there;
            // the second's segments can then be appended in running order.
            if (first->GetEndNode() != node) first->Reverse();
            if (second->GetStartNode() != node) second->Reverse();
            CTrack* joined = first->GetTrack();
            const CTrack* tail = second->GetTrack();
            // Taken by value, so the style is filled in on the copy. Without that, a segment
            // relying on the tail's default style would fall under the joined track's default
            // instead. If the tail has no default either, the segment stays without a style.
            for (CTrackSegment segment : tail->Segments()) {
                if (!segment.GetStyle()) segment.SetStyle(tail->GetDefaultStyle());
                joined->AddSegment(segment);
            }
            // Read before the end node changes and written back afterwards, so the last segment
            // keeps its flag whatever the change does to it.
            const bool fixed = joined->GetSegment(joined->GetSegmentCount() - 1).GetFixed();
            // Read now, because second is gone after the next line.
            CNode* farEnd = second->GetEndNode();
            net->DeleteConnection(second);
            first->SetEndNode(farEnd);
            joined->GetSegment(joined->GetSegmentCount() - 1).SetFixed(fixed);
            if (node->CountConnections() == 0) net->DeleteNode(node);
        }
    }

private:
    // Calls the net directly and not this class's AddNode, so the new junction takes nothing over
    // from another junction at the same point. AddRoutedSegment needs this when it wants a
    // separate end beside an existing node.
    CNode* AddJunction(CNet* net, const CPoint& point, CLayer* layer) {
        CJunction junction(m_Wrapper.GetJunctionStyle(), point);
        junction.SetLayer(layer);
        return net->AddNode(&junction);
    }

    // Cuts the track after the segment at index, which must not be the last. The old connection
    // keeps its start node and the segments up to index; a new one runs from the new junction to
    // the old end node with the rest. Of four segments cut at index 1, segments 0 and 1 stay and 2
    // and 3 move.
    CNode* SplitTrack(CConnection* connection, int index) {
        CTrack* track = connection->GetTrack();
        CNet* net = connection->GetNet();
        const CPoint point = track->GetSegment(index + 1).GetStart();
        CNode* junction = AddJunction(net, point, track->GetLayer());
        CTrack rest;
        // Both parts keep the same default style, so segments without a style of their own look
        // the same after the cut.
        rest.SetDefaultStyle(track->GetDefaultStyle());
        rest.SetLayer(track->GetLayer());
        rest.Start(point);
        for (int i = index + 1; i < track->GetSegmentCount(); ++i) rest.AddSegment(track->GetSegment(i));
        // Has to come before SetEndNode below, while the connection still knows its old end node,
        // and the segments must be copied before they are removed.
        net->AddConnection(junction, connection->GetEndNode(), &rest);
        const bool fixed = track->GetSegment(index).GetFixed();
        track->RemoveSegmentsFrom(index + 1);
        connection->SetEndNode(junction);
        track->GetSegment(index).SetFixed(fixed);
        return junction;
    }

    CVLMDesign& m_Wrapper;
};

// --- the same work, done both ways ----------------------------------------------

struct Segment {
    CPoint a;
    CPoint b;
    int layer;  // 0 or 1
    int sweep = 0;
};

// A step of the work on a board of two nets and two layers.
struct Step {
    // PadBehindTheBack adds its pad straight to the net, past the builder under test; the other
    // kinds go through the builder.
    enum Kind { Route, Join, Pad, Via, PadBehindTheBack } kind;
    int net = 0;
    // Route uses the whole segment, Pad and Via only its point a, and Join none of it.
    Segment segment{};
};

// Two boards are set up by identical calls in identical order, so their dumps start out alike. The
// wrapper follows design because it is initialised with its address.
struct Board {
    CPcbDesign design;
    CVLMDesign wrapper{&design};
    CLayer* layers[2];
    CNet* nets[2];
    CTrackStyle* style;
    CPadStyle* padStyle;

    Board() {
        layers[0] = wrapper.FindLayer("Top", SideTop, UsageElectrical, true);
        layers[1] = wrapper.FindLayer("Bottom", SideBottom, UsageElectrical, true);
        nets[0] = design.AddNet("N");
        nets[1] = design.AddNet("M");
        style = wrapper.FindTrackStyle(254);
        padStyle = wrapper.FindPadStyle(0, 1000, 0, 500);
    }
};

// Takes either WalkingBuilder or CVLMDesign, which offer the same four calls under the same names,
// so one list of steps drives both.
template <class Builder>
std::string Run(Board& board, Builder& builder, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        CNet* net = board.nets[step.net];
        const Segment& s = step.segment;
        switch (step.kind) {
            case Step::Route:
                builder.AddRoutedSegment(net, s.a, s.b, board.layers[s.layer], CAngle(s.sweep), true, board.style);
                break;
            case Step::Join: builder.JoinTwoTrackJunctions(net); break;
            case Step::Pad: builder.AddNode(net, board.design.AddPad(board.padStyle, s.a, nullptr)); break;
            case Step::Via: builder.AddVia(net, s.a, board.padStyle); break;
            // The builder is not told of this pad and must notice it by itself at a later step.
            case Step::PadBehindTheBack: net->AddNode(board.design.AddPad(board.padStyle, s.a, nullptr)); break;
        }
    }
    return host::DumpDesign(board.design);
}

// Each way gets a board of its own. On the second, the wrapper itself is the builder.
void ExpectSame(const std::vector<Step>& steps) {
    Board walked;
    WalkingBuilder walker(walked.wrapper);
    const std::string expected = Run(walked, walker, steps);
    Board indexed;
    EXPECT_EQ(Run(indexed, indexed.wrapper, steps), expected);
}

// Pads at the points, then blocks of segments on net 0, each ended by a join.
void ExpectSame(const std::vector<CPoint>& pads, const std::vector<std::vector<Segment>>& blocks) {
    std::vector<Step> steps;
    for (const CPoint& at : pads) steps.push_back({Step::Pad, 0, {at, at, 0}});
    for (const auto& block : blocks) {
        for (const Segment& s : block) steps.push_back({Step::Route, 0, s});
        steps.push_back({Step::Join, 0, {}});
    }
    ExpectSame(steps);
}

// Pairs neighbouring points, so n points give n - 1 segments running in the order of the points.
std::vector<Segment> Chain(const std::vector<CPoint>& points, int layer) {
    std::vector<Segment> chain;
    for (std::size_t i = 1; i < points.size(); ++i) chain.push_back({points[i - 1], points[i], layer});
    return chain;
}

// Returns one point more than steps. Level treads alternate with slanting risers, so no two
// neighbouring segments could pass for one straight line.
std::vector<CPoint> Staircase(int steps) {
    std::vector<CPoint> points;
    for (int i = 0; i <= steps; ++i) points.emplace_back(i * 100 + (i % 2) * 7, (i / 2) * 100);
    return points;
}

TEST(NetBuildingEquivalenceTest, ChainsInEveryOrderJoinAsTheWalksJoinThem) {
    const std::vector<CPoint> points = Staircase(41);
    const std::vector<CPoint> pads = {points.front(), points.back()};
    std::vector<Segment> chain = Chain(points, 0);
    ExpectSame(pads, {chain});
    std::reverse(chain.begin(), chain.end());
    ExpectSame(pads, {chain});
    std::mt19937 random(7);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(chain.begin(), chain.end(), random);
        ExpectSame(pads, {chain});
        // Without pads the chain's ends become junctions with one connection each, which the join
        // must leave alone.
        ExpectSame({}, {chain});
    }
}

TEST(NetBuildingEquivalenceTest, BranchesLoopsLayersAndRepeatsMatchTheWalks) {
    const std::vector<CPoint> points = Staircase(12);
    std::vector<Segment> branch = Chain(points, 0);
    // Gives points[6] a third connection, so the join stops there.
    branch.push_back({points[6], CPoint(600, 900), 0});          // a T at a junction
    // Runs against the chain's own segment and must still be refused as a repeat.
    branch.push_back({points[3], points[2], 0});                 // the same segment again
    branch.push_back({points[4], CPoint(400, -500), 1, 90000});  // another layer, an arc
    ExpectSame({points.front()}, {branch});

    // Without a pad the walk joins at (0,0) and (100,0). At the last two corners both tracks then
    // lead to the same node, so two tracks remain.
    std::vector<Segment> ring = Chain({CPoint(0, 0), CPoint(100, 0), CPoint(100, 100), CPoint(0, 100), CPoint(0, 0)}, 1);
    ExpectSame({}, {ring});
    ExpectSame({CPoint(0, 0)}, {ring});
}

TEST(NetBuildingEquivalenceTest, SegmentsEndingOnAnotherTracksCornerSplitItAsTheWalksDo) {
    const std::vector<CPoint> points = Staircase(10);
    const std::vector<Segment> first = Chain(points, 0);
    // A later block meets the joined track at its corners and crosses it.
    const std::vector<Segment> second = {{CPoint(307, 900), points[3], 0},
                                         {points[7], CPoint(707, 900), 0},
                                         {points[5], points[6], 1}};
    // The first block ends as one track of ten segments. The second cuts it at points[3] and
    // points[7], while its piece on layer 1 leaves the corners of layer 0 uncut.
    ExpectSame({points.front(), points.back()}, {first, second});
    // Each segment of the third block is already in a track and is refused, but its join still
    // runs over the net.
    ExpectSame({}, {first, second, first});
}

// Blocks of one track each, as writers give them, for two nets in turn:
// the lookups move between the nets, and later blocks join onto earlier
// tracks at their free junctions.
TEST(NetBuildingEquivalenceTest, TrackByTrackBlocksOfTwoNetsMatchTheWalks) {
    const std::vector<CPoint> points = Staircase(30);
    std::vector<Step> steps;
    steps.push_back({Step::Pad, 0, {points.front(), points.front(), 0}});
    steps.push_back({Step::Pad, 1, {CPoint(0, 5000), CPoint(), 0}});
    // Takes three segments at a time: 31 points make ten blocks.
    for (std::size_t i = 1; i < points.size(); i += 3) {
        for (std::size_t j = i; j < std::min(i + 3, points.size()); ++j)
            steps.push_back({Step::Route, 0, {points[j - 1], points[j], 0}});
        steps.push_back({Step::Join, 0, {}});
        const CPoint shifted(points[i].x, points[i].y + 5000);
        // Net 1 gets only the first segment of each three, 5000 higher and on the other layer, so
        // its pieces never touch: points 0 to 1, then 3 to 4.
        steps.push_back({Step::Route, 1, {CPoint(points[i - 1].x, points[i - 1].y + 5000), shifted, 1}});
        steps.push_back({Step::Join, 1, {}});
    }
    ExpectSame(steps);
    std::mt19937 random(11);
    for (int round = 0; round < 4; ++round) {
        // The two pads stay in front; routes and joins are mixed freely, so joins also run on
        // half-built tracks.
        std::shuffle(steps.begin() + 2, steps.end(), random);
        ExpectSame(steps);
    }
}

// Pads and vias that arrive where junctions stand take their connections;
// a via at a place that has one of its style is not added again; a pad the
// importer adds to the net itself is found like any other node.
TEST(NetBuildingEquivalenceTest, PadsViasAndNodesAddedElsewhereMatchTheWalks) {
    const std::vector<CPoint> points = Staircase(8);
    std::vector<Step> steps;
    for (const Segment& s : Chain(points, 0)) steps.push_back({Step::Route, 0, s});
    steps.push_back({Step::Via, 0, {points[4], CPoint(), 0}});
    steps.push_back({Step::Via, 0, {points[4], CPoint(), 0}});
    steps.push_back({Step::Pad, 0, {points[2], CPoint(), 0}});
    // The via and the pad are not junctions, so the staircase stays in three tracks, parted at
    // points[2] and points[4].
    steps.push_back({Step::Join, 0, {}});
    steps.push_back({Step::PadBehindTheBack, 0, {CPoint(900, 900), CPoint(), 0}});
    steps.push_back({Step::Route, 0, {points.back(), CPoint(900, 900), 0}});
    steps.push_back({Step::Route, 0, {CPoint(900, 900), CPoint(900, 1500), 0}});
    steps.push_back({Step::Via, 0, {CPoint(900, 1500), CPoint(), 0}});
    steps.push_back({Step::Join, 0, {}});
    ExpectSame(steps);
    std::mt19937 random(3);
    for (int round = 0; round < 6; ++round) {
        // Here the pads and vias are shuffled too, so they arrive before, between or after the
        // tracks they touch.
        std::shuffle(steps.begin(), steps.end(), random);
        ExpectSame(steps);
    }
}

// A segment without a style of its own takes the default style of the first
// track it leaves that has one, however the joins pass it along.
TEST(NetBuildingEquivalenceTest, SegmentsWithoutOwnStyleTakeTheStyleTheWalksGiveThem) {
    // Lays six tracks of two segments end to end by hand, since AddRoutedSegment would give each a
    // style, and joins them into one. The order changes only when each connection is added; the
    // junctions are always made from left to right.
    auto build = [](Board& board, auto& builder, const std::vector<int>& order) {
        CTrackStyle* styles[] = {nullptr, board.style, board.wrapper.FindTrackStyle(500)};
        CNet* net = board.nets[0];
        std::vector<CNode*> junctions;
        for (int i = 0; i <= 6; ++i) {
            CJunction junction(nullptr, CPoint(i * 1000, 0));
            junction.SetLayer(board.layers[0]);
            junctions.push_back(net->AddNode(&junction));
        }
        for (int i : order) {
            CTrack track;
            track.SetLayer(board.layers[0]);
            // Tracks 0 and 3 have no default style, 1 and 4 the board's, 2 and 5 the other one.
            track.SetDefaultStyle(styles[i % 3]);
            track.Start(CPoint(i * 1000, 0));
            track.AddSegment(CTrackSegment(CSegment(CPoint(i * 1000, 0), CPoint(i * 1000 + 500, 300))));
            track.AddSegment(CTrackSegment(CSegment(CPoint(i * 1000 + 500, 300), CPoint(i * 1000 + 1000, 0))));
            net->AddConnection(junctions[static_cast<std::size_t>(i)], junctions[static_cast<std::size_t>(i + 1)],
                               &track);
        }
        builder.JoinTwoTrackJunctions(net);
        return host::DumpDesign(board.design);
    };
    std::vector<int> order = {0, 1, 2, 3, 4, 5};
    std::mt19937 random(5);
    for (int round = 0; round < 8; ++round) {
        Board walked;
        WalkingBuilder walker(walked.wrapper);
        const std::string expected = build(walked, walker, order);
        Board indexed;
        EXPECT_EQ(build(indexed, indexed.wrapper, order), expected);
        // Shuffled at the end of the round, so the first round runs in plain left-to-right order.
        std::shuffle(order.begin(), order.end(), random);
    }
}

}  // namespace
}  // namespace vlmport
