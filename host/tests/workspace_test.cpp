/*
 * Checks the slots of CWorkspace, in which items of a design keep values under a slot number. The
 * fixture takes a fresh slot for each test and frees it afterwards; Walk lists the slot's holders
 * in order. The tests cover separation of slots, the order of holders, pointers as values, and
 * what remains once a slot is freed or a holder deleted.
 */
#include <gtest/gtest.h>

#include <vector>

#include "design/design.h"

namespace {

class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override { m_Slot = CWorkspace::Allocate(nullptr, 0); }
    void TearDown() override {
        // Free sets the variable it is given to -1, so a test that has freed the slot itself is
        // skipped here and the slot is not freed twice.
        if (m_Slot != -1) CWorkspace::Free(m_Slot);
    }

    std::vector<CWorkspace*> Walk() const {
        std::vector<CWorkspace*> holders;
        POSITION pos;
        for (CWorkspace* h = CWorkspace::First(m_Slot, pos); h; h = CWorkspace::Next(m_Slot, pos)) holders.push_back(h);
        return holders;
    }

    CPcbDesign m_Design;
    int m_Slot = -1;
};

TEST_F(WorkspaceTest, SlotIdsAreFreshAndValuesStayInTheirSlot) {
    int other = CWorkspace::Allocate(nullptr, 0);
    EXPECT_NE(other, m_Slot);
    CNet* net = m_Design.AddNet("A");
    net->SetValue(m_Slot, 7);
    int value = 0;
    EXPECT_TRUE(net->GetValue(m_Slot, value));
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(net->GetValue(other, value));
    EXPECT_EQ(value, 7) << "a missing value leaves the caller's variable alone";
    EXPECT_FALSE(net->HasValue(other));
    CWorkspace::Free(other);
    EXPECT_EQ(other, -1);
}

TEST_F(WorkspaceTest, HoldersWalkInTheOrderTheirValuesWereFirstSet) {
    CNet* a = m_Design.AddNet("A");
    CNet* b = m_Design.AddNet("B");
    CLayer* layer = m_Design.AddLayer("L", nullptr, UsageElectrical, SideInner);
    b->SetValue(m_Slot, 1);
    layer->SetValue(m_Slot, 2);
    a->SetValue(m_Slot, 3);
    b->SetValue(m_Slot, 4);  // a new value keeps the holder's place
    EXPECT_EQ(Walk(), (std::vector<CWorkspace*>{b, layer, a}));
    EXPECT_EQ(CWorkspace::GetCount(m_Slot, &m_Design), 3);
    // The slot is shared between designs, but the count is taken per design: three holders in one,
    // none in the other.
    CPcbDesign other;
    EXPECT_EQ(CWorkspace::GetCount(m_Slot, &other), 0);
}

TEST_F(WorkspaceTest, PointersRoundTripThroughValues) {
    CNet* net = m_Design.AddNet("A");
    CLayer* layer = m_Design.AddLayer("L", nullptr, UsageElectrical, SideInner);
    net->SetValue(m_Slot, layer);
    CLayer* back = nullptr;
    ASSERT_TRUE(net->GetValue(m_Slot, back));
    EXPECT_EQ(back, layer);
    long raw = 0;
    ASSERT_TRUE(net->GetValue(m_Slot, raw));
    // Reads the stored pointer as a number. This needs a long as wide as a pointer, as on 64-bit
    // Linux.
    EXPECT_EQ(raw, reinterpret_cast<long>(layer));
}

TEST_F(WorkspaceTest, FreeDropsEveryValueAndLaterSetsAreIgnored) {
    CNet* net = m_Design.AddNet("A");
    net->SetValue(m_Slot, 5);
    // Keeps the number, because Free overwrites m_Slot and the checks below need the old one.
    int slot = m_Slot;
    CWorkspace::Free(m_Slot);
    EXPECT_EQ(m_Slot, -1);
    EXPECT_FALSE(net->HasValue(slot));
    net->SetValue(slot, 6);
    EXPECT_FALSE(net->HasValue(slot)) << "a freed slot keeps nothing";
    POSITION pos;
    EXPECT_EQ(CWorkspace::First(slot, pos), nullptr);
}

TEST_F(WorkspaceTest, DeletedHolderLeavesTheWalkWhileItRuns) {
    CNet* a = m_Design.AddNet("A");
    CNet* b = m_Design.AddNet("B");
    CNet* c = m_Design.AddNet("C");
    for (CNet* n : {a, b, c}) n->SetValue(m_Slot, 1);
    POSITION pos;
    EXPECT_EQ(CWorkspace::First(m_Slot, pos), a);
    // The walk stands just past a when b, the next holder, goes. The position must not lead to the
    // deleted item but on to c.
    m_Design.DeleteNet(b);
    EXPECT_EQ(CWorkspace::Next(m_Slot, pos), c);
    EXPECT_EQ(CWorkspace::Next(m_Slot, pos), nullptr);
    EXPECT_EQ(CWorkspace::GetCount(m_Slot, &m_Design), 2);
    a->RemoveValue(m_Slot);
    EXPECT_EQ(Walk(), (std::vector<CWorkspace*>{c}));
}

}  // namespace
