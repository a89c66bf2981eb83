// Who holds an item: an item of the design's lists names its design, an
// owned item its owner, and shares the design of its top owner. The two are
// kept in one field, so every way items are made, moved, copied and put back
// by undo must leave each item naming its owner and reaching its design.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/item_list.h"
#include "testing/design_builder.h"

namespace {

using host::testing::DesignBuilder;

// Every item of the design, with its owner wrong or another design, one text each.
std::vector<std::string> OwnerProblems(const CDesign& design) {
    std::vector<std::string> problems;
    auto name = [](const CDesignItem& item) { return std::string(item.GetRuntimeClass()->m_lpszClassName); };
    std::set<const CDesignItem*> owned;
    design.ForEachItem([&](CDesignItem& item) {
        if (item.GetDesign() != &design) problems.push_back(name(item) + " of another design");
        item.ForEachChild([&](CDesignItem& child) {
            owned.insert(&child);
            if (child.GetParentItem() != &item) problems.push_back(name(child) + " names another owner");
        });
    });
    design.ForEachItem([&](CDesignItem& item) {
        if (!owned.count(&item) && item.GetParentItem())
            problems.push_back(name(item) + " of the design's lists has an owner");
    });
    return problems;
}

class ItemOwnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Board.RowSymbol("Row2", 2, 100);
        m_Board.Part("R", "Row2");
        m_Board.Place("R1", "R", CPoint(0, 0));
        m_Board.Place("R2", "R", CPoint(1000, 0));
        m_Board.Place("R3", "R", CPoint(2000, 0), CAngle(90000), true);
        m_pNet = m_Board.Net("N1", {{"R1", 1}, {"R2", 1}});
        m_Board.Net("N2", {{"R1", 2}, {"R3", 2}});
        m_Board.Route(m_pNet, {"R1", 1}, {"R2", 1}, m_Board.Layer("Top"));
    }
    CDesign& Design() { return m_Board.Design(); }

    DesignBuilder m_Board = DesignBuilder::Pcb();
    CNet* m_pNet = nullptr;
};

TEST_F(ItemOwnerTest, ItemsNameTheirOwnersAndReachTheirDesignAtEveryDepth) {
    EXPECT_EQ(OwnerProblems(Design()), std::vector<std::string>{});
    // Three levels down: a pad of a symbol instance of a placed part.
    CComponentInstance* part = Design().FindComponentInstance("R3");
    POSITION pos;
    CSymbolInstance* symbol = part->FirstSymbolInstance(pos);
    CPadInstance* pad = symbol->FirstPad(pos);
    EXPECT_EQ(part->GetParentItem(), nullptr);
    EXPECT_EQ(symbol->GetParentItem(), part);
    EXPECT_EQ(pad->GetParentItem(), symbol);
    EXPECT_EQ(pad->GetDesign(), &Design());
    EXPECT_EQ(pad->GetWorkspaceDesign(), &Design());
    // A routed connection's track is owned by the connection, owned by the net.
    CConnection* routed = m_pNet->FirstConnection(pos);
    while (routed && !routed->GetTrack()) routed = m_pNet->NextConnection(pos);
    ASSERT_NE(routed, nullptr);
    EXPECT_EQ(routed->GetParentItem(), m_pNet);
    EXPECT_EQ(routed->GetTrack()->GetParentItem(), routed);
    EXPECT_EQ(routed->GetTrack()->GetDesign(), &Design());
}

