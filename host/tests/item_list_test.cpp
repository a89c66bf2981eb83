// The design's owning list: places in design order, two held in the list
// itself and more in an array; deleted items leave empty places so POSITIONs stay valid;
// copies are deep; items go last-first; nothing leaks when a copy fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "design/design.h"
#include "design/item_list.h"

namespace {

// An item that counts itself, logs its destruction and can fail to copy.
class Probe : public CDesignItem {
public:
    explicit Probe(int tag) : tag(tag) { ++s_Live; }
    Probe(const Probe& other) : CDesignItem(other), tag(other.tag) { ++s_Live; }
    ~Probe() override {
        --s_Live;
        s_Destroyed.push_back(tag);
    }
    std::unique_ptr<CDesignItem> Clone(host::CloneMap& map) const override {
        if (s_FailAfter >= 0 && s_Clones++ >= s_FailAfter) throw std::runtime_error("copy failed");
        std::unique_ptr<Probe> copy(new Probe(*this));
        map.Add(this, copy.get());
        return copy;
    }

    int tag;
    static inline int s_Live = 0;
    static inline std::vector<int> s_Destroyed;
    static inline int s_FailAfter = -1;  // clones that succeed before one throws; -1: never
    static inline int s_Clones = 0;
};

using List = host::ItemList<Probe>;

class ItemListTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        Reset();
        EXPECT_EQ(Probe::s_Live, 0) << "items leaked or freed twice";
    }
    static void Reset() {
        Probe::s_Destroyed.clear();
        Probe::s_FailAfter = -1;
        Probe::s_Clones = 0;
    }
};

Probe* Add(List& list, int tag) { return list.Add(std::make_unique<Probe>(tag)); }

std::vector<int> Tags(const List& list) {
    std::vector<int> tags;
    POSITION pos;
    for (Probe* p = list.First(pos); p; p = list.Next(pos)) tags.push_back(p->tag);
    return tags;
}

std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i < to; ++i) v.push_back(i);
    return v;
}

TEST(ItemListLayout, IsTwoWords) {
    EXPECT_EQ(sizeof(host::ItemList<CDesignItem>), 16u);
    EXPECT_EQ(sizeof(List), 16u);
}

// A list driven by random steps beside a model of its places (null for an
// empty one), checked against the model after every step.
struct ModelRun {
    explicit ModelRun(unsigned seed) : rng(seed) {}

    std::mt19937 rng;
    List list;
    std::vector<Probe*> model;
    int nextTag = 0;

