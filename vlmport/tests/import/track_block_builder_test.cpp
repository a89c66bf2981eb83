// The importer's track builder gives the design wrapper's results: the same
// segments added to two designs, one through each, dump alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "design/design.h"
#include "design/dump.h"
#include "import/track_block_builder.h"
#include "vlm_design.h"

namespace vlmport {
namespace {

// One piece of track to add. Its layer is an index into Board::layers, and Chain leaves sweep at
// 0.
struct Segment {
    CPoint a;
    CPoint b;
    int layer;  // 0 or 1
    int sweep = 0;
};

struct Board {
    CPcbDesign design;
    // Declared after design, since it is initialised with that member's address.
    CVLMDesign wrapper{&design};
    CLayer* layers[2];
    CNet* net;
    CTrackStyle* style;

    // Layers, net, styles and pads are made in the same order for each run, and the pads go in
    // through the wrapper on both sides, so the two dumps can differ only by how the segments were
    // added.
    explicit Board(const std::vector<CPoint>& pads) {
        layers[0] = wrapper.FindLayer("Top", SideTop, UsageElectrical, true);
        layers[1] = wrapper.FindLayer("Bottom", SideBottom, UsageElectrical, true);
        net = design.AddNet("N");
        style = wrapper.FindTrackStyle(254);
        CPadStyle* padStyle = wrapper.FindPadStyle(0, 1000, 0, 500);
        for (const CPoint& at : pads) wrapper.AddNode(net, design.AddPad(padStyle, at, nullptr));
    }
};

std::string ThroughWrapper(const std::vector<CPoint>& pads, const std::vector<std::vector<Segment>>& blocks) {
    Board board(pads);
    for (const auto& block : blocks) {
        for (const Segment& s : block)
            board.wrapper.AddRoutedSegment(board.net, s.a, s.b, board.layers[s.layer], CAngle(s.sweep), true,
                                           board.style);
        board.wrapper.JoinTwoTrackJunctions(board.net);
    }
    return host::DumpDesign(board.design);
}

std::string ThroughBuilder(const std::vector<CPoint>& pads, const std::vector<std::vector<Segment>>& blocks) {
    Board board(pads);
    for (const auto& block : blocks) {
        // A builder lives for one block and is given just the wrapper and the net, so what earlier
        // blocks built has to be found through those two.
        CTrackBlockBuilder builder(board.wrapper, board.net);
        for (const Segment& s : block)
            builder.AddRoutedSegment(s.a, s.b, board.layers[s.layer], CAngle(s.sweep), true, board.style);
        builder.JoinTwoTrackJunctions();
    }
    return host::DumpDesign(board.design);
}

std::vector<Segment> Chain(const std::vector<CPoint>& points, int layer) {
    std::vector<Segment> chain;
    // Starts at 1 to pair each point with the one before it: 42 points give 41 segments, and fewer
    // than two points give none.
    for (std::size_t i = 1; i < points.size(); ++i) chain.push_back({points[i - 1], points[i], layer});
    return chain;
}

std::vector<CPoint> Staircase(int steps) {
    std::vector<CPoint> points;
    // Odd points sit 7 further right and keep the y of the even point before them: (0,0), (107,0),
    // (200,100), (307,100). No three in a row lie on one line, so each inner point is a real
    // corner.
    for (int i = 0; i <= steps; ++i) points.emplace_back(i * 100 + (i % 2) * 7, (i / 2) * 100);
    return points;
}

void ExpectSame(const std::vector<CPoint>& pads, const std::vector<std::vector<Segment>>& blocks) {
    const std::string expected = ThroughWrapper(pads, blocks);
    EXPECT_EQ(ThroughBuilder(pads, blocks), expected);
}

TEST(TrackBlockBuilderTest, ChainsInEveryOrderJoinAsTheWrapperJoinsThem) {
    const std::vector<CPoint> points = Staircase(41);
    const std::vector<CPoint> pads = {points.front(), points.back()};
    std::vector<Segment> chain = Chain(points, 0);
    ExpectSame(pads, {chain});
    std::reverse(chain.begin(), chain.end());
    ExpectSame(pads, {chain});
    // The fixed seed repeats the same shuffles on each run, so a failing order can be had again.
    std::mt19937 random(7);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(chain.begin(), chain.end(), random);
        ExpectSame(pads, {chain});
        // Without pads, no node waits at either end of the chain.
        ExpectSame({}, {chain});
    }
}

TEST(TrackBlockBuilderTest, BranchesLoopsLayersAndRepeatsMatchTheWrapper) {
    const std::vector<CPoint> points = Staircase(12);
    std::vector<Segment> branch = Chain(points, 0);
    branch.push_back({points[6], CPoint(600, 900), 0});      // a T at a junction
    // Its ends are swapped against the chain's own piece from points[2] to points[3].
    branch.push_back({points[3], points[2], 0});             // the same segment again
    branch.push_back({points[4], CPoint(400, -500), 1, 90000});  // another layer, an arc
    ExpectSame({points.front()}, {branch});

    std::vector<Segment> ring = Chain({CPoint(0, 0), CPoint(100, 0), CPoint(100, 100), CPoint(0, 100), CPoint(0, 0)}, 1);
    ExpectSame({}, {ring});
    // The pad sits on the corner where the ring closes.
    ExpectSame({CPoint(0, 0)}, {ring});
}

TEST(TrackBlockBuilderTest, SegmentsEndingOnAnotherTracksCornerSplitItAsTheWrapperDoes) {
    const std::vector<CPoint> points = Staircase(10);
    const std::vector<Segment> first = Chain(points, 0);
    // A later block meets the joined track at its corners and crosses it.
    const std::vector<Segment> second = {{CPoint(307, 900), points[3], 0},
                                         {points[7], CPoint(707, 900), 0},
                                         {points[5], points[6], 1}};
    ExpectSame({points.front(), points.back()}, {first, second});
    // The third block offers the first block's segments again, after the second has met their
    // track at points[3] and points[7].
    ExpectSame({}, {first, second, first});
}

}  // namespace
}  // namespace vlmport
