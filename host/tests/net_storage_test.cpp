// The connectivity items keep their small parts inside themselves (a node's
// first connections, a track's first segment, a node's label made on first
// use); what callers see must not depend on where those parts live.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "design/dump.h"
#include "design/net.h"
#include "testing/design_builder.h"

namespace {

using host::testing::DesignBuilder;
using host::testing::Pin;

std::vector<CConnection*> ConnectionsAt(const CNode* node) {
    std::vector<CConnection*> out;
    POSITION pos = nullptr;
    for (CConnection* c = node->FirstConnection(pos); c; c = node->NextConnection(pos)) out.push_back(c);
    return out;
}

std::string Points(const CTrack& track) {
    std::string out = std::to_string(track.GetStart().x) + "," + std::to_string(track.GetStart().y);
    for (const CTrackSegment& s : track.Segments()) {
        out += " " + std::to_string(s.GetEnd().x) + "," + std::to_string(s.GetEnd().y);
    }
    return out;
}

// A net of one pad and `spokes` junctions, each joined to the pad.
struct Star {
    DesignBuilder b = DesignBuilder::Pcb();
    CNet* net = nullptr;
    CNode* hub = nullptr;
    std::vector<CNode*> rim;
    std::vector<CConnection*> made;

    explicit Star(int spokes) {
        b.RowSymbol("ONE", 1, 0);
        b.Part("P", "ONE");
        b.Place("U1", "P", CPoint(0, 0));
        net = b.Net("HUB", {Pin{"U1", 1}});
        hub = b.NodeOf(Pin{"U1", 1});
        for (int i = 0; i < spokes; ++i) {
            CJunction junction(nullptr, CPoint(1000 * (i + 1), 0));
            rim.push_back(net->AddNode(&junction));
            made.push_back(i % 2 ? net->AddConnection(rim.back(), hub) : net->AddConnection(hub, rim.back()));
        }
    }
};

TEST(NodeConnections, OrderIsTheOrderMadeWhateverTheCount) {
    for (int spokes : {1, 2, 3, 7}) {
        SCOPED_TRACE(spokes);
        Star star(spokes);
        EXPECT_EQ(ConnectionsAt(star.hub), star.made);
        EXPECT_EQ(star.hub->CountConnections(), spokes);
        int all = 0, routed = 0;
        star.net->CountConsToNode(star.hub, all, routed);
        EXPECT_EQ(all, spokes);
        for (int i = 0; i < spokes; ++i) {
            EXPECT_EQ(ConnectionsAt(star.rim[i]), std::vector<CConnection*>{star.made[i]});
            EXPECT_EQ(star.net->FindConnection(star.rim[i], star.hub), star.made[i]);
        }
    }
}

TEST(NodeConnections, DeletingAndMovingEndsKeepsTheOthersInOrder) {
    Star star(5);
    std::vector<CConnection*> expected = star.made;
    star.net->DeleteConnection(star.made[1]);
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(ConnectionsAt(star.hub), expected);

    // Moving an end off the hub takes it out of the hub's list and puts it
    // last at the new node.
    CConnection* moved = star.made[3];  // made rim -> hub
    moved->SetEndNode(star.rim[0]);
    expected.erase(std::find(expected.begin(), expected.end(), moved));
    EXPECT_EQ(ConnectionsAt(star.hub), expected);
    EXPECT_EQ(ConnectionsAt(star.rim[0]), (std::vector<CConnection*>{star.made[0], moved}));

    // Deleting the hub deletes every connection still at it.
    star.net->DeleteNode(star.hub);
    EXPECT_EQ(star.net->CountConnections(), 1);
    EXPECT_TRUE(ConnectionsAt(star.rim[2]).empty());
    EXPECT_EQ(ConnectionsAt(star.rim[0]), std::vector<CConnection*>{moved});
}

TEST(NodeConnections, ACopiedNetListsItsOwnConnectionsInTheSameOrder) {
    for (int spokes : {2, 6}) {
        SCOPED_TRACE(spokes);
        Star star(spokes);
        std::unique_ptr<CNet> copy = host::CopyItem(*star.net);
        POSITION pos = nullptr;
        CNode* hub = copy->FirstNode(pos);
        ASSERT_NE(hub, nullptr);
        std::vector<CConnection*> copied;
        for (CConnection* c = copy->FirstConnection(pos); c; c = copy->NextConnection(pos)) copied.push_back(c);
        ASSERT_EQ(copied.size(), static_cast<std::size_t>(spokes));
        EXPECT_EQ(ConnectionsAt(hub), copied);
        for (CConnection* c : copied) EXPECT_TRUE(c->GetStartNode() == hub || c->GetEndNode() == hub);
        copy->DeleteConnection(copied[0]);
        EXPECT_EQ(ConnectionsAt(star.hub), star.made);  // the original is untouched
    }
}

TEST(NodeNetName, NoneUntilSetThenCopiedWithTheNode) {
    Star star(1);
    CNode* node = star.hub;
    EXPECT_FALSE(node->HasNetName());
    EXPECT_EQ(node->GetNetNamePosition(), CPoint());
    EXPECT_EQ(node->GetNetNameStyle(), nullptr);
    EXPECT_EQ(node->GetNetNameAngle().ThouDegrees(), 0);

    CTextStyle* style = star.b.Design().AddTextStyle("Label", 2000, 200);
    node->SetNetName(CPoint(5, 6), style, CAngle(90000));
    node->SetNetName(CPoint(7, 8), style, CAngle(180000));  // a second label replaces the first
    EXPECT_TRUE(node->HasNetName());
    EXPECT_EQ(node->GetNetNamePosition(), CPoint(7, 8));
    EXPECT_EQ(node->GetNetNameStyle(), style);
    EXPECT_EQ(node->GetNetNameAngle().ThouDegrees(), 180000);

    std::unique_ptr<CNet> copy = host::CopyItem(*star.net);
    POSITION pos = nullptr;
    CNode* copied = copy->FirstNode(pos);
    node->SetNetName(CPoint(1, 1), nullptr, CAngle());
    EXPECT_TRUE(copied->HasNetName());
    EXPECT_EQ(copied->GetNetNamePosition(), CPoint(7, 8));  // its own label, not the original's
    EXPECT_EQ(copied->GetNetNameStyle(), style);             // design styles are kept, not copied
}

TEST(NodeNetName, UndoTakesALabelAwayAgain) {
    Star star(2);
    CDesign& d = star.b.Design();
    d.StartUndoLevel(1);
    star.rim[1]->SetNetName(CPoint(3, 4), nullptr, CAngle(45000));
    d.UndoCurrentLevel();
    POSITION pos = nullptr;
    CNet* net = d.FindNet("HUB");
    int labels = 0;
    for (CNode* n = net->FirstNode(pos); n; n = net->NextNode(pos)) labels += n->HasNetName();
    EXPECT_EQ(labels, 0);
}

// A track built up one segment at a time and changed in the ways the
// plug-ins change tracks, from one segment (kept inside) to several.
TEST(TrackSegments, EditsGiveTheSamePointsWhereverTheSegmentsLive) {
    CTrack track;
    track.Start(CPoint(0, 0));
    track.InsertSegmentAfterEnd(CPoint(10, 0));
    EXPECT_EQ(Points(track), "0,0 10,0");
    track.InsertPoint(0, CPoint(4, 0));
    EXPECT_EQ(Points(track), "0,0 4,0 10,0");
    EXPECT_EQ(track.GetSegment(1).GetStart(), CPoint(4, 0));
    track.AddSegment(CTrackSegment(CSegment(CPoint(99, 99), CPoint(10, 5))));
    EXPECT_EQ(track.GetSegment(2).GetStart(), CPoint(10, 0));  // joined to the end before it
    track.Reverse();
    EXPECT_EQ(Points(track), "10,5 10,0 4,0 0,0");
    track.RemoveSegment(0);
    EXPECT_EQ(Points(track), "10,0 4,0 0,0");
    track.RemoveSegment(1);
    EXPECT_EQ(Points(track), "10,0 4,0");
    EXPECT_EQ(track.GetEnd(), CPoint(4, 0));
    track.RemoveSegmentsFrom(0);
    EXPECT_EQ(track.GetSegmentCount(), 0);
    EXPECT_EQ(track.GetEnd(), CPoint(10, 0));
    EXPECT_THROW(track.GetSegment(0), std::out_of_range);
}

TEST(TrackSegments, CopiesAndTidyKeepEachSegmentsStyleAndFixing) {
    DesignBuilder b = DesignBuilder::Pcb();
    CTrackStyle* wide = b.Design().AddTrackStyle("Wide", 5000);
    CTrack track;
    track.SetDefaultStyle(b.m_pTrackStyle);
    track.Start(CPoint(0, 0));
    track.InsertSegmentAfterEnd(CPoint(10, 0));
    track.InsertSegmentAfterEnd(CPoint(20, 0));  // runs on: joined by Tidy
    track.InsertSegmentAfterEnd(CPoint(30, 0), CAngle(), true, wide);
    track.GetSegment(2).SetFixed(true);
    track.InsertSegmentAfterEnd(CPoint(30, 0));  // no length: dropped by Tidy

    CTrack copy(track);
    track.Tidy(false);
    ASSERT_EQ(track.GetSegmentCount(), 2);
    EXPECT_EQ(Points(track), "0,0 20,0 30,0");
    EXPECT_EQ(track.GetSegment(0).GetStyle(), b.m_pTrackStyle);
    EXPECT_EQ(track.GetSegment(1).GetStyle(), wide);
    EXPECT_TRUE(track.GetSegment(1).GetFixed());
    EXPECT_FALSE(track.GetSegment(0).GetFixed());
    EXPECT_EQ(copy.GetSegmentCount(), 4);  // the copy was not tidied with it

    CTrack one;
    one.Start(CPoint(1, 1));
    one.InsertSegmentAfterEnd(CPoint(2, 2));
    one = copy;
    EXPECT_EQ(one.Segments(), copy.Segments());
    copy = one;  // back the other way: both end the same
    EXPECT_EQ(copy.Segments(), one.Segments());
    EXPECT_EQ(Points(one), "0,0 10,0 20,0 30,0 30,0");
}

TEST(TrackSegments, ARoutedConnectionsTrackCopiesWithTheDesignAndUndoes) {
    DesignBuilder b = DesignBuilder::Pcb();
    b.RowSymbol("TWO", 2, 25400);
    b.Part("P", "TWO");
    b.Place("R1", "P", CPoint(0, 0));
    CNet* net = b.Net("N", {Pin{"R1", 1}, Pin{"R1", 2}});
    CConnection* c = b.Route(net, Pin{"R1", 1}, Pin{"R1", 2}, b.Layer("Top"));
    ASSERT_TRUE(c && c->GetTrack());
    EXPECT_EQ(Points(*c->GetTrack()), "0,0 25400,0");
    CDesign& d = b.Design();
    const std::string before = host::DumpDesign(d);
    d.StartUndoLevel(1);
    c->GetTrack()->InsertPoint(0, CPoint(100, 0));
    c->GetTrack()->GetSegment(1).SetEnd(CPoint(25400, 10));
    c->Reverse();
    ASSERT_NE(host::DumpDesign(d), before);
    d.UndoCurrentLevel();
    EXPECT_EQ(host::DumpDesign(d), before);
}

}  // namespace

namespace {

// A design going as a whole skips letting its pads go one by one; that must
// stay within it: nets deleted afterwards, here or in another design, still
// free their pads for other nets.
TEST(NetTeardown, OnlyAWholeDesignGoingSkipsFreeingItsPads) {
    auto twoPins = [] {
        auto b = std::make_unique<DesignBuilder>(DesignBuilder::Pcb());
        b->RowSymbol("TWO", 2, 25400);
        b->Part("P", "TWO");
        b->Place("R1", "P", CPoint(0, 0));
        b->Net("N", {Pin{"R1", 1}, Pin{"R1", 2}});
        return b;
    };
    auto kept = twoPins();
    twoPins().reset();  // a whole design goes
    CDesign& d = kept->Design();
    CPadItem* pad = d.FindComponentInstance("R1")->GetSymbolInstance(0)->FindPad(1);
    ASSERT_NE(pad->GetNode(), nullptr);
    d.DeleteNet(d.FindNet("N"));
    EXPECT_EQ(pad->GetNode(), nullptr);
    CNet* other = d.AddNet("M");
    EXPECT_NE(other->AddNode(pad), nullptr);  // free for another net
    EXPECT_EQ(pad->GetNet(), other);
}

}  // namespace
