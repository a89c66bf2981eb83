// The lookup index of design items by key: duplicates in design order,
// re-keying without the old key and erasing under the current one, keys of
// every kind the design files its items under, and a long random run
// against a plain model.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/design_index.h"

namespace {

using host::OrderedIndex;
using Names = OrderedIndex<host::NameKey<CNet>>;

std::vector<CDesignItem*> ItemsOf(const std::vector<Names::Entry>& entries) {
    std::vector<CDesignItem*> items;
    for (const auto& [order, item] : entries) items.push_back(item);
    return items;
}

// Every name hashes alike, so all entries share one run: finds must skip
// the other keys and erasing must close gaps inside a long run.
struct CollidingNames : host::NameKey<CNet> {
    static std::size_t Hash(std::string_view) { return 7; }
};

template <class Index>
class OrderedIndexTest : public ::testing::Test {};
using IndexKinds = ::testing::Types<Names, OrderedIndex<CollidingNames>>;
TYPED_TEST_SUITE(OrderedIndexTest, IndexKinds);

TYPED_TEST(OrderedIndexTest, DuplicatesComeInDesignOrderWhateverTheInsertOrder) {
    CNet a("X"), b("X"), c("X"), other("Y");
    TypeParam index;
    index.Insert(20, &b);
    index.Insert(30, &c);
    index.Insert(5, &other);
    index.Insert(10, &a);
    EXPECT_EQ(index.First("X"), &a);
    EXPECT_EQ(ItemsOf(index.All("X")), (std::vector<CDesignItem*>{&a, &b, &c}));
    EXPECT_EQ(index.All("X").front().first, 10u);
    EXPECT_EQ(index.First("Y"), &other);
    EXPECT_EQ(index.First("Z"), nullptr);
    EXPECT_TRUE(index.All("Z").empty());
    EXPECT_EQ(index.First(""), nullptr);
    EXPECT_EQ(index.Size(), 4u);
}

TYPED_TEST(OrderedIndexTest, ErasingFirstMiddleOrLastKeepsTheOthersInOrder) {
    struct Case {
        int erased;
        std::vector<int> left;
    };
    for (const Case& test : {Case{0, {1, 2}}, Case{1, {0, 2}}, Case{2, {0, 1}}}) {
        CNet nets[3] = {CNet("K"), CNet("K"), CNet("K")};
        TypeParam index;
        for (int i = 0; i < 3; ++i) index.Insert(static_cast<std::size_t>(i), &nets[i]);
        index.Erase(&nets[test.erased]);
        std::vector<CDesignItem*> expected;
        for (int i : test.left) expected.push_back(&nets[i]);
        EXPECT_EQ(ItemsOf(index.All("K")), expected) << test.erased;
        EXPECT_EQ(index.First("K"), expected.front()) << test.erased;
        EXPECT_FALSE(index.Contains(&nets[test.erased]));
        // Erasing again, or an item never filed, changes nothing.
        index.Erase(&nets[test.erased]);
        CNet stranger("K");
        index.Erase(&stranger);
        index.Erase(nullptr);
        EXPECT_EQ(index.Size(), 2u);
    }
}

TYPED_TEST(OrderedIndexTest, ARenamedItemIsFoundByItsNewNameOnly) {
    CNet first("A"), second("A"), third("B");
    TypeParam index;
    index.Insert(0, &first);
    index.Insert(1, &second);
    index.Insert(2, &third);
    first.SetName("B");  // not in a design: the index is told below
    index.Insert(0, &first);
    EXPECT_EQ(index.First("A"), &second);
    EXPECT_EQ(index.First("B"), &first);
    EXPECT_EQ(ItemsOf(index.All("B")), (std::vector<CDesignItem*>{&first, &third}));
    EXPECT_EQ(index.Size(), 3u);
    // Erasing goes by the item, under the name it was filed with.
    index.Erase(&first);
    EXPECT_EQ(index.First("B"), &third);
    EXPECT_FALSE(index.Contains(&first));
    EXPECT_TRUE(index.Contains(&second));
}

// Undo restores a list's order item by item: two items of a key may hold the
// same place for a moment, and neither may be lost.
TYPED_TEST(OrderedIndexTest, ItemsOfAKeyThatSwapPlacesAreBothKept) {
    CNet a("S"), b("S");
    TypeParam index;
    index.Insert(3, &a);
    index.Insert(5, &b);
    index.Insert(5, &a);
    index.Insert(3, &b);
    EXPECT_EQ(ItemsOf(index.All("S")), (std::vector<CDesignItem*>{&b, &a}));
    EXPECT_EQ(index.First("S"), &b);
    index.Insert(3, &b);  // filed again where it is: no change
    EXPECT_EQ(index.Size(), 2u);
}

TYPED_TEST(OrderedIndexTest, ClearEmptiesAndTheIndexIsUsableAfter) {
    CNet a("A"), b("B");
    TypeParam index;
    index.Insert(0, &a);
    index.Clear();
    EXPECT_EQ(index.First("A"), nullptr);
    EXPECT_FALSE(index.Contains(&a));
    EXPECT_EQ(index.Size(), 0u);
    index.Insert(1, &b);
    index.Insert(0, &a);
    EXPECT_EQ(index.First("B"), &b);
    EXPECT_EQ(index.First("A"), &a);
}

// A renamed item is found again through the key filed at its place: after
// it moved, and when its place was another item's before. Each leaves one
// entry, under the new key only.
TYPED_TEST(OrderedIndexTest, RenamesAfterMovesAndReusedPlacesLeaveOneEntry) {
    struct Case {
        const char* what;
        std::size_t firstPlace;  // where the renamed item is filed first
        std::size_t place;       // where it is when renamed
        bool placeHeldBefore;    // another item, since gone, held `place`
    };
    for (const Case& test : {Case{"in place", 4, 4, false}, Case{"after a move", 4, 9, false},
                             Case{"at a reused place", 4, 4, true}, Case{"moved to a reused place", 4, 2, true}}) {
        SCOPED_TRACE(test.what);
        CNet renamed("Old"), gone("Gone"), other("Old");
        TypeParam index;
        index.Insert(0, &other);
        if (test.placeHeldBefore) {
            index.Insert(test.place, &gone);
            index.Erase(&gone);
        }
        index.Insert(test.firstPlace, &renamed);
        index.Insert(test.place, &renamed);
        renamed.SetName("New");
        index.Insert(test.place, &renamed);
        EXPECT_EQ(ItemsOf(index.All("Old")), (std::vector<CDesignItem*>{&other}));
        ASSERT_EQ(index.All("New").size(), 1u);
        EXPECT_EQ(index.All("New").front(), Names::Entry(test.place, &renamed));
        EXPECT_EQ(index.First("Gone"), nullptr);
        EXPECT_EQ(index.Size(), 2u);
        // Renamed back, then dropped: nothing is left behind under either key.
        renamed.SetName("Old");
        index.Insert(test.place, &renamed);
        EXPECT_EQ(ItemsOf(index.All("Old")), (std::vector<CDesignItem*>{&other, &renamed}));
        index.Erase(&renamed);
        EXPECT_EQ(ItemsOf(index.All("Old")), (std::vector<CDesignItem*>{&other}));
        EXPECT_TRUE(index.All("New").empty());
        EXPECT_EQ(index.Size(), 1u);
    }
}

// The table grows in powers of two and stays at most four fifths full, so a
// table of n items never holds twice the slots it needs.
TEST(DesignIndexTest, TheTableHoldsNoMoreSlotsThanItsLoadNeeds) {
    std::vector<std::unique_ptr<CNet>> nets;
    Names index;
    EXPECT_EQ(index.Capacity(), 0u);
    std::size_t checked = 0;
    for (std::size_t n : {1u, 12u, 13u, 1000u, 52428u, 52429u, 100000u}) {
        for (; checked < n; ++checked) {
            nets.push_back(std::make_unique<CNet>(("N" + std::to_string(checked)).c_str()));
            index.Insert(checked, nets.back().get());
        }
        SCOPED_TRACE(n);
        const std::size_t slots = index.Capacity();
        EXPECT_EQ(slots & (slots - 1), 0u);
        EXPECT_LE(n * 5, slots * 4);
        EXPECT_TRUE(slots == 16 || n * 5 > slots / 2 * 4) << slots;
    }
    EXPECT_EQ(index.Capacity(), 131072u);
    EXPECT_EQ(index.First("N99999"), nets.back().get());
    // Erasing leaves the table as it is; clearing gives it back.
    for (const auto& net : nets) index.Erase(net.get());
    EXPECT_EQ(index.Size(), 0u);
    EXPECT_EQ(index.First("N99999"), nullptr);
    index.Clear();
    EXPECT_EQ(index.Capacity(), 0u);
}

// The design drops an item that goes from the indexes of its kind only; an
// item of a kind no index files changes nothing.
TEST(DesignIndexTest, EraseDropsAnItemFromTheIndexesOfItsKind) {
    CPadStyleValues values;
    values.size = 50;
    CPadStyle pad("A", values);
    CNet net("A");
    CComponent part("A", "0603");
    CFreeText text("A", CPoint(0, 0));
    host::DesignIndex index;
    index.padStyleValues.Insert(0, &pad);
    index.padStyleNames.Insert(0, &pad);
    index.netNames.Insert(0, &net);
    index.components.Insert(0, &part);
    index.componentNames.Insert(0, &part);
    index.Erase(&text);
    index.Erase(nullptr);
    index.Erase(&pad);
    EXPECT_EQ(index.padStyleValues.First(values), nullptr);
    EXPECT_EQ(index.padStyleNames.First("A"), nullptr);
    EXPECT_EQ(index.netNames.First("A"), &net);
    EXPECT_EQ(index.componentNames.First("A"), &part);
    index.Erase(&part);
    EXPECT_EQ(index.components.First({"A", "0603"}), nullptr);
    EXPECT_EQ(index.componentNames.First("A"), nullptr);
    EXPECT_EQ(index.netNames.First("A"), &net);
    index.Erase(&net);
    EXPECT_EQ(index.netNames.Size(), 0u);
}

TEST(DesignIndexTest, APlacePastTheRangeIsRefusedAndChangesNothing) {
    CNet a("A");
    Names index;
    const std::size_t huge = std::size_t{1} << 33;
    EXPECT_THROW(index.Insert(huge, &a), std::length_error);
    EXPECT_FALSE(index.Contains(&a));
    index.Insert(4, &a);
    EXPECT_THROW(index.Insert(huge, &a), std::length_error);
    EXPECT_EQ(index.All("A").at(0).first, 4u);
}

// Keys of every kind the design files items under: each index finds by the
// whole key, never by a part of it.
TEST(DesignIndexTest, KeysOfEveryKindTheDesignUses) {
    CPadStyleValues round;
    round.size = 100;
    CPadStyleValues drilled = round;
    drilled.drill = 40;
    CPadStyleValues flagged = round;
    flagged.holeFlag = true;
    CPadStyle p1("P1", round), p2("P2", drilled), p3("P3", round), p4("P4", flagged);
    OrderedIndex<host::PadValuesKey> pads;
    pads.Insert(3, &p3);
    pads.Insert(1, &p1);
    pads.Insert(2, &p2);
    pads.Insert(4, &p4);
    EXPECT_EQ(pads.First(round), &p1);
    EXPECT_EQ(pads.First(drilled), &p2);
    EXPECT_EQ(pads.First(flagged), &p4);
    EXPECT_EQ(ItemsOf(pads.All(round)), (std::vector<CDesignItem*>{&p1, &p3}));
    CPadStyleValues unknown = round;
    unknown.spare = 1;
    EXPECT_EQ(pads.First(unknown), nullptr);

    CTrackStyle wide("W", 300), narrow("N", 200), narrow2("N2", 200), negative("Neg", -200);
    OrderedIndex<host::WidthKey<CTrackStyle>> widths;
    widths.Insert(2, &narrow2);
    widths.Insert(0, &wide);
    widths.Insert(1, &narrow);
    widths.Insert(3, &negative);
    EXPECT_EQ(widths.First(200), &narrow);
    EXPECT_EQ(widths.First(300), &wide);
    EXPECT_EQ(widths.First(-200), &negative);
    EXPECT_EQ(widths.First(0), nullptr);

    CTextStyle t1("T1", 100, 10), t2("T2", 100, 10, true), t3("T3", 100, 10, false, "Mono"), t4("T4", 100, 11);
    OrderedIndex<host::TextStyleValuesKey> texts;
    for (CTextStyle* t : {&t1, &t2, &t3, &t4}) texts.Insert(texts.Size(), t);
    EXPECT_EQ(texts.First(host::TextStyleKey(100, 10, false, "")), &t1);
    EXPECT_EQ(texts.First(host::TextStyleKey(100, 10, true, "")), &t2);
    EXPECT_EQ(texts.First(host::TextStyleKey(100, 10, false, "Mono")), &t3);
    EXPECT_EQ(texts.First(host::TextStyleKey(100, 11, false, "")), &t4);
    EXPECT_EQ(texts.First(host::TextStyleKey(101, 10, false, "")), nullptr);

    CComponent c1("R", "0603"), c2("R", "0805"), c3("C", "0603");
    OrderedIndex<host::ComponentKey> components;
    for (CComponent* c : {&c1, &c2, &c3}) components.Insert(components.Size(), c);
    EXPECT_EQ(components.First({"R", "0805"}), &c2);
    EXPECT_EQ(components.First({"C", "0603"}), &c3);
    EXPECT_EQ(components.First({"C", "0805"}), nullptr);
    EXPECT_EQ(components.First({"R0", "603"}), nullptr);
}

// A long run of random adds, renames, moves and erases, checked after each
// step against a plain model: a key's items sorted by place.
template <class Index>
void CheckAgainstModel(unsigned seed, int names, int steps) {
    std::mt19937 random(seed);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    auto nameOf = [](std::size_t k) { return "N" + std::to_string(k); };
    std::vector<std::unique_ptr<CNet>> nets;
    std::vector<CNet*> filed;
    std::map<const CDesignItem*, std::size_t> placeOf;
    std::map<std::string, std::set<Names::Entry>> byName;
    std::set<std::size_t> placesUsed;
    std::size_t nextPlace = 0;
    Index index;
    auto freshPlace = [&]() {
        // Places are mostly new at the end, sometimes free ones lower down.
        std::size_t place = pick(4) == 0 && nextPlace > 0 ? pick(nextPlace) : nextPlace++;
        while (placesUsed.count(place)) place = nextPlace++;
        placesUsed.insert(place);
        return place;
    };
    auto check = [&](const std::string& name) {
        const auto& set = byName[name];
        const std::vector<Names::Entry> expected(set.begin(), set.end());
        ASSERT_EQ(index.All(name), expected) << name;
        ASSERT_EQ(index.First(name), expected.empty() ? nullptr : expected.front().second) << name;
    };
    for (int step = 0; step < steps; ++step) {
        const std::size_t what = pick(10);
        const std::string touched = nameOf(pick(static_cast<std::size_t>(names)));
        if (what < 5 || filed.empty()) {
            nets.push_back(std::make_unique<CNet>(touched.c_str()));
            CNet* net = nets.back().get();
            const std::size_t place = freshPlace();
            index.Insert(place, net);
            placeOf[net] = place;
            byName[touched].emplace(place, net);
            filed.push_back(net);
        } else {
            const std::size_t which = pick(filed.size());
            CNet* net = filed[which];
            const std::string old = net->GetName().str();
            std::size_t& place = placeOf[net];
            byName[old].erase({place, net});
            if (what < 7) {
                net->SetName(touched.c_str());
                index.Insert(place, net);
                byName[touched].emplace(place, net);
            } else if (what < 8) {
                placesUsed.erase(place);
                place = freshPlace();
                index.Insert(place, net);
                byName[old].emplace(place, net);
            } else {
                placesUsed.erase(place);
                index.Erase(net);
                placeOf.erase(net);
                filed[which] = filed.back();
                filed.pop_back();
            }
            check(old);
        }
        check(touched);
        ASSERT_EQ(index.Size(), filed.size());
        if (::testing::Test::HasFatalFailure()) return;
    }
    for (const auto& net : nets) ASSERT_EQ(index.Contains(net.get()), placeOf.count(net.get()) != 0);
    for (int k = 0; k < names; ++k) check(nameOf(static_cast<std::size_t>(k)));
}

TEST(DesignIndexTest, RandomRunMatchesThePlainModel) {
    // Few names: long duplicate lists. Many names: mostly single entries,
    // tables that grow several times and runs that wrap past the end.
    CheckAgainstModel<Names>(1, 12, 4000);
    CheckAgainstModel<Names>(2, 5000, 20000);
    CheckAgainstModel<OrderedIndex<CollidingNames>>(3, 40, 1500);
}

// The design keeps its indexes as items change; finds agree with a walk.
TEST(DesignIndexTest, DesignFindsFollowRenamesAndDeletesOfPlacedParts) {
    CPcbDesign d;
    CComponent* part = d.AddComponent("R", "0603");
    ASSERT_NE(part, nullptr);
    CSymbol* footprint = d.AddSymbol(CSymbol("0603"), "0603");
    ASSERT_NE(footprint, nullptr);
    part->SetPcbSymbol("0603");
    std::vector<CComponentInstance*> placed;
    for (int i = 0; i < 50; ++i) {
        CComponentInstance* instance =
            d.AddComponentInstance(("U" + std::to_string(i % 20)).c_str(), "R", "0603", "1k", true, true, false);
        ASSERT_NE(instance, nullptr) << d.GetLastError();
        placed.push_back(instance);
    }
    EXPECT_EQ(d.FindComponentInstance("U3"), placed[3]);
    d.DeleteComponentInstance(placed[3]);
    EXPECT_EQ(d.FindComponentInstance("U3"), placed[23]);
    placed[23]->SetName("V1");
    EXPECT_EQ(d.FindComponentInstance("U3"), placed[43]);
    EXPECT_EQ(d.FindComponentInstance("V1"), placed[23]);
    EXPECT_EQ(d.FindComponentInstance(nullptr), nullptr);
    EXPECT_EQ(d.FindComponent("R", "0603"), part);
    EXPECT_EQ(d.FindComponent("R", nullptr), nullptr);
}

}  // namespace

