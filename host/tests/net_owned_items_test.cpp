// A node owns the via or junction it stands for when it was given a local
// one, and a routed connection owns its track. Both are kept as single
// owning references: copies, replacement, undo and teardown must give each
// owned item exactly one owner (ASan catches a double delete or a leak).
// A net's guard spacing and a node's label live beside them in side tables:
// they must follow their item through copies, assignment, undo and deletion
// exactly as fields would.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "design/dump.h"
#include "design/net.h"
#include "design/side_table.h"
#include "testing/design_builder.h"

namespace {

using host::testing::DesignBuilder;
using host::testing::Pin;

// One part with two pads in net "N".
struct TwoPins {
    DesignBuilder b = DesignBuilder::Pcb();
    CNet* net = nullptr;
    TwoPins() {
        b.RowSymbol("TWO", 2, 25400);
        b.Part("P", "TWO");
        b.Place("R1", "P", CPoint(0, 0));
        net = b.Net("N", {Pin{"R1", 1}, Pin{"R1", 2}});
    }
};

// And a via node and a junction node added from local items.
struct ViaNet : TwoPins {
    CNode* pad = nullptr;
    CNode* via = nullptr;
    CNode* junction = nullptr;

    ViaNet() {
        pad = b.NodeOf(Pin{"R1", 1});
        CVia local(b.m_pPadStyle, CPoint(500, 700));
        via = net->AddNode(&local);
        CJunction point(b.m_pPadStyle, CPoint(900, 100));
        junction = net->AddNode(&point);
    }
};

std::vector<const CDesignItem*> Tree(CDesignItem& top) {
    std::vector<const CDesignItem*> items;
    host::VisitTree(top, [&](CDesignItem& item) { items.push_back(&item); });
    return items;
}

TEST(NodeOwnedItem, ALocalItemIsCopiedOwnedAndAdoptedAsTheNodesChild) {
    ViaNet v;
    ASSERT_NE(v.via, nullptr);
    EXPECT_TRUE(v.via->OwnsItem());
    EXPECT_FALSE(v.pad->OwnsItem());
    CNodeItem* item = v.via->GetItem();
    ASSERT_TRUE(item && item->IsKindOf(RUNTIME_CLASS(CVia)));
    EXPECT_EQ(item->GetNode(), v.via);
    EXPECT_EQ(item->GetPosition(), CPoint(500, 700));
    EXPECT_EQ(item->GetDesign(), &v.b.Design());
    EXPECT_NE(item->GetId(), 0);
    EXPECT_EQ(item->GetParentItem(), v.via);
    // The owned item is the node's one child; a pad node has none.
    EXPECT_EQ(Tree(*v.via), (std::vector<const CDesignItem*>{v.via, item}));
    EXPECT_EQ(Tree(*v.pad), (std::vector<const CDesignItem*>{v.pad}));
}

TEST(NodeOwnedItem, ACopiedNetOwnsCopiesOfItsViasAndJunctions) {
    ViaNet v;
    std::unique_ptr<CNet> copy = host::CopyItem(*v.net);
    std::vector<CNode*> nodes;
    POSITION pos = nullptr;
    for (CNode* n = copy->FirstNode(pos); n; n = copy->NextNode(pos)) nodes.push_back(n);
    ASSERT_EQ(nodes.size(), 4u);
    // Design pads are shared, not copied, and not owned.
    EXPECT_FALSE(nodes[0]->OwnsItem());
    EXPECT_EQ(nodes[0]->GetItem(), v.pad->GetItem());
    for (std::size_t i : {2u, 3u}) {
        SCOPED_TRACE(i);
        CNode* original = i == 2 ? v.via : v.junction;
        EXPECT_TRUE(nodes[i]->OwnsItem());
        ASSERT_NE(nodes[i]->GetItem(), nullptr);
        EXPECT_NE(nodes[i]->GetItem(), original->GetItem());
        EXPECT_EQ(nodes[i]->GetItem()->GetNode(), nodes[i]);
        EXPECT_EQ(nodes[i]->GetItem()->GetPosition(), original->GetItem()->GetPosition());
        EXPECT_EQ(Tree(*nodes[i]).size(), 2u);
    }
    // The copy goes first, then the original: each deletes only its own.
    copy.reset();
    EXPECT_EQ(v.via->GetItem()->GetNode(), v.via);
    v.b.Design().DeleteNet(v.net);
}

TEST(NodeOwnedItem, ReplacingTheItemDeletesAnOwnedOneAndFreesAPad) {
    ViaNet v;
    CDesign& d = v.b.Design();
    // Owned -> another local item: the old copy goes, the new one is owned.
    CJunction point(v.b.m_pPadStyle, CPoint(1, 2));
    CNodeItem* made = v.via->ReplaceDesignItem(&point);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, &point);
    EXPECT_TRUE(v.via->OwnsItem());
    EXPECT_EQ(v.via->GetItem(), made);
    EXPECT_EQ(made->GetParentItem(), v.via);
    EXPECT_EQ(v.via->GetPosition(), CPoint(1, 2));

