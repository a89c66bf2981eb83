// The copy map behind deep copies: small copies keep their pairs inline, big
// ones move to a hash table; either way a copy's references must point into
// the copy and references to outside items must stay.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "design/design.h"
#include "design/item_list.h"

namespace {

struct MapCase {
    int pairs;
    bool reserve;
    bool overwrite;
};

class CloneMapTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(CloneMapTest, FindsWhatAReferenceMapFinds) {
    const MapCase c = GetParam();
    // Real items give distinct addresses; the map never looks inside them.
    std::vector<std::unique_ptr<CJunction>> originals, copies;
    for (int i = 0; i < c.pairs + 1; ++i) {
        originals.push_back(std::make_unique<CJunction>());
        copies.push_back(std::make_unique<CJunction>());
    }
    host::CloneMap map;
    std::map<const CDesignItem*, CDesignItem*> expected;
    if (c.reserve) map.Reserve(static_cast<std::size_t>(c.pairs));
    for (int i = 0; i < c.pairs; ++i) {
        map.Add(originals[i].get(), copies[i].get());
        expected[originals[i].get()] = copies[i].get();
    }
    if (c.overwrite && c.pairs > 0) {
        // A second Add for the same original replaces its copy.
        for (int i = 0; i < c.pairs; i += 3) {
            map.Add(originals[i].get(), copies[c.pairs - 1 - i].get());
            expected[originals[i].get()] = copies[c.pairs - 1 - i].get();
        }
    }
    EXPECT_EQ(map.Size(), expected.size());
    for (int i = 0; i < c.pairs; ++i) {
        EXPECT_EQ(map.Find(originals[i].get()), expected[originals[i].get()]) << "pair " << i;
        CDesignItem* ref = originals[i].get();
        map.Fix(ref);
        EXPECT_EQ(ref, expected[originals[i].get()]);
        EXPECT_EQ(map.FixValue(reinterpret_cast<std::intptr_t>(originals[i].get())),
                  reinterpret_cast<std::intptr_t>(expected[originals[i].get()]));
    }
    // What is not in the map, and null, stay as they are.
    const CDesignItem* outside = originals.back().get();
    EXPECT_EQ(map.Find(outside), nullptr);
    CJunction* kept = originals.back().get();
    map.Fix(kept);
    EXPECT_EQ(kept, originals.back().get());
    CJunction* none = nullptr;
    map.Fix(none);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(map.FixValue(0), 0);
    EXPECT_EQ(map.FixValue(12345), 12345);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CloneMapTest,
                         ::testing::Values(MapCase{0, false, false}, MapCase{1, false, true}, MapCase{7, false, true},
                                           MapCase{8, false, false}, MapCase{8, false, true}, MapCase{9, false, true},
                                           MapCase{17, false, true}, MapCase{200, false, true},
                                           MapCase{3, true, true}, MapCase{9, true, false}, MapCase{200, true, true}));

// A copper item with terminals, copied on its own: every copied terminal
// names the copy as its copper whether the tree fits the inline pairs or not.
TEST(CopyItemTest, CopiedTreesReferToTheirCopyAndKeepOutsideReferences) {
    CPcbDesign d;
    CNet* net = d.AddNet("N1");
    for (int terminals : {0, 1, 6, 7, 8, 9, 40}) {
        SCOPED_TRACE(terminals);
        CFreeCopper copper;
        copper.SetNet(net);
        copper.SetTerminalNumber(3);
        for (int i = 0; i < terminals; ++i) copper.AddTerminal(CPoint(i, 2 * i));
        copper.SetValueDisplayed(ValueName, true);

        std::unique_ptr<CFreeCopper> copy = host::CopyItem(copper);
        ASSERT_NE(copy.get(), &copper);
        EXPECT_EQ(copy->GetNet(), net);
        EXPECT_EQ(copy->GetTerminalNumber(), 3);
        ASSERT_EQ(copy->CountTerminals(), terminals);
        POSITION a, b;
        CCopperTerminal* original = copper.FirstTerminal(a);
        for (CCopperTerminal* t = copy->FirstTerminal(b); t; t = copy->NextTerminal(b), original = copper.NextTerminal(a)) {
            EXPECT_EQ(t->GetCopper(), copy.get());
            EXPECT_NE(t, original);
            EXPECT_EQ(t->GetPosition(), original->GetPosition());
        }
        const CValuePosition* shown = copy->FindValuePosition(ValueName);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->GetOwner(), copy.get());
        EXPECT_TRUE(copy->GetValueDisplayed(ValueName));
    }
}

}  // namespace
