/*
 * Runs the net tools over a small board and reads the net back: linking its nodes by the shortest
 * tree, removing tracks, tidying, and finding or replacing nodes. The fixture builds one net over
 * four pads, and most tests then route two of them through a junction before they call a tool.
 * Results are read from the net itself, as link names, track and node counts, or the node a
 * connection ends at. The last test builds its own grid and fixes the order and direction of the
 * links as well.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "layoutkit/nets.h"
#include "testing/design_builder.h"

namespace {

using host::testing::DesignBuilder;

// Four resistors in a row 100000 apart; one net on pin 1 of each.
class NetToolsTest : public ::testing::Test {
protected:
    // Symbol, part, placements and net are made in this order because each names the one before
    // it. Pin 1 sits at the part's origin, so R1 to R4 have their pads at x = 0, 100000, 200000
    // and 300000.
    NetToolsTest() : b(DesignBuilder::Pcb()) {
        b.RowSymbol("DIP", 2, 10000);
        b.Part("RES", "DIP");
        for (int i = 0; i < 4; ++i)
            b.Place(("R" + std::to_string(i + 1)).c_str(), "RES", CPoint(i * 100000, 0));
        // Chained out of order, so the tree has something to fix.
        net = b.Net("N", {{"R1", 1}, {"R4", 1}, {"R2", 1}, {"R3", 1}});
    }

    CNode* Node(const char* instance) { return b.NodeOf({instance, 1}); }

    // Unrouted links as unordered pairs of instance names.
    std::set<std::pair<std::string, std::string>> Links() {
        std::set<std::pair<std::string, std::string>> links;
        POSITION pos;
        // Tracks are not filtered out here, so the tests call this only while nothing is routed.
        for (CConnection* c = net->FirstConnection(pos); c; c = net->NextConnection(pos)) {
            auto name = [](CNode* n) {
                auto* pad = dynamic_cast<CPadInstance*>(n->GetItem());
                return pad ? pad->GetSymbolInstance()->GetName().str() : std::string("*");
            };
            std::string a = name(c->GetStartNode()), z = name(c->GetEndNode());
            // The smaller name goes first, so R4-R1 and R1-R4 compare equal whichever end a tool
            // starts from. Being a set, it would also show two parallel links as one.
            links.insert(a < z ? std::make_pair(a, z) : std::make_pair(z, a));
        }
        return links;
    }

    // Routes R1-R2 through a junction at (50000, 5000).
    CNode* RouteThroughJunction() {
        // The net makes its own copy of this junction for the new node, so the local one may end
        // with the function.
        CJunction local(b.Design().GetDefaults()->GetJunctionStyle(), CPoint(50000, 5000));
        CNode* junction = net->AddNode(&local);
        // Both tracks start at the pad and end at the junction. Tests that append to a track or
        // read its end depend on that direction.
        for (CNode* end : {Node("R1"), Node("R2")}) {
            CConnection* c = net->AddConnection(end, junction);
            c->Route(b.m_pTrackStyle)->SetLayer(b.Layer("Top"));
        }
        return junction;
    }

    DesignBuilder b;
    CNet* net = nullptr;
};

TEST_F(NetToolsTest, OptimiseLinksTheNodesByTheShortestTree) {
    // Taken in the listed order the links would be 300000 + 200000 + 100000 long; joining
    // neighbours needs only 3 x 100000.
    COptimiseNets(&b.Design(), nullptr, false, false, -1, -1).AllNets();
    using Links = std::set<std::pair<std::string, std::string>>;
    EXPECT_EQ(this->Links(), (Links{{"R1", "R2"}, {"R2", "R3"}, {"R3", "R4"}}));
}

TEST_F(NetToolsTest, OptimiseCountsTrackedNodesAsJoined) {
    RouteThroughJunction();
    COptimiseNets(&b.Design(), nullptr, false, false, -1, -1).AllNets();
    EXPECT_EQ(net->CountTracks(), 2);
    // Five nodes, four pads and the junction, need four connections to hang together. The tracks
    // already join R1 and R2, so no link is added between those.
    EXPECT_EQ(net->CountConnections(), 4) << "two tracks and links R2-R3, R3-R4";
}

TEST_F(NetToolsTest, UnrouteDropsTracksAndTheirJunctionAndKeepsTheNetWhole) {
    RouteThroughJunction();
    // Kept in a variable because the count is read after the run. AllNets also links the pads
    // again, where AllNetsNoOptimise stops after removing tracks.
    CUnrouteNets unroute(&b.Design(), nullptr, false);
    unroute.AllNets();
    EXPECT_EQ(unroute.GetUnroutedCount(), 2);
    EXPECT_EQ(net->CountTracks(), 0);
    EXPECT_EQ(net->CountNodes(), 4) << "the junction went, every pad stayed";
    using Links = std::set<std::pair<std::string, std::string>>;
    EXPECT_EQ(this->Links(), (Links{{"R1", "R2"}, {"R2", "R3"}, {"R3", "R4"}}));
}

TEST_F(NetToolsTest, UnrouteLeavesIgnoredAndArcTracksWhenAsked) {
    CNode* junction = RouteThroughJunction();
    CConnection* kept = net->FindConnection(Node("R1"), junction);
    int slot = CWorkspace::Allocate(nullptr, 0);
    // The slot holds one value per item. A value of 1 on this connection makes the first pass skip
    // it, so only the R2 track goes.
    kept->SetValue(slot, 1);
    CUnrouteNets unroute(&b.Design(), nullptr, false);
    unroute.m_IgnoreWorkspace = slot;
    unroute.AllNetsNoOptimise();
    EXPECT_EQ(net->CountTracks(), 1);
    EXPECT_TRUE(kept->IsTrack());
    EXPECT_EQ(junction->GetNet(), net) << "a junction with a track left stays";
    CWorkspace::Free(slot);

    // Gives the remaining track a quarter-circle arc (angles are in thousandths of a degree). The
    // second pass has no ignore slot, so m_bKeepArcs is what has to save the track.
    kept->GetTrack()->InsertSegmentAfterEnd(CPoint(60000, 0), CAngle(90000), true);
    CUnrouteNets arcs(&b.Design(), nullptr, false);
    arcs.m_bKeepArcs = true;
    arcs.AllNetsNoOptimise();
    EXPECT_TRUE(kept->IsTrack());
}

TEST_F(NetToolsTest, MarkedNetsTouchOnlyMarkedNets) {
    RouteThroughJunction();
    int slot = CWorkspace::Allocate(nullptr, 0);
    // No net is marked yet, so both tracks must survive this run; the second run, with the net
    // marked, removes them.
    CUnrouteNets(&b.Design(), nullptr, false).MarkedNets(slot);
    EXPECT_EQ(net->CountTracks(), 2);
    net->SetValue(slot, 1);
    CUnrouteNets(&b.Design(), nullptr, false).MarkedNets(slot);
    EXPECT_EQ(net->CountTracks(), 0);
    CWorkspace::Free(slot);
}

TEST_F(NetToolsTest, TidyNetMergesCoincidentJunctionsAndDropsDeadOnes) {
    CJunction localA(nullptr, CPoint(50000, 5000));
    CJunction localB(nullptr, CPoint(50000, 5000));
    CJunction localDead(nullptr, CPoint(1, 1));
    CNode* a = net->AddNode(&localA);
    CNode* c = net->AddNode(&localB);
    net->AddNode(&localDead);
    CConnection* left = net->AddConnection(Node("R1"), a);
    left->Route(b.m_pTrackStyle);
    CTrack* track = left->GetTrack();
    track->InsertSegmentAfterEnd(track->GetEnd());  // a zero-length piece
    // Runs from the second junction to R2, so merging has to move a connection's start node, while
    // the other track has its end at the first junction.
    net->AddConnection(c, Node("R2"))->Route(b.m_pTrackStyle);
    host::TidyNet(b.Design(), net);
    // Seven nodes before: the second junction merges into the first, and the one at (1, 1) goes
    // because nothing connects to it.
    EXPECT_EQ(net->CountNodes(), 5) << "four pads and one junction";
    EXPECT_EQ(left->GetTrack()->GetSegmentCount(), 1);
    EXPECT_EQ(left->GetEndNode(), a);
    EXPECT_EQ(a->CountConnections(), 2);
}

TEST_F(NetToolsTest, FindAndReplaceNodes) {
    CNode* r2 = Node("R2");
    // The point is off by 3 and 4, so exactly 5 away in a straight line: a tolerance of 5 still
    // finds the pad and 4 does not.
    EXPECT_EQ(host::FindNode(net, CPoint(100003, 4), b.Layer("Top"), 5), r2);
    EXPECT_EQ(host::FindNode(net, CPoint(100003, 4), b.Layer("Top"), 4), nullptr);
    EXPECT_EQ(host::FindNode(net, CPoint(100000, 0), b.Layer("Top Silk"), 0), nullptr) << "no common layer";
    POSITION pos;
    // A null layer matches a node on any layer. The position carries the search on to the next
    // call, which finds no second node here.
    EXPECT_EQ(host::FindFirstNode(net, CPoint(100000, 0), nullptr, 0, pos), r2);
    EXPECT_EQ(host::FindNextNode(net, CPoint(100000, 0), nullptr, 0, pos), nullptr);

    RouteThroughJunction();
    CNode* junction = host::FindNode(net, CPoint(50000, 5000), nullptr, 0);
    ASSERT_NE(junction, nullptr);
    CNode* r3 = Node("R3");
    // Counted first because R3 already has links from the fixture; only the two tracks taken over
    // from the junction should be added.
    int before = r3->CountConnections();
    host::ReplaceJunctionNode(junction, r3);
    EXPECT_EQ(host::FindNode(net, CPoint(50000, 5000), nullptr, 0), nullptr);
    EXPECT_EQ(r3->CountConnections(), before + 2);
    CConnection* moved = net->FindConnection(Node("R1"), r3);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetTrack()->GetEnd(), CPoint(200000, 0)) << "the track end follows its node";
}

}  // namespace

namespace {

// Six pads on a grid, where many distances tie, listed out of order, two of
// them already joined by a track through a junction: the tree's links,
// their ends' order and the order they are made in are all fixed.
TEST(OptimiseNetsTest, TiesAndTrackedGroupsGiveTheKnownLinksInTheKnownOrder) {
    DesignBuilder b = DesignBuilder::Pcb();
    b.RowSymbol("DIP", 2, 10000);
    b.Part("RES", "DIP");
    const CPoint places[] = {{0, 0}, {100000, 0}, {200000, 0}, {0, 100000}, {100000, 100000}, {200000, 100000}};
    for (int i = 0; i < 6; ++i) b.Place(("R" + std::to_string(i + 1)).c_str(), "RES", places[i]);
    CNet* net = b.Net("N", {{"R5", 1}, {"R1", 1}, {"R6", 1}, {"R3", 1}, {"R2", 1}, {"R4", 1}});
    // Halfway between R3 and R5, so the two tracks meet on the diagonal of a grid cell.
    CJunction local(b.Design().GetDefaults()->GetJunctionStyle(), CPoint(150000, 50000));
    CNode* junction = net->AddNode(&local);
    for (const char* end : {"R3", "R5"})
        net->AddConnection(b.NodeOf({end, 1}), junction)->Route(b.m_pTrackStyle)->SetLayer(b.Layer("Top"));
    COptimiseNets(&b.Design(), nullptr, false, false, -1, -1).AllNets();
    auto name = [](CNode* n) {
        auto* pad = dynamic_cast<CPadInstance*>(n->GetItem());
        return pad ? pad->GetSymbolInstance()->GetName().str() : std::string("*");
    };
    // "=" a track, "-" an unrouted link; "*" the junction.
    std::vector<std::string> links;
    POSITION pos;
    for (CConnection* c = net->FirstConnection(pos); c; c = net->NextConnection(pos))
        links.push_back(name(c->GetStartNode()) + (c->IsTrack() ? "=" : "-") + name(c->GetEndNode()));
    // R6 and R2 are both about 70711 from the junction, nearer than any pad is to its neighbour at
    // 100000, so they hang on it. R4 is 100000 from both R1 and R5, and the tie goes to R5.
    EXPECT_EQ(links, (std::vector<std::string>{"R3=*", "R5=*", "*-R6", "*-R2", "R2-R1", "R5-R4"}));
}

}  // namespace