    // Owned -> a design pad that stands at no node: not owned any more.
    CPadItem* pad2 = d.FindComponentInstance("R1")->GetSymbolInstance(0)->FindPad(2);
    CNode* pad2Node = pad2->GetNode();
    ASSERT_NE(pad2Node, nullptr);
    v.net->DeleteNode(pad2Node);
    ASSERT_EQ(pad2->GetNode(), nullptr);
    EXPECT_EQ(v.via->ReplaceDesignItem(pad2), pad2);
    EXPECT_FALSE(v.via->OwnsItem());
    EXPECT_EQ(pad2->GetNode(), v.via);
    EXPECT_EQ(Tree(*v.via).size(), 1u);

    // Pad -> local item: the pad is let go, free for another node.
    EXPECT_NE(v.via->ReplaceDesignItem(&point), nullptr);
    EXPECT_TRUE(v.via->OwnsItem());
    EXPECT_EQ(pad2->GetNode(), nullptr);
    // An item standing at another node is refused, and nothing changes.
    EXPECT_EQ(v.via->ReplaceDesignItem(v.pad->GetItem()), nullptr);
    EXPECT_TRUE(v.via->OwnsItem());
}

TEST(NodeOwnedItem, UndoGivesBackTheOwnedItemsAsTheyWere) {
    // Each change is undone; a level that ends instead lets its kept copies
    // go (with the items they own). HOST_UNDO_CHECK also compares the dumps.
    struct Case {
        const char* what;
        void (*change)(ViaNet&);
    };
    const std::vector<Case> cases = {
        {"replace owned by local",
         [](ViaNet& v) {
             CVia other(v.b.m_pPadStyle, CPoint(42, 43));
             v.via->ReplaceDesignItem(&other);
         }},
        {"move the owned via",
         [](ViaNet& v) { static_cast<CPadItem*>(v.via->GetItem())->SetPosition(CPoint(600, 800)); }},
        {"delete the via node", [](ViaNet& v) { v.net->DeleteNode(v.via); }},
        {"delete the net", [](ViaNet& v) { v.b.Design().DeleteNet(v.net); }},
        {"add a via node",
         [](ViaNet& v) {
             CVia other(v.b.m_pPadStyle, CPoint(7, 7));
             v.net->AddNode(&other);
         }},
    };
    for (const Case& c : cases) {
        for (bool undo : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (undo ? " / undo" : " / end"));
            ViaNet v;
            CDesign& d = v.b.Design();
            const std::string before = host::DumpDesign(d);
            d.StartUndoLevel(1);
            c.change(v);
            const std::string after = host::DumpDesign(d);
            ASSERT_NE(after, before);
            if (undo) {
                d.UndoCurrentLevel();
                EXPECT_EQ(host::DumpDesign(d), before);
                CNet* net = d.FindNet("N");
                ASSERT_NE(net, nullptr);
                POSITION pos = nullptr;
                int owned = 0;
                for (CNode* n = net->FirstNode(pos); n; n = net->NextNode(pos)) {
                    if (!n->OwnsItem()) continue;
                    ++owned;
                    EXPECT_EQ(n->GetItem()->GetNode(), n);
                    EXPECT_EQ(n->GetItem()->GetParentItem(), n);
                }
                EXPECT_EQ(owned, 2);
            } else {
                d.EndUndoLevel(1);
                EXPECT_EQ(host::DumpDesign(d), after);
            }
        }
    }
}

