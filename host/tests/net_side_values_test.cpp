// A net's guard spacing and a node's label live beside them in side tables:
// they must follow their item through copies, assignment, undo and deletion
// exactly as fields would.
#include "design/side_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "design/dump.h"
#include "design/net.h"
#include "testing/design_builder.h"

namespace {

using host::testing::DesignBuilder;
using host::testing::Pin;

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
