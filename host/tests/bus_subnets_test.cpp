// Buses, sub-net splits and track tidying as the stand-in models them.
#include <gtest/gtest.h>

#include "design/bus.h"
#include "design/design.h"
#include "layoutkit/sub_nets.h"

namespace {

// A net of junctions a-b-c joined by tracks, and d on its own.
struct Chain {
    CNet* net;
    CNode* a;
    CNode* b;
    CNode* c;
    CNode* d;
};

// Puts the junctions at x = 0, 100, 200 and 300, which makes four nodes and three connections, two
// of them with tracks.
Chain MakeChain(CDesign& design) {
    Chain chain{};
    chain.net = design.AddNet("N");
    // The local junction ends with the lambda, so the chain keeps the pointer that AddNode
    // returns.
    auto junction = [&](int x) {
        CJunction local(design.GetDefaults()->GetJunctionStyle(), CPoint(x, 0));
        return chain.net->AddNode(&local);
    };
    chain.a = junction(0);
    chain.b = junction(100);
    chain.c = junction(200);
    chain.d = junction(300);
    for (auto [from, to] : {std::pair{chain.a, chain.b}, std::pair{chain.b, chain.c}}) {
        CTrack track;
        track.Start(from->GetPosition());
        track.InsertSegmentAfterEnd(to->GetPosition());
        chain.net->AddConnection(from, to, &track);
    }
    chain.net->AddConnection(chain.c, chain.d);  // unrouted
    return chain;
}

TEST(SubNetsTest, SplitTakesWhatTheNodeReachesThroughTracks) {
    CPcbDesign design;
    Chain chain = MakeChain(design);
    CSubNets split(&design);
    // With true the search stops at the unrouted connection: from a it reaches b and c, but not d.
    ASSERT_TRUE(split.GenerateSubNetFromNode(chain.net, chain.a, true));
    EXPECT_EQ(split.GetNodes().size(), 3u);
    CNet* part = split.SplitSubNet("P");
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part, chain.net);
    EXPECT_EQ(part->GetName(), "P");
    // Four nodes divide into 3 and 1, while three connections become 2 and 0.
    EXPECT_EQ(part->CountNodes(), 3);
    EXPECT_EQ(part->CountConnections(), 2);
    EXPECT_EQ(chain.a->GetNet(), part);
    // The unrouted connection from c to d crossed the split and is gone.
    EXPECT_EQ(chain.net->CountNodes(), 1);
    EXPECT_EQ(chain.net->CountConnections(), 0);
}

TEST(SubNetsTest, WholeNetIsGivenBackAndStrangersAreRefused) {
    CPcbDesign design;
    Chain chain = MakeChain(design);
    CSubNets split(&design);
    // With false the unrouted connection counts as well, so d reaches the whole net. Nothing is
    // left to split off, and the split returns the net itself.
    ASSERT_TRUE(split.GenerateSubNetFromNode(chain.net, chain.d, false));
    EXPECT_EQ(split.SplitSubNet(""), chain.net);
    CNet* other = design.AddNet("O");
    // Node a belongs to N, not O. The refusal also discards the earlier selection, so the next
    // split gives null and not N again.
    EXPECT_FALSE(split.GenerateSubNetFromNode(other, chain.a, false));
    EXPECT_EQ(split.SplitSubNet(""), nullptr);
}

TEST(BusTest, CarriedNetsKeepTheirPlaceAndDropOutWhenMerged) {
    CScmDesign design;
    CBus local;
    CShape shape;
    shape.Start(CPoint(0, 0));
    shape.InsertSegmentAfterEnd(CPoint(0, 1000));
    local.SetShape(shape);
    CBus* bus = design.AddBus(local, true);
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(design.CountBuses(), 1);
    CNet* d0 = design.AddNet("D0");
    CNet* d1 = design.AddNet("D1");
    bus->AddNet(d0);
    bus->AddNet(d1);
    // Adding d0 a second time changes nothing, hence the count of 2.
    bus->AddNet(d0);
    EXPECT_EQ(bus->CountNets(), 2);
    // Nets without nodes stay while a bus carries them.
    EXPECT_EQ(design.DeleteEmptyNets(), 0);
    // d1 is merged into d0, and the bus must then no longer list d1.
    d0->MergeNet(d1);
    EXPECT_EQ(bus->GetNets(), std::vector<CNet*>{d0});
    CBusTerminal* terminal = bus->AddTerminal(CPoint(0, 500), CPoint(200, 500));
    CNode* node = d0->AddNode(terminal);
    ASSERT_NE(node, nullptr);
    // The node sits at the terminal's first point, which lies on the bus line from (0, 0) to (0,
    // 1000), not at its second point (200, 500).
    EXPECT_EQ(node->GetPosition(), CPoint(0, 500));
    EXPECT_EQ(terminal->GetBus(), bus);
}

TEST(TrackTidyTest, RunsInOneLineJoinAndEmptySegmentsGo) {
    CTrackStyle thin("thin", 10);
    CTrackStyle wide("wide", 20);
    CTrack track;
    track.Start(CPoint(0, 0));
    track.InsertSegmentAfterEnd(CPoint(100, 0), CAngle(), true, &thin);
    track.InsertSegmentAfterEnd(CPoint(100, 0), CAngle(), true, &thin);  // no length
    track.InsertSegmentAfterEnd(CPoint(200, 0), CAngle(), true, &thin);  // runs on
    track.InsertSegmentAfterEnd(CPoint(300, 0), CAngle(), true, &wide);  // another style
    track.InsertSegmentAfterEnd(CPoint(250, 0), CAngle(), true, &wide);  // turns back
    // Five segments become three. The empty one goes and the two thin runs join into one ending at
    // x = 200. The wide run to 300 stays apart because of its style, and the one back to 250
    // because it reverses direction, although its style matches.
    track.Tidy(false);
    ASSERT_EQ(track.GetSegmentCount(), 3);
    EXPECT_EQ(track.GetSegment(0).GetEnd(), CPoint(200, 0));
    EXPECT_EQ(track.GetSegment(1).GetEnd(), CPoint(300, 0));
    EXPECT_EQ(track.GetSegment(2).GetEnd(), CPoint(250, 0));
}

}  // namespace