TEST(ConnectionTrack, RoutingUnroutingAndCopiesGiveEachTrackOneOwner) {
    ViaNet v;
    CConnection* c = v.b.Route(v.net, Pin{"R1", 1}, Pin{"R1", 2}, v.b.Layer("Top"));
    ASSERT_NE(c, nullptr);
    CTrack* track = c->GetTrack();
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(c->IsTrack());
    EXPECT_FALSE(c->IsWire());
    EXPECT_EQ(track->GetConnection(), c);
    EXPECT_EQ(track->GetNet(), v.net);
    EXPECT_EQ(track->GetParentItem(), c);
    EXPECT_EQ(Tree(*c), (std::vector<const CDesignItem*>{c, track}));

    // A copied net: its connection has its own track, pointing back at it.
    std::unique_ptr<CNet> copy = host::CopyItem(*v.net);
    POSITION pos = nullptr;
    CConnection* copied = nullptr;
    for (CConnection* each = copy->FirstConnection(pos); each; each = copy->NextConnection(pos))
        if (each->IsTrack()) copied = each;
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->GetTrack(), track);
    EXPECT_EQ(copied->GetTrack()->GetConnection(), copied);
    EXPECT_EQ(copied->GetTrack()->GetNet(), copy.get());
    EXPECT_EQ(copied->GetTrack()->GetSegmentCount(), track->GetSegmentCount());
    copy.reset();

    // A track given again replaces the old one; unrouting drops it.
    CTrack local;
    local.Start(CPoint(0, 0));
    local.InsertSegmentAfterEnd(CPoint(0, 100));
    local.InsertSegmentAfterEnd(CPoint(25400, 100));
    local.m_bArcSwitch = 3;
    CTrack* kept = c->SetTrack(local);
    EXPECT_NE(kept, &local);
    EXPECT_EQ(c->GetTrack(), kept);
    EXPECT_EQ(kept->GetConnection(), c);
    EXPECT_EQ(kept->GetSegmentCount(), 2);
    EXPECT_EQ(kept->m_bArcSwitch, 3);
    EXPECT_EQ(local.GetConnection(), nullptr);
    c->Unroute();
    EXPECT_FALSE(c->IsTrack());
    EXPECT_EQ(c->GetTrack(), nullptr);
    EXPECT_EQ(Tree(*c).size(), 1u);
    int all = 0, routed = 0;
    v.net->CountConsToNode(v.pad, all, routed);
    EXPECT_EQ(routed, 0);
}

TEST(ConnectionTrack, UndoOfRoutingAndUnroutingGivesTheTrackBack) {
    ViaNet v;
    CConnection* c = v.b.Route(v.net, Pin{"R1", 1}, Pin{"R1", 2}, v.b.Layer("Top"));
    ASSERT_TRUE(c && c->IsTrack());
    CDesign& d = v.b.Design();
    const std::string routed = host::DumpDesign(d);
    d.StartUndoLevel(1);
    c->Unroute();
    d.UndoCurrentLevel();
    EXPECT_EQ(host::DumpDesign(d), routed);

    POSITION pos = nullptr;
    c = d.FindNet("N")->FirstConnection(pos);
    ASSERT_TRUE(c && c->IsTrack());
    EXPECT_EQ(c->GetTrack()->GetConnection(), c);
    d.StartUndoLevel(2);
    c->Route(v.b.m_pTrackStyle);  // a new track for the old
    d.EndUndoLevel(2);
    EXPECT_EQ(d.FindNet("N")->CountTracks(), 1);
}

