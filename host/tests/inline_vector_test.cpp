/*
 * Checks host::InlineVector, which keeps a few elements inside itself and moves them to a heap
 * block once they no longer fit, against literal values and against std::vector. Most tests use an
 * int list with room for two, so a third element is enough to cross from one storage to the other,
 * and Values copies the elements out for comparison. The Piece lists have room for one and cover
 * value-initialised elements and the padding behind the vector's last member.
 */
#include "utility/inline_vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Both defaults differ from zero, so an element that was merely zero-filled does not compare equal
// to Piece{}.
struct Piece {
    int a = -1;
    int b = -2;
    friend bool operator==(const Piece&, const Piece&) = default;
};

using Two = host::InlineVector<int, 2>;

std::vector<int> Values(const Two& v) { return {v.begin(), v.end()}; }

TEST(InlineVector, StaysInlineUpToItsRoomThenMovesToTheHeapKeepingOrder) {
    Two v;
    EXPECT_TRUE(v.empty());
    v.push_back(1);
    v.push_back(2);
    EXPECT_FALSE(v.OnHeap());
    EXPECT_EQ(v.capacity(), 2u);
    for (int i = 3; i <= 9; ++i) v.push_back(i);
    EXPECT_TRUE(v.OnHeap());
    EXPECT_EQ(Values(v), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(v.front(), 1);
    EXPECT_EQ(v.back(), 9);
    EXPECT_EQ(v[4], 5);
}

TEST(InlineVector, PushingAnElementOfItsOwnSurvivesTheMove) {
    Two v{7, 8};
    v.push_back(v.front());  // grows while the value still points into the inline room
    // The list is now 7, 8, 7 and the argument refers to its last element. If the shift happened
    // in the same block before the value was read, that slot would already hold 8 and the list
    // would start with 8.
    v.insert(v.begin(), v.back());
    EXPECT_EQ(Values(v), (std::vector<int>{7, 7, 8, 7}));
}

TEST(InlineVector, InsertAndEraseMatchStdVector) {
    struct Step {
        bool insert;
        std::size_t at;
        int value;
    };
    // Grows through 10; 10 30; 10 20 30 to 5 10 20 30, then shrinks to nothing, so it inserts and
    // erases at the front, in the middle and at the end, on both sides of the inline limit.
    const std::vector<Step> steps = {{true, 0, 10}, {true, 1, 30}, {true, 1, 20}, {true, 0, 5},  {false, 3, 0},
                                     {true, 3, 40}, {false, 0, 0}, {false, 2, 0}, {false, 1, 0}, {false, 0, 0}};
    Two v;
    std::vector<int> expected;
    for (const Step& step : steps) {
        if (step.insert) {
            int* at = v.insert(v.begin() + step.at, step.value);
            EXPECT_EQ(*at, step.value);
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(step.at), step.value);
        } else {
            int* next = v.erase(v.begin() + step.at);
            // The result has the index of the erased element, where its successor now stands;
            // after erasing the last one that is the new end.
            EXPECT_EQ(next - v.begin(), static_cast<std::ptrdiff_t>(step.at));
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(step.at));
        }
        // Stops at the first difference, since later steps use indexes that are valid only if both
        // lists still agree.
        ASSERT_EQ(Values(v), expected);
    }
    EXPECT_TRUE(v.empty());
}

TEST(InlineVector, EraseARangeAndRemoveOneValueEverywhere) {
    Two v{1, 2, 3, 2, 4, 2};
    // std::remove packs 1, 3, 4 at the front and returns the position after them; erase then cuts
    // off the three leftover places.
    v.erase(std::remove(v.begin(), v.end(), 2), v.end());
    EXPECT_EQ(Values(v), (std::vector<int>{1, 3, 4}));
    v.erase(v.begin(), v.begin() + 2);
    EXPECT_EQ(Values(v), (std::vector<int>{4}));
}

TEST(InlineVector, CopiesAreDeepAndIndependent) {
    for (int count : {0, 1, 2, 3, 10}) {
        SCOPED_TRACE(count);
        Two original;
        for (int i = 0; i < count; ++i) original.push_back(i);
        Two copy(original);
        EXPECT_EQ(copy, original);
        EXPECT_EQ(copy.OnHeap(), count > 2);
        if (count) {
            EXPECT_NE(copy.data(), original.data());
            copy.front() = 99;
            EXPECT_EQ(original.front(), 0);
        }
        // Three elements put the target on the heap first, so assignment is tried over an existing
        // block with shorter and longer sources.
        Two assigned{5, 6, 7};
        assigned = original;
        EXPECT_EQ(assigned, original);
        const Two& same = assigned;
        assigned = same;  // self-assignment keeps the contents
        EXPECT_EQ(assigned, original);
    }
}