    std::vector<Probe*> Live() const {
        std::vector<Probe*> v;
        for (Probe* p : model)
            if (p) v.push_back(p);
        return v;
    }
    void Squeeze() { model = Live(); }
    Probe* Pick() {
        std::vector<Probe*> v = Live();
        return v.empty() ? nullptr : v[rng() % v.size()];
    }
    // One step; additions only while the list has fewer than `most` places
    // (or fewer than two, so that there is something to work on).
    void Step(std::size_t most) {
        const unsigned op = rng() % 100;
        if ((op < 40 && model.size() < most) || model.size() < 2) {
            model.push_back(Add(list, nextTag++));
        } else if (op < 70) {
            if (Probe* victim = Pick()) {
                std::unique_ptr<Probe> back = list.Release(victim);
                ASSERT_EQ(back.get(), victim);
                *std::find(model.begin(), model.end(), victim) = nullptr;
            }
        } else if (op < 80) {
            if (Live().size() >= most) return;
            Squeeze();
            const std::size_t at = rng() % (model.size() + 3);  // past the end means last
            Probe* p = list.Insert(at, std::make_unique<Probe>(nextTag++));
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(std::min(at, model.size())), p);
        } else if (op < 90) {
            if (Probe* p = Pick()) {
                Squeeze();
                const int order = static_cast<int>(rng() % (model.size() + 2)) - 1;  // -1 and past the end: last
                list.Move(p, order);
                model.erase(std::find(model.begin(), model.end(), p));
                const std::size_t to = order < 0 || static_cast<std::size_t>(order) > model.size()
                                           ? model.size()
                                           : static_cast<std::size_t>(order);
                model.insert(model.begin() + static_cast<std::ptrdiff_t>(to), p);
            }
        } else if (op < 93) {
            auto byParity = [](const Probe& a, const Probe& b) { return a.tag % 2 < b.tag % 2; };
            list.StableSort(byParity);
            Squeeze();
            std::stable_sort(model.begin(), model.end(), [&](Probe* a, Probe* b) { return byParity(*a, *b); });
        } else if (op < 95 && !model.empty()) {
            // A stranger and null are not in the list.
            Probe stranger(-1);
            EXPECT_FALSE(list.Delete(&stranger));
            EXPECT_EQ(list.Release(nullptr), nullptr);
        } else if (op < 99) {
            // Undo takes the places out and puts them back.
            std::vector<std::unique_ptr<Probe>> places = list.TakePlaces();
            ASSERT_TRUE(list.IsEmpty());
            ASSERT_EQ(list.PlaceCount(), 0u);
            ASSERT_EQ(places.size(), model.size());
            for (std::size_t k = 0; k < places.size(); ++k) ASSERT_EQ(places[k].get(), model[k]);
            list.Settle(std::move(places));
        } else {
            list.Clear();
            model.clear();
        }
    }
    void Check() const {
        const std::vector<Probe*> items = Live();
        ASSERT_EQ(list.Count(), static_cast<int>(items.size()));
        ASSERT_EQ(list.IsEmpty(), items.empty());
        ASSERT_EQ(list.PlaceCount(), model.size());
        for (std::size_t k = 0; k < model.size(); ++k) {
            ASSERT_EQ(list.PlaceAt(k), model[k]) << "place " << k;
            if (model[k]) {
                ASSERT_EQ(list.IndexOf(model[k]), k);
            }
        }
        ASSERT_EQ(list.PlaceAt(model.size()), nullptr);
        std::vector<Probe*> walked;
        POSITION pos;
        for (Probe* p = list.First(pos); p; p = list.Next(pos)) {
            ASSERT_EQ(host::PositionToIndex(pos), list.IndexOf(p));
            walked.push_back(p);
        }
        ASSERT_EQ(walked, items);
        for (std::size_t k = 0; k < items.size(); ++k) {
            ASSERT_EQ(list.At(static_cast<int>(k)), items[k]);
            ASSERT_EQ(list.OrderOf(items[k]), static_cast<int>(k));
            ASSERT_TRUE(list.Contains(items[k]));
        }
        ASSERT_EQ(list.At(static_cast<int>(items.size())), nullptr);
        ASSERT_EQ(list.At(-1), nullptr);
        ASSERT_EQ(list.Front(), items.empty() ? nullptr : items.front());
        ASSERT_EQ(list.Back(), items.empty() ? nullptr : items.back());
    }
};

// Every way to reach an item agrees with the places a reference model keeps,
// through a long mix of additions, deletions, inserts, moves and sorts.
TEST_F(ItemListTest, AgreesWithAModelOfPlaces) {
    ModelRun run(25);
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        run.Step(std::numeric_limits<std::size_t>::max());
        run.Check();
        if (HasFatalFailure()) return;
    }
}

// The same for fresh lists kept to a few places: those the list holds itself,
// with empty places among them, and the step to an array and back.
TEST_F(ItemListTest, SmallListsAgreeWithAModelOfPlaces) {
    for (unsigned seed = 0; seed < 400; ++seed) {
        SCOPED_TRACE(seed);
        ModelRun run(seed);
        const std::size_t most = 1 + seed % 4;
        for (int step = 0; step < 12; ++step) {
            SCOPED_TRACE(step);
            run.Step(most);
            run.Check();
            // A moved list is the same list.
            List moved(std::move(run.list));
            ASSERT_TRUE(run.list.IsEmpty());
            ASSERT_EQ(run.list.PlaceCount(), 0u);
            run.list = std::move(moved);
            run.Check();
            if (HasFatalFailure()) return;
        }
    }
}