// The switch shares a word with the segment list: segment edits, from one
// segment kept inside the track to many on the heap, must leave it alone.
TEST(TrackArcSwitch, SegmentEditsLeaveTheSwitchAndCopiesTakeIt) {
    CTrack track;
    track.m_bArcSwitch = 0xC3;
    track.Start(CPoint(0, 0));
    for (int i = 1; i <= 9; ++i) track.InsertSegmentAfterEnd(CPoint(10 * i, i % 2));
    track.InsertPoint(0, CPoint(5, 0));
    track.Reverse();
    track.RemoveSegment(3);
    track.Tidy(false);
    EXPECT_EQ(track.m_bArcSwitch, 0xC3);
    CTrack copy(track);
    EXPECT_EQ(copy.m_bArcSwitch, 0xC3);
    CTrack assigned;
    assigned = track;
    EXPECT_EQ(assigned.m_bArcSwitch, 0xC3);
    EXPECT_EQ(assigned.Segments(), track.Segments());
    track.RemoveSegmentsFrom(0);
    track.Segments() = copy.Segments();
    EXPECT_EQ(track.m_bArcSwitch, 0xC3);
    track.m_bArcSwitch = 0;
    EXPECT_EQ(track.Segments(), copy.Segments());  // and the switch leaves the segments alone
}

// The memory of a large design rests on these sizes (x86-64).
TEST(NetItemSizes, TheConnectivityItemsStayWithinTheirCells) {
    if (sizeof(void*) != 8) GTEST_SKIP() << "sizes are for 64-bit builds";
    EXPECT_LE(sizeof(CNode), 88u);
    EXPECT_LE(sizeof(CNet), 120u);
    EXPECT_LE(sizeof(CConnection), 80u);
    EXPECT_LE(sizeof(CTrack), 112u);
    EXPECT_LE(sizeof(CPadItem), 80u);
    EXPECT_LE(sizeof(CVia), 80u);
}

// A value type of the tests' own, so the table is not one the design uses.
struct Probe {
    int a = 0;
    int b = 0;
};
using Probes = host::SideTable<Probe>;

TEST(SideTable, ValuesKeepTheirPlaceWhileOthersComeAndGo) {
    Probes& table = Probes::Instance();
    ASSERT_TRUE(table.Empty());
    int owners[600] = {};
    EXPECT_EQ(table.Find(&owners[0]), nullptr);
    Probe& first = table.Make(&owners[0]);
    EXPECT_EQ(first.a, 0);  // made value-initialised
    first = {1, 2};
    EXPECT_FALSE(table.Empty());
    for (int i = 1; i < 600; ++i) table.Make(&owners[i]).a = i;  // the table grows and rehashes
    EXPECT_EQ(table.Find(&owners[0]), &first);
    EXPECT_EQ(table.Make(&owners[0]).b, 2);  // an existing value is handed back, not reset
    for (int i = 1; i < 600; i += 2) table.Erase(&owners[i]);
    table.Erase(&owners[1]);  // erasing twice is harmless
    EXPECT_EQ(table.Find(&owners[0]), &first);
    EXPECT_EQ(table.Find(&owners[3]), nullptr);
    ASSERT_NE(table.Find(&owners[4]), nullptr);
    EXPECT_EQ(table.Find(&owners[4])->a, 4);
    for (int i = 0; i < 600; i += 2) table.Erase(&owners[i]);
    EXPECT_TRUE(table.Empty());
}

TEST(SideTable, OwnersOnSeveralThreadsKeepTheirOwnValues) {
    Probes& table = Probes::Instance();
    constexpr int kThreads = 4;
    constexpr int kOwners = 2000;
    std::vector<std::vector<char>> owners(kThreads, std::vector<char>(kOwners));
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                for (int i = 0; i < kOwners; ++i) table.Make(&owners[t][i]) = {t, i + round};
                for (int i = 0; i < kOwners; ++i) {
                    const Probe* p = table.Find(&owners[t][i]);
                    if (!p || p->a != t || p->b != i + round) ++wrong[t];
                }
                for (int i = 0; i < kOwners; ++i) table.Erase(&owners[t][i]);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
    EXPECT_TRUE(table.Empty());
}


