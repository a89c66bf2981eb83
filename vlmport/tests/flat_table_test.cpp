// The flat hash table against std::unordered_map, with hashes that spread
// and with hashes that pile keys into runs that wrap round the array (where
// erasing must move the right entries back).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>

#include "flat_table.h"

namespace vlmport {
namespace {

struct Spread {
    std::size_t operator()(int key) const {
        std::uint64_t value = static_cast<std::uint32_t>(key) * 0x9e3779b97f4a7c15ULL;
        return static_cast<std::size_t>(value ^ (value >> 29));
    }
};
// Every key in one of three homes, the last ones at the array's end.
struct Piled {
    std::size_t operator()(int key) const { return static_cast<std::size_t>(13 + key % 3) | ~std::size_t{0xF}; }
};
// Whole hash collisions: the key itself must decide.
struct Colliding {
    std::size_t operator()(int key) const { return static_cast<std::size_t>(key % 2); }
};

template <class Hash>
void ExpectSameAsMap(unsigned seed, int keys, int steps) {
    CFlatTable<int, int, Hash> table;
    std::unordered_map<int, int> reference;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pickKey(0, keys - 1);
    std::uniform_int_distribution<int> pickStep(0, 9);
    for (int step = 0; step < steps; ++step) {
        const int key = pickKey(random);
        const int kind = pickStep(random);
        if (kind < 4) {
            const auto [value, added] = table.tryEmplace(key, step);
            const auto [expected, expectedAdded] = reference.try_emplace(key, step);
            ASSERT_EQ(added, expectedAdded) << "step " << step;
            ASSERT_EQ(*value, expected->second) << "step " << step;
        } else if (kind < 7) {
            ASSERT_EQ(table.erase(key), reference.erase(key) == 1) << "step " << step;
        } else if (kind < 8) {
            table[key] += 1;
            reference[key] += 1;
        } else if (kind < 9 && step % 97 == 0) {
            table.clear();
            reference.clear();
        }
        ASSERT_EQ(table.size(), reference.size()) << "step " << step;
        if (step % 50 == 0) {
            for (int probe = 0; probe < keys; ++probe) {
                const int* found = table.find(probe);
                const auto expected = reference.find(probe);
                ASSERT_EQ(found != nullptr, expected != reference.end()) << "key " << probe << " step " << step;
                if (found) {
                    ASSERT_EQ(*found, expected->second) << "key " << probe << " step " << step;
                }
            }
        }
    }
}

TEST(FlatTableTest, BehavesLikeAMapUnderInsertsErasesAndClears) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        ExpectSameAsMap<Spread>(seed, 200, 20000);
        ExpectSameAsMap<Piled>(seed, 40, 5000);
        ExpectSameAsMap<Colliding>(seed, 30, 5000);
    }
}

TEST(FlatTableTest, ErasingInAWrappedRunKeepsEveryOtherKeyFindable) {
    // Keys homed at the last two slots of sixteen run over into the first.
    CFlatTable<int, int, Piled> table;
    for (int key = 0; key < 7; ++key) table.tryEmplace(key, key * 10);
    ASSERT_EQ(table.capacity(), 16u);
    for (int gone : {1, 0, 5}) {
        ASSERT_TRUE(table.erase(gone));
        EXPECT_FALSE(table.contains(gone));
        EXPECT_FALSE(table.erase(gone));
    }
    for (int key : {2, 3, 4, 6}) {
        ASSERT_NE(table.find(key), nullptr) << key;
        EXPECT_EQ(*table.find(key), key * 10);
    }
    EXPECT_EQ(table.size(), 4u);
}

TEST(FlatTableTest, ClearKeepsTheArrayAndReleaseGivesItBack) {
    CFlatTable<int, int, Spread> table;
    table.reserve(100);
    const std::size_t reserved = table.capacity();
    EXPECT_GE(reserved, 200u);
    for (int key = 0; key < 100; ++key) table[key] = key;
    EXPECT_EQ(table.capacity(), reserved);  // no growth within what was reserved

    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.capacity(), reserved);
    EXPECT_EQ(table.find(5), nullptr);
    table[5] = 55;
    EXPECT_EQ(*table.find(5), 55);

    table.release();
    EXPECT_EQ(table.capacity(), 0u);
    EXPECT_EQ(table.find(5), nullptr);
    EXPECT_FALSE(table.erase(5));
    table[7] = 1;
    EXPECT_EQ(*table.find(7), 1);
}

TEST(FlatTableTest, EntriesClearedLongAgoStayGoneWhenTheClearsComeRound) {
    // A slot left alone through every later clear must not come back to
    // life when the count of clears runs round.
    CFlatTable<int, int, Piled> table;
    table[0] = 1;  // slot 13
    table[2] = 3;  // slot 15, never written again
    table.clear();
    for (int round = 0; round < 70000; ++round) {
        table[4] = round;  // slot 14: each round has something to clear
        ASSERT_EQ(table.find(2), nullptr) << "round " << round;
        ASSERT_EQ(table.find(0), nullptr) << "round " << round;
        ASSERT_EQ(*table.find(4), round);
        table.clear();
    }
    EXPECT_EQ(table.capacity(), 16u);
}

TEST(FlatTableTest, FindIfLetsTheCallerCompareKeysOfEqualHash) {
    // Keys that name text kept outside the table, as the net names do.
    const std::string text = "alphabetagamma";
    struct Ref {
        std::size_t offset;
        std::size_t length;
    };
    struct NoHash {};
    CFlatTable<Ref, int, NoHash> table;
    const std::size_t hash = 42;  // one hash for all: only the text tells them apart
    table.insertNew(hash, {0, 5}, 1);
    table.insertNew(hash, {5, 4}, 2);
    table.insertNew(hash, {9, 5}, 3);
    auto find = [&](const std::string& name) {
        return table.findIf(hash, [&](const Ref& ref) { return text.compare(ref.offset, ref.length, name) == 0; });
    };
    ASSERT_NE(find("beta"), nullptr);
    EXPECT_EQ(*find("beta"), 2);
    EXPECT_EQ(*find("gamma"), 3);
    EXPECT_EQ(find("delta"), nullptr);
    EXPECT_EQ(table.findIf(hash + 1, [](const Ref&) { return true; }), nullptr);
}

}  // namespace
}  // namespace vlmport