TEST_F(ItemOwnerTest, ACopyBelongsToTheDesignWithoutAnOwnerUntilItIsAttached) {
    CComponentInstance* part = Design().FindComponentInstance("R1");
    POSITION pos;
    CSymbolInstance* symbol = part->FirstSymbolInstance(pos);
    host::CloneMap map;
    std::unique_ptr<CDesignItem> copy = symbol->Clone(map);
    // Copied from an owned item: the design, not the owner. What the copy
    // holds is the copy's at once (a pad finds its symbol instance through
    // its owner), and so it shares the copy's design.
    EXPECT_EQ(copy->GetDesign(), &Design());
    EXPECT_EQ(copy->GetParentItem(), nullptr);
    std::vector<CDesignItem*> children;
    copy->ForEachChild([&](CDesignItem& child) { children.push_back(&child); });
    ASSERT_FALSE(children.empty());
    for (CDesignItem* child : children) {
        EXPECT_EQ(child->GetParentItem(), copy.get());
        EXPECT_EQ(child->GetDesign(), &Design());
    }
    // Attached as a local object: no design anywhere, owners named.
    copy->AttachTree(nullptr);
    EXPECT_EQ(copy->GetDesign(), nullptr);
    for (CDesignItem* child : children) {
        EXPECT_EQ(child->GetParentItem(), copy.get());
        EXPECT_EQ(child->GetDesign(), nullptr);
        EXPECT_EQ(child->GetWorkspaceDesign(), nullptr);
    }
    // The original is untouched.
    EXPECT_EQ(symbol->GetParentItem(), part);
    EXPECT_EQ(OwnerProblems(Design()), std::vector<std::string>{});
}

TEST_F(ItemOwnerTest, MovedAndRestoredItemsNameTheirNewOwners) {
    CNet* other = Design().FindNet("N2");
    Design().StartUndoLevel(1);
    // A pad three levels down changes: its whole part is kept and put back.
    CComponentInstance* part = Design().FindComponentInstance("R2");
    POSITION pos;
    part->FirstSymbolInstance(pos)->FirstPad(pos)->SetTestland(true);
    m_pNet->MergeNet(other);
    EXPECT_EQ(Design().FindNet("N2"), nullptr);
    EXPECT_EQ(OwnerProblems(Design()), std::vector<std::string>{});
    for (CNode* node = m_pNet->FirstNode(pos); node; node = m_pNet->NextNode(pos)) EXPECT_EQ(node->GetParentItem(), m_pNet);

    Design().UndoCurrentLevel();
    ASSERT_NE(Design().FindNet("N2"), nullptr);
    EXPECT_EQ(OwnerProblems(Design()), std::vector<std::string>{});
    // The restored items keep working under a new level.
    Design().StartUndoLevel(2);
    part = Design().FindComponentInstance("R2");
    part->FirstSymbolInstance(pos)->FirstPad(pos)->SetTestland(false);
    Design().UndoCurrentLevel();
    EXPECT_EQ(OwnerProblems(Design()), std::vector<std::string>{});
}

TEST_F(ItemOwnerTest, ANetOutsideTheDesignTakesADesignNetsItemsAsLocalObjects) {
    CNet* taken = Design().FindNet("N2");
    ASSERT_NE(taken, nullptr);
    CNet local("Local");
    local.MergeNet(taken);
    // The design's net is not the local net's to delete; once it goes, the
    // items it gave away must not reach for it.
    Design().DeleteNet(taken);
    Design().StartUndoLevel(1);
    POSITION pos;
    int nodes = 0;
    for (CNode* node = local.FirstNode(pos); node; node = local.NextNode(pos), ++nodes) {
        EXPECT_EQ(node->GetDesign(), nullptr);
        node->SetLayer(m_Board.Layer("Top"));
    }
    EXPECT_EQ(nodes, 2);
    Design().EndUndoLevel(1);
    EXPECT_EQ(OwnerProblems(Design()), std::vector<std::string>{});
}

TEST_F(ItemOwnerTest, LocalObjectsChangeFreelyWhileALevelIsOpen) {
    Design().StartUndoLevel(1);
    CNet local("Local");
    CFreePad pad;
    CNode* node = local.AddNode(&pad);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(local.GetDesign(), nullptr);
    EXPECT_EQ(node->GetDesign(), nullptr);
    node->SetLayer(m_Board.Layer("Top"));
    local.SetLayer(m_Board.Layer("Top"));
    pad.SetLayer(m_Board.Layer("Bottom"));
    Design().UndoCurrentLevel();
    // Nothing of the design was kept for them, nor are they put back.
    EXPECT_EQ(node->GetLayer(), m_Board.Layer("Top"));
    EXPECT_EQ(pad.GetLayer(), m_Board.Layer("Bottom"));
}

}  // namespace