// From none to two (held in the list) to many (in an array) and back to none:
// deleting leaves the places, so a held POSITION walks on to what follows.
TEST_F(ItemListTest, GrowsAndEmptiesKeepingPlaces) {
    for (int n : {1, 2, 3, 4, 9, 33}) {
        SCOPED_TRACE(n);
        List list;
        std::vector<Probe*> items;
        for (int i = 0; i < n; ++i) items.push_back(Add(list, i));
        EXPECT_EQ(Tags(list), Range(0, n));

        // Hold a POSITION on the first item, then delete every item from the front.
        POSITION held;
        ASSERT_EQ(list.First(held), items[0]);
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(list.Delete(items[static_cast<std::size_t>(i)]));
            EXPECT_EQ(list.PlaceAt(static_cast<std::size_t>(i)), nullptr);
            EXPECT_EQ(list.Count(), n - i - 1);
            EXPECT_EQ(Tags(list), Range(i + 1, n));
        }
        EXPECT_TRUE(list.IsEmpty());
        EXPECT_EQ(list.PlaceCount(), static_cast<std::size_t>(n));
        EXPECT_EQ(list.Next(held), nullptr);
        EXPECT_EQ(held, nullptr);

        // New items come after the empty places; a POSITION from before still walks to them.
        ASSERT_EQ(list.First(held), nullptr);
        POSITION before = host::IndexToPosition(0);
        Probe* again = Add(list, 100);
        EXPECT_EQ(list.IndexOf(again), static_cast<std::size_t>(n));
        EXPECT_EQ(list.Next(before), again);
        EXPECT_EQ(list.Front(), again);
        EXPECT_EQ(list.Back(), again);
        EXPECT_EQ(list.OrderOf(again), 0);
    }
}

// The one inline item handed back and the place it leaves.
TEST_F(ItemListTest, ReleasesTheInlineItem) {
    List list;
    Probe* only = Add(list, 7);
    std::unique_ptr<Probe> back = list.Release(only);
    ASSERT_EQ(back.get(), only);
    EXPECT_EQ(Probe::s_Live, 1);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Front(), nullptr);
    EXPECT_EQ(list.Back(), nullptr);
    EXPECT_EQ(list.Release(only), nullptr) << "released twice";
    // The next item goes to the second place; the first stays empty.
    Probe* next = Add(list, 8);
    EXPECT_EQ(list.IndexOf(next), 1u);
    EXPECT_EQ(list.PlaceAt(0), nullptr);
    // Handing the item back to a list is how undo restores it.
    Probe* returned = list.Insert(0, std::move(back));
    EXPECT_EQ(Tags(list), (std::vector<int>{7, 8}));
    EXPECT_EQ(list.IndexOf(returned), 0u);
    EXPECT_EQ(list.PlaceCount(), 2u) << "Insert squeezes out the empty places";
}