TEST(InlineVector, MovesTakeTheElementsAndLeaveTheSourceEmpty) {
    for (int count : {1, 2, 5}) {
        SCOPED_TRACE(count);
        Two source;
        for (int i = 0; i < count; ++i) source.push_back(i + 1);
        const std::vector<int> expected = Values(source);
        // Null for an inline source: its elements lie inside the object itself, so their address
        // cannot pass to another list.
        const int* heap = source.OnHeap() ? source.data() : nullptr;
        Two moved(std::move(source));
        EXPECT_EQ(Values(moved), expected);
        if (heap) {
            EXPECT_EQ(moved.data(), heap);  // the block is handed over, not copied
        }
        EXPECT_TRUE(source.empty());              // NOLINT(bugprone-use-after-move)
        EXPECT_FALSE(source.OnHeap());
        source.push_back(42);  // still usable
        Two target{9, 9, 9, 9};
        target = std::move(moved);
        EXPECT_EQ(Values(target), expected);
        EXPECT_TRUE(moved.empty());  // NOLINT(bugprone-use-after-move)
    }
}

TEST(InlineVector, ResizeValueInitialisesAndClearKeepsTheRoom) {
    host::InlineVector<Piece, 1> v;
    v.push_back({1, 1});
    v.resize(3);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0], (Piece{1, 1}));
    EXPECT_EQ(v[2], Piece{});  // the default member values, as std::vector makes them
    const std::size_t room = v.capacity();
    v.resize(1);
    EXPECT_EQ(v.size(), 1u);
    v.clear();
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.capacity(), room);
    Piece& made = v.emplace_back(Piece{3, 4});
    EXPECT_EQ(&made, &v.back());
    v.pop_back();
    EXPECT_TRUE(v.empty());
}

TEST(InlineVector, AtChecksTheIndex) {
    Two v{1, 2, 3};
    EXPECT_EQ(v.at(2), 3);
    // Three elements make 3 the first index out of range.
    EXPECT_THROW(v.at(3), std::out_of_range);
    const Two& c = v;
    EXPECT_THROW(c.at(100), std::out_of_range);
}

TEST(InlineVector, EqualityLooksAtEveryElementInOrder) {
    EXPECT_EQ((Two{1, 2, 3}), (Two{1, 2, 3}));
    EXPECT_FALSE((Two{1, 2, 3}) == (Two{1, 3, 2}));
    EXPECT_FALSE((Two{1, 2}) == (Two{1, 2, 3}));
    EXPECT_EQ(Two{}, Two{});
}

// An owner may keep a small field in the vector's tail padding; nothing the
// vector does may write over it, and a heap block's capacity stays exact.
TEST(InlineVector, AFieldInTheTailPaddingSurvivesEveryChange) {
    struct Owner {
        [[no_unique_address]] host::InlineVector<Piece, 1> pieces;
        unsigned char flag = 0xA5;
    };
    // Equal sizes show that flag takes no bytes of its own; otherwise the checks below could pass
    // without testing the padding.
    static_assert(sizeof(Owner) == sizeof(host::InlineVector<Piece, 1>), "the flag shares the list's last word");
    Owner owner;
    auto check = [&](std::size_t size) {
        EXPECT_EQ(owner.flag, 0xA5);
        ASSERT_EQ(owner.pieces.size(), size);
        for (std::size_t i = 0; i < size; ++i) EXPECT_EQ(owner.pieces[i], (Piece{int(i), -int(i)}));
    };
    for (int i = 0; i < 5; ++i) owner.pieces.push_back({i, -i});
    check(5);
    owner.pieces.reserve(37);
    EXPECT_EQ(owner.pieces.capacity(), 37u);
    check(5);
    Owner copy = owner;
    // The two flags now differ, so an assignment that also wrote the padding would show up in one
    // of them.
    copy.flag = 1;
    owner.pieces = copy.pieces;
    check(5);
    owner.pieces = std::move(copy.pieces);
    check(5);
    EXPECT_EQ(copy.flag, 1);
    owner.pieces.resize(1);
    // The temporary holds its one element inline, so the target must give up its heap block and
    // report the inline capacity again.
    owner.pieces = host::InlineVector<Piece, 1>{Piece{0, 0}};
    check(1);
    EXPECT_FALSE(owner.pieces.OnHeap());
    EXPECT_EQ(owner.pieces.capacity(), 1u);
}

}  // namespace