namespace {

// Undo puts renamed and deleted nets back as they were; the finds follow,
// in design order, whatever the level did in between.
TEST(DesignIndexTest, DesignFindsFollowUndoOfRenamesDeletesAndAdds) {
    CPcbDesign d;
    CNet* first = d.AddNet("A");
    CNet* second = d.AddNet("B");
    d.AddNet("A");
    d.StartUndoLevel(1);
    first->SetName("C");
    d.DeleteNet(second);
    CNet* added = d.AddNet("B");
    added->SetName("A");
    d.AddNet("B");
    EXPECT_EQ(d.FindNet("C"), first);
    d.UndoCurrentLevel();
    std::vector<std::string> names;
    POSITION pos = nullptr;
    std::vector<CNet*> nets;
    for (CNet* net = d.FirstNet(pos); net; net = d.NextNet(pos)) {
        names.push_back(net->GetName().str());
        nets.push_back(net);
    }
    ASSERT_EQ(names, (std::vector<std::string>{"A", "B", "A"}));
    EXPECT_EQ(d.FindNet("A"), nets[0]);
    EXPECT_EQ(d.FindNet("B"), nets[1]);
    EXPECT_EQ(d.FindNet("C"), nullptr);
    // The restored nets rename and go as any other.
    nets[0]->SetName("D");
    EXPECT_EQ(d.FindNet("A"), nets[2]);
    EXPECT_EQ(d.FindNet("D"), nets[0]);
    d.DeleteNet(nets[2]);
    EXPECT_EQ(d.FindNet("A"), nullptr);
    d.DeleteNet(nets[0]);
    EXPECT_EQ(d.FindNet("D"), nullptr);
}

}  // namespace