TEST_F(ItemListTest, InsertsAtAnyPlace) {
    struct Case {
        std::size_t at;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {0, {9, 0, 2, 3}},
        {1, {0, 9, 2, 3}},
        {2, {0, 2, 9, 3}},
        {3, {0, 2, 3, 9}},
        {50, {0, 2, 3, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        List list;
        std::vector<Probe*> items;
        for (int i = 0; i < 4; ++i) items.push_back(Add(list, i));
        list.Delete(items[1]);  // an empty place: places count live items once squeezed
        Probe* added = list.Insert(c.at, std::make_unique<Probe>(9));
        EXPECT_EQ(Tags(list), c.expected);
        EXPECT_EQ(list.PlaceCount(), 4u);
        for (std::size_t k = 0; k < c.expected.size(); ++k) EXPECT_EQ(list.PlaceAt(k)->tag, c.expected[k]);
        EXPECT_EQ(list.OrderOf(added), static_cast<int>(std::min<std::size_t>(c.at, 3)));
    }
    // Into an empty list and into the inline place.
    List list;
    list.Insert(5, std::make_unique<Probe>(1));
    list.Insert(0, std::make_unique<Probe>(0));
    EXPECT_EQ(Tags(list), (std::vector<int>{0, 1}));
}

TEST_F(ItemListTest, MovesAnItemToAPlace) {
    struct Case {
        int item;
        int order;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {0, 2, {1, 2, 0, 3}}, {3, 0, {3, 0, 1, 2}}, {1, -1, {0, 2, 3, 1}},
        {1, 99, {0, 2, 3, 1}}, {2, 2, {0, 1, 2, 3}}, {3, 3, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << " to " << c.order);
        List list;
        std::vector<Probe*> items;
        for (int i = 0; i < 4; ++i) items.push_back(Add(list, i));
        list.Move(items[static_cast<std::size_t>(c.item)], c.order);
        EXPECT_EQ(Tags(list), c.expected);
    }
    List list;
    Probe* a = Add(list, 0);
    Probe stranger(5);
    list.Move(&stranger, 0);  // not in the list: nothing moves
    list.Move(a, 3);
    EXPECT_EQ(Tags(list), (std::vector<int>{0}));
}

TEST_F(ItemListTest, SortsStablyAndLeavesTheListWhenTheComparisonThrows) {
    List list;
    for (int i = 0; i < 10; ++i) Add(list, i);
    list.Delete(list.At(4));
    list.StableSort([](const Probe& a, const Probe& b) { return a.tag % 3 < b.tag % 3; });
    EXPECT_EQ(Tags(list), (std::vector<int>{0, 3, 6, 9, 1, 7, 2, 5, 8}));
    int compared = 0;
    EXPECT_THROW(list.StableSort([&](const Probe& a, const Probe& b) {
        if (++compared == 5) throw std::runtime_error("no order");
        return a.tag < b.tag;
    }),
                 std::runtime_error);
    EXPECT_EQ(Tags(list), (std::vector<int>{0, 3, 6, 9, 1, 7, 2, 5, 8}));
}

// Items go last-first, whether the list is destroyed, cleared or replaced.
TEST_F(ItemListTest, DestroysLastFirst) {
    for (int n : {1, 2, 5}) {
        SCOPED_TRACE(n);
        std::vector<int> reversed = Range(0, n);
        std::reverse(reversed.begin(), reversed.end());
        {
            List list;
            for (int i = 0; i < n; ++i) Add(list, i);
            Probe::s_Destroyed.clear();
        }
        EXPECT_EQ(Probe::s_Destroyed, reversed) << "destroyed";

        List list;
        for (int i = 0; i < n; ++i) Add(list, i);
        Probe::s_Destroyed.clear();
        list.Clear();
        EXPECT_EQ(Probe::s_Destroyed, reversed) << "cleared";
        EXPECT_TRUE(list.IsEmpty());
        EXPECT_EQ(list.PlaceCount(), 0u);

        List other;
        Add(other, 100);
        for (int i = 0; i < n; ++i) Add(list, i);
        Probe::s_Destroyed.clear();
        list = std::move(other);
        EXPECT_EQ(Probe::s_Destroyed, reversed) << "replaced by a move";
        EXPECT_EQ(Tags(list), (std::vector<int>{100}));
    }
}

// A copy is deep, in design order, without the empty places, and every copy
// is registered in the clone map that is current.
TEST_F(ItemListTest, CopiesDeeply) {
    for (int n : {0, 1, 2, 3, 8}) {
        SCOPED_TRACE(n);
        List source;
        std::vector<Probe*> originals;
        for (int i = 0; i < n + 1; ++i) originals.push_back(Add(source, i));
        source.Delete(originals[0]);  // leaves an empty place first
        host::CloneMap map;
        std::unique_ptr<List> copy;
        {
            host::CloneScope scope(map);
            copy = std::make_unique<List>(source);
        }
        EXPECT_EQ(Tags(*copy), Range(1, n + 1));
        EXPECT_EQ(copy->PlaceCount(), static_cast<std::size_t>(n));
        EXPECT_EQ(Tags(source), Range(1, n + 1)) << "the source is unchanged";
        EXPECT_EQ(map.Size(), static_cast<std::size_t>(n));
        for (int i = 1; i <= n; ++i) {
            Probe* original = originals[static_cast<std::size_t>(i)];
            CDesignItem* twin = map.Find(original);
            ASSERT_NE(twin, nullptr);
            EXPECT_NE(twin, original);
            EXPECT_EQ(copy->At(i - 1), twin);
            EXPECT_EQ(copy->IndexOf(static_cast<Probe*>(twin)), static_cast<std::size_t>(i - 1));
            EXPECT_FALSE(source.Contains(static_cast<Probe*>(twin)));
        }

        // Copy assignment replaces what was there, last-first; self-assignment keeps all.
        List target;
        Add(target, 50);
        Add(target, 51);
        Probe::s_Destroyed.clear();
        target = source;
        EXPECT_EQ(Probe::s_Destroyed, (std::vector<int>{51, 50}));
        EXPECT_EQ(Tags(target), Range(1, n + 1));
        const List& alias = target;
        target = alias;
        EXPECT_EQ(Tags(target), Range(1, n + 1));
    }
}

// Moving hands over the same items and leaves the source empty and usable.
TEST_F(ItemListTest, MovesItsItems) {
    for (int n : {0, 1, 2, 6}) {
        SCOPED_TRACE(n);
        List source;
        std::vector<Probe*> items;
        for (int i = 0; i < n; ++i) items.push_back(Add(source, i));
        if (n > 1) source.Delete(items[1]);
        const std::size_t places = source.PlaceCount();
        const int count = source.Count();

        List moved(std::move(source));
        EXPECT_EQ(moved.Count(), count);
        EXPECT_EQ(moved.PlaceCount(), places);
        if (n > 0) {
            EXPECT_EQ(moved.Front(), items[0]);
        }
        EXPECT_EQ(source.Count(), 0);  // NOLINT(bugprone-use-after-move): a moved-from list is empty
        EXPECT_EQ(source.PlaceCount(), 0u);
        EXPECT_EQ(source.Front(), nullptr);
        Add(source, 40);
        EXPECT_EQ(Tags(source), (std::vector<int>{40}));

        List assigned;
        Add(assigned, 30);
        assigned = std::move(moved);
        EXPECT_EQ(assigned.Count(), count);
        EXPECT_EQ(assigned.PlaceCount(), places);
        EXPECT_EQ(moved.Count(), 0);  // NOLINT(bugprone-use-after-move)
        POSITION pos;
        EXPECT_EQ(moved.First(pos), nullptr);
        for (int i = 0; i < n; ++i)
            if (i != 1 || n <= 1) {
                EXPECT_EQ(assigned.IndexOf(items[static_cast<std::size_t>(i)]), static_cast<std::size_t>(i));
            }
    }
}

// A copy broken off by a failing item copy frees what it made: through the
// constructor (the list never comes to be) and through assignment.
TEST_F(ItemListTest, FailedCopyLeaksNothing) {
    for (int failAfter : {0, 1, 2, 5}) {
        SCOPED_TRACE(failAfter);
        List source;
        for (int i = 0; i < 6; ++i) Add(source, i);
        Probe::s_Clones = 0;
        Probe::s_FailAfter = failAfter;
        EXPECT_THROW({ List copy(source); }, std::runtime_error);
        EXPECT_EQ(Probe::s_Live, 6);

        List target;
        Add(target, 10);
        Probe::s_Clones = 0;
        EXPECT_THROW(target = source, std::runtime_error);
        EXPECT_EQ(Probe::s_Live, 6 + failAfter) << "the items copied so far stay in the target";
        EXPECT_EQ(target.Count(), failAfter);
        Probe::s_FailAfter = -1;
    }
}

TEST_F(ItemListTest, RefusesToReserveTooMuch) {
    List list;
    Add(list, 1);
    EXPECT_THROW(list.Reserve(std::numeric_limits<std::size_t>::max()), std::length_error);
    EXPECT_THROW(list.Reserve(std::size_t{1} << 31), std::length_error);
    EXPECT_EQ(Tags(list), (std::vector<int>{1}));
    // Room made ahead keeps the items where they are.
    list.Reserve(5);
    for (int i = 2; i < 7; ++i) Add(list, i);
    EXPECT_EQ(Tags(list), Range(1, 7));
}

// A walk may add to the list as it goes (the list may move its places then):
// the walk goes on to the new items.
TEST_F(ItemListTest, WalkSeesItemsAddedOnTheWay) {
    for (int n : {1, 2, 4}) {
        SCOPED_TRACE(n);
        List list;
        for (int i = 0; i < n; ++i) Add(list, i);
        std::vector<int> seen;
        list.ForEach([&](Probe& p) {
            seen.push_back(p.tag);
            if (p.tag < 8) Add(list, p.tag + 8);
        });
        std::vector<int> expected = Range(0, n);
        for (int i = 0; i < n; ++i) expected.push_back(i + 8);
        EXPECT_EQ(seen, expected);
    }

    // The current item deleted and a new one added at each step of a POSITION walk.
    List walked;
    Add(walked, 0);
    POSITION pos;
    std::vector<int> tags;
    for (Probe* p = walked.First(pos); p; p = walked.Next(pos)) {
        tags.push_back(p->tag);
        if (p->tag < 5) {
            walked.Delete(p);  // its place stays for Next
            Add(walked, tags.back() + 1);
        }
    }
    EXPECT_EQ(tags, Range(0, 6));
    EXPECT_EQ(walked.Count(), 1);
    EXPECT_EQ(walked.PlaceCount(), 6u);
}

// Undo's bulk access: places taken out and settled back, counted afresh.
TEST_F(ItemListTest, SettlesPlacesTakenOut) {
    List list;
    std::vector<Probe*> items;
    for (int i = 0; i < 5; ++i) items.push_back(Add(list, i));
    list.Delete(items[1]);
    std::vector<std::unique_ptr<Probe>> places = list.TakePlaces();
    ASSERT_EQ(places.size(), 5u);
    EXPECT_EQ(places[1], nullptr);
    std::swap(places[0], places[4]);
    places.push_back(nullptr);
    places.push_back(std::make_unique<Probe>(9));
    list.Settle(std::move(places));
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.PlaceCount(), 7u);
    EXPECT_EQ(Tags(list), (std::vector<int>{4, 2, 3, 0, 9}));
    EXPECT_EQ(list.IndexOf(items[0]), 4u);
    EXPECT_EQ(list.IndexOf(items[4]), 0u);
    // Settling into fewer places than the list had.
    places = list.TakePlaces();
    places.resize(1);
    list.Settle(std::move(places));
    EXPECT_EQ(Tags(list), (std::vector<int>{4}));
    EXPECT_EQ(Probe::s_Live, 1);
}

// Arrays of places of every size, from the pools' smallest cells to arrays
// past the largest (which the heap holds), live side by side through growth,
// reserving, copying, moving and settling; each goes back with the size it
// came with (checked by AddressSanitizer) and none overlaps another.
TEST_F(ItemListTest, ArraysOfEverySizeLiveSideBySide) {
    std::vector<List> lists;
    std::vector<int> lengths;
    for (int n = 0; n <= 70; ++n) lengths.push_back(n);
    for (int n : {100, 129, 300}) lengths.push_back(n);
    for (int n : lengths) {
        List grown;
        for (int i = 0; i < n; ++i) Add(grown, 1000 * n + i);
        List reserved;
        reserved.Reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) Add(reserved, 1000 * n + i);
        lists.push_back(std::move(grown));
        lists.push_back(reserved);  // a copy, sized to the items
        lists.push_back(std::move(reserved));
    }
    for (std::size_t k = 0; k < lists.size(); ++k) {
        const int n = lengths[k / 3];
        ASSERT_EQ(Tags(lists[k]), Range(1000 * n, 1000 * n + n)) << "list " << k;
    }
    // Settled into one place more and one place fewer than they had.
    for (std::size_t k = 0; k < lists.size(); ++k) {
        std::vector<std::unique_ptr<Probe>> places = lists[k].TakePlaces();
        if (k % 2 == 0)
            places.push_back(std::make_unique<Probe>(-1));
        else if (!places.empty())
            places.pop_back();
        lists[k].Settle(std::move(places));
    }
    for (std::size_t k = 0; k < lists.size(); ++k) {
        const int n = lengths[k / 3];
        std::vector<int> expected = Range(1000 * n, 1000 * n + n);
        if (k % 2 == 0)
            expected.push_back(-1);
        else if (!expected.empty())
            expected.pop_back();
        ASSERT_EQ(Tags(lists[k]), expected) << "list " << k;
    }
}

}  // namespace