TEST(NetGuardSpacing, FollowsTheNetThroughCopiesAssignmentAndDeletion) {
    TwoPins t;
    EXPECT_EQ(t.net->GetGuardSpacing(), 0);
    t.net->SetGuardSpacing(1270);
    EXPECT_EQ(t.net->GetGuardSpacing(), 1270);
    CNet* other = t.b.Design().AddNet("M");
    EXPECT_EQ(other->GetGuardSpacing(), 0);  // one net's spacing is not another's

    std::unique_ptr<CNet> copy = host::CopyItem(*t.net);
    EXPECT_EQ(copy->GetGuardSpacing(), 1270);
    copy->SetGuardSpacing(-5);  // the copy's own
    EXPECT_EQ(t.net->GetGuardSpacing(), 1270);
    EXPECT_EQ(copy->GetGuardSpacing(), -5);

    CNet local("L");
    local = *copy;
    EXPECT_EQ(local.GetGuardSpacing(), -5);
    EXPECT_EQ(local.CountNodes(), 2);
    local = *other;  // assigning a net without one takes it away
    EXPECT_EQ(local.GetGuardSpacing(), 0);

    t.net->SetGuardSpacing(0);
    EXPECT_EQ(t.net->GetGuardSpacing(), 0);
    copy.reset();
    // A net made after others went starts without one, whatever its address.
    for (int i = 0; i < 50; ++i) {
        auto made = std::make_unique<CNet>("X");
        ASSERT_EQ(made->GetGuardSpacing(), 0);
        made->SetGuardSpacing(i + 1);
    }
}

TEST(NetGuardSpacing, UndoGivesTheSpacingBack) {
    for (int start : {0, 300}) {
        for (int changed : {0, 700}) {
            if (start == changed) continue;
            SCOPED_TRACE(std::to_string(start) + " -> " + std::to_string(changed));
            TwoPins t;
            CDesign& d = t.b.Design();
            t.net->SetGuardSpacing(start);
            const std::string before = host::DumpDesign(d);
            d.StartUndoLevel(1);
            t.net->SetGuardSpacing(changed);
            EXPECT_NE(host::DumpDesign(d), before);
            d.UndoCurrentLevel();
            EXPECT_EQ(host::DumpDesign(d), before);
            EXPECT_EQ(d.FindNet("N")->GetGuardSpacing(), start);
        }
    }
}

TEST(NodeNetName, ALabelComesBackWithItsNodeWhenAnotherChangeIsUndone) {
    TwoPins t;
    CDesign& d = t.b.Design();
    CTextStyle* style = d.AddTextStyle("Label", 2000, 200);
    CNode* node = t.b.NodeOf(Pin{"R1", 2});
    node->SetNetName(CPoint(5, 6), style, CAngle(90000));
    d.StartUndoLevel(1);
    t.net->SetGuardSpacing(10);  // the net is kept whole, its labelled node with it
    t.net->DeleteNode(node);
    d.UndoCurrentLevel();
    CNode* back = t.b.NodeOf(Pin{"R1", 2});
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->HasNetName());
    EXPECT_EQ(back->GetNetNamePosition(), CPoint(5, 6));
    EXPECT_EQ(back->GetNetNameStyle(), style);  // a design style, not a copy
    EXPECT_EQ(back->GetNetNameAngle().ThouDegrees(), 90000);
    EXPECT_FALSE(t.b.NodeOf(Pin{"R1", 1})->HasNetName());
    // A level that ends lets its copies (and their labels) go; the node keeps its own.
    d.StartUndoLevel(2);
    back->SetNetName(CPoint(7, 8), nullptr, CAngle());
    d.EndUndoLevel(2);
    EXPECT_EQ(back->GetNetNamePosition(), CPoint(7, 8));
    EXPECT_EQ(back->GetNetNameStyle(), nullptr);
}

}  // namespace
