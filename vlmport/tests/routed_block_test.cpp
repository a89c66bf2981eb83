// A block of routed segments added at once must leave the design exactly as
// adding them one by one and joining does: the dump, and the order in which
// each node lists its connections (the dump does not show it; later joins
// and tidying depend on it).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "design/design.h"
#include "design/dump.h"
#include "vlm_design.h"

namespace vlmport {
namespace {

struct Piece {
    CPoint a;
    CPoint b;
    int layer = 0;     // 0 top, 1 bottom
    int width = 254;   // styles differ by width
    int sweep = 0;
    bool fixed = false;
};

struct Board {
    CPcbDesign design;
    CVLMDesign wrapper{&design};
    CLayer* layers[2];
    CNet* net;
    CPadStyle* padStyle;

    Board() {
        layers[0] = wrapper.FindLayer("Top", SideTop, UsageElectrical, true);
        layers[1] = wrapper.FindLayer("Bottom", SideBottom, UsageElectrical, true);
        net = design.AddNet("N");
        padStyle = wrapper.FindPadStyle(0, 1000, 0, 500);
    }

    std::vector<CVLMDesign::RoutedSegment> Segments(const std::vector<Piece>& block) {
        std::vector<CVLMDesign::RoutedSegment> segments;
        for (const Piece& p : block)
            segments.push_back({p.a, p.b, layers[p.layer], CAngle(p.sweep), p.sweep != 0,
                                wrapper.FindTrackStyle(p.width), p.fixed});
        return segments;
    }
};

// Nodes to place before the blocks: pads on every layer, pads on one layer,
// vias, and junctions left by a block of their own.
struct Place {
    enum Kind { Pad, TopPad, Via } kind;
    CPoint at;
};

std::string NodeLists(const CNet& net) {
    std::vector<const CConnection*> connections;
    POSITION pos = nullptr;
    for (CConnection* c = net.FirstConnection(pos); c; c = net.NextConnection(pos)) connections.push_back(c);
    std::ostringstream out;
    for (CNode* node = net.FirstNode(pos); node; node = net.NextNode(pos)) {
        out << "node";
        POSITION at = nullptr;
        for (CConnection* c = node->FirstConnection(at); c; c = node->NextConnection(at))
            for (std::size_t i = 0; i < connections.size(); ++i)
                if (connections[i] == c) out << " " << i;
        out << "\n";
    }
    return out.str();
}

// Builds the places and blocks (each block followed by a join, as the
// importer does) and gives the dump, the node lists and the id the next
// item would get: fewer ids are spent when a block is built at once.
std::string Build(Board& board, const std::vector<Place>& places, const std::vector<std::vector<Piece>>& blocks,
                  bool atOnce, int* nextId) {
    CLayer* all = board.design.FindLayer(3, SideAll, UsageCopper, nullptr);
    for (const Place& place : places) {
        switch (place.kind) {
            case Place::Pad: board.wrapper.AddNode(board.net, board.design.AddPad(board.padStyle, place.at, all)); break;
            case Place::TopPad:
                board.wrapper.AddNode(board.net, board.design.AddPad(board.padStyle, place.at, board.layers[0]));
                break;
            case Place::Via: board.wrapper.AddVia(board.net, place.at, board.padStyle); break;
        }
    }
    for (const auto& block : blocks) {
        const auto segments = board.Segments(block);
        if (atOnce) {
            board.wrapper.AddRoutedBlock(board.net, segments, true);
        } else {
            for (const auto& s : segments) {
                CTrackSegment* segment =
                    board.wrapper.AddRoutedSegment(board.net, s.start, s.end, s.layer, s.sweep, s.direction, s.style);
                if (segment) segment->SetFixed(s.fixed);
            }
        }
        board.wrapper.JoinTwoTrackJunctions(board.net);
    }
    *nextId = board.design.AddNet("probe")->GetId();
    return host::DumpDesign(board.design) + NodeLists(*board.net);
}

// The blocks built both ways; `fast` says whether building one of them at
// once must spend fewer ids (a run of two spends as many: its stand-in ends
// take the ids of the junction and connection it saves).
void ExpectSame(const char* name, const std::vector<Place>& places, const std::vector<std::vector<Piece>>& blocks,
                bool fast) {
    Board one;
    Board all;
    int oneId = 0;
    int allId = 0;
    const std::string expected = Build(one, places, blocks, false, &oneId);
    EXPECT_EQ(Build(all, places, blocks, true, &allId), expected) << name;
    if (fast)
        EXPECT_LT(allId, oneId) << name << ": built one by one";
    else
        EXPECT_EQ(allId, oneId) << name << ": built at once";
}

// A path through the points on one layer.
std::vector<Piece> Path(const std::vector<CPoint>& points, int layer, int width = 254) {
    std::vector<Piece> path;
    for (std::size_t i = 1; i < points.size(); ++i) path.push_back({points[i - 1], points[i], layer, width});
    return path;
}

std::vector<CPoint> Column(int x, int from, int to) {
    std::vector<CPoint> points;
    for (int y = from; from <= to ? y <= to : y >= to; y += from <= to ? 100 : -100) points.emplace_back(x, y);
    return points;
}

std::vector<Piece> operator+(std::vector<Piece> a, const std::vector<Piece>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(RoutedBlockTest, RunsFromPadToPadOfEveryLengthMatchOneByOne) {
    for (int length = 1; length <= 8; ++length) {
        const std::vector<CPoint> points = Column(0, 0, length * 100);
        ExpectSame(("length " + std::to_string(length)).c_str(), {{Place::Pad, points.front()}, {Place::Pad, points.back()}},
                   {Path(points, 0)}, length > 2);
    }
}

TEST(RoutedBlockTest, PathsThroughViasAndBackOverTheirPadsMatchOneByOne) {
    const CPoint pad(0, 0);
    const CPoint far(3000, 0);
    const CPoint via(0, 1000);
    // Up on the top layer, back down on the bottom one over the same points,
    // then across to the next pad: the path passes its first pad twice.
    const auto serpentine = Path(Column(0, 0, 1000), 0) + Path(Column(0, 1000, 0), 1) + Path({pad, far}, 1);
    ExpectSame("serpentine", {{Place::Pad, pad}, {Place::Pad, far}, {Place::Via, via}}, {serpentine}, true);

    // Runs of one to four segments on either side of vias, so that the
    // kept connection comes to a node when it is made or during the join.
    for (int first = 1; first <= 4; ++first)
        for (int second = 1; second <= 4; ++second) {
            const CPoint mid(0, first * 100);
            const CPoint end(second * 100, first * 100);
            std::vector<CPoint> across;
            for (int x = 0; x <= second * 100; x += 100) across.emplace_back(x, first * 100);
            const auto path = Path(Column(0, 0, first * 100), 0) + Path(across, 1) + Path({end, CPoint(end.x, 5000)}, 1);
            const std::string name = "runs " + std::to_string(first) + "+" + std::to_string(second);
            ExpectSame(name.c_str(), {{Place::Pad, pad}, {Place::Via, mid}, {Place::Pad, end}, {Place::Pad, {end.x, 5000}}},
                       {path}, first + second > 3);
        }
}

TEST(RoutedBlockTest, StylesFixedFlagsAndArcsStayWithTheirSegments) {
    std::vector<Piece> path = Path(Column(0, 0, 700), 0);
    for (std::size_t i = 0; i < path.size(); ++i) {
        path[i].width = 200 + static_cast<int>(i % 3) * 50;
        path[i].fixed = i % 2 == 0;
    }
    path[2].sweep = 90000;
    ExpectSame("odd", {{Place::Pad, {0, 0}}, {Place::Pad, {0, 700}}}, {path}, true);
    path.pop_back();
    ExpectSame("even", {{Place::Pad, {0, 0}}, {Place::Pad, {0, 600}}}, {path}, true);
}

// Where the path branches, meets itself, ends where no node stands or meets
// what earlier blocks left, the block is added one by one; the result is the
// same either way.
TEST(RoutedBlockTest, PathsThatMeetThingsOnTheirWayMatchOneByOne) {
    const std::vector<CPoint> points = Column(0, 0, 600);
    const Place a{Place::Pad, points.front()};
    const Place b{Place::Pad, points.back()};
    // Meets itself at an inner point on the same layer: at its end (a loop)
    // or on its way; on the other layer the junctions do not meet.
    const auto loop = Path(points, 0) + Path({points.back(), CPoint(300, 600), CPoint(300, 300), points[3]}, 0);
    ExpectSame("loop", {a, b}, {loop}, false);
    const auto crossing = Path({points[0], points[1], points[2], points[3]}, 0) +
                          Path({points[3], CPoint(-100, 300), CPoint(-100, 200), points[2], CPoint(100, 200),
                                CPoint(100, 100), CPoint(-300, 100)},
                               0);
    ExpectSame("crossing", {a, {Place::Via, points[3]}, {Place::Pad, {-300, 100}}}, {crossing}, false);
    const auto overpass = Path(points, 0) + Path({points.back(), CPoint(100, 600), CPoint(100, 300), points[3],
                                                  CPoint(-100, 300), CPoint(-200, 300), CPoint(-200, 0)},
                                                 1);
    ExpectSame("overpass", {a, b, {Place::Pad, {-200, 0}}}, {overpass}, true);
    // A free end, a pad in the middle, a pad on the top layer only at the
    // far end of a bottom run, a run that begins and ends on one pad.
    ExpectSame("free end", {a}, {Path(points, 0)}, false);
    ExpectSame("pad between", {a, b, {Place::Pad, points[2]}}, {Path(points, 0)}, true);
    ExpectSame("top pad", {a, {Place::TopPad, points.back()}}, {Path(points, 1)}, false);
    ExpectSame("round trip", {a}, {Path({points[0], {0, 100}, {100, 100}, {100, 0}, points[0]}, 0)}, false);
    // Two runs of one segment between the same pads, and one that doubles a
    // connection a block left before.
    const auto twice = Path({points[0], points[1]}, 0) + Path({points[1], points[0]}, 1) + Path(Column(0, 0, -300), 0);
    ExpectSame("twice", {a, {Place::Pad, points[1]}, {Place::Pad, {0, -300}}}, {twice}, false);
    ExpectSame("doubled", {a, {Place::Pad, points[1]}, {Place::Pad, {0, -300}}},
               {Path({points[0], points[1]}, 0), Path({points[1], points[0]}, 1) + Path(Column(0, 0, -300), 0)}, false);
    // An earlier block's free end is a junction; its corners split.
    ExpectSame("junction left", {a, b}, {Path({CPoint(500, 0), CPoint(600, 0)}, 0), Path(points, 0)}, false);
    ExpectSame("corner", {a, b, {Place::Pad, {300, 300}}},
               {Path(points, 0), Path({points[3], CPoint(100, 300), CPoint(200, 300), CPoint(300, 300)}, 0)}, true);
    // The same path again: every segment is there already.
    ExpectSame("again", {a, b}, {Path(points, 0), Path(points, 0)}, true);
}

// A run built at once takes its segment list at its size instead of
// doubling it on the way (most of a large board's tracks are such runs).
TEST(RoutedBlockTest, RunsBuiltAtOnceHoldTheirSegmentsWithoutSpareRoom) {
    for (int length : {3, 5, 20}) {
        SCOPED_TRACE(length);
        Board board;
        CLayer* all = board.design.FindLayer(3, SideAll, UsageCopper, nullptr);
        const std::vector<CPoint> points = Column(0, 0, length * 100);
        for (const CPoint& at : {points.front(), points.back()})
            board.wrapper.AddNode(board.net, board.design.AddPad(board.padStyle, at, all));
        board.wrapper.AddRoutedBlock(board.net, board.Segments(Path(points, 0)), true);
        POSITION pos = nullptr;
        CConnection* connection = board.net->FirstConnection(pos);
        ASSERT_NE(connection, nullptr);
        ASSERT_EQ(board.net->NextConnection(pos), nullptr);
        ASSERT_NE(connection->GetTrack(), nullptr);
        const CTrack::SegmentList& list = std::as_const(*connection->GetTrack()).Segments();
        EXPECT_EQ(list.size(), static_cast<std::size_t>(length));
        EXPECT_EQ(list.capacity(), list.size());
    }
}

}  // namespace
}  // namespace vlmport
