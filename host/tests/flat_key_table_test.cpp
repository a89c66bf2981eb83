#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "utility/flat_key_table.h"

using host::FlatKeyTable;

namespace {

struct ChurnCase {
    const char* name;
    // Keys are drawn from this many, spaced `stride` apart: few keys crowd
    // into runs that erasing has to close up.
    std::uint64_t keys, stride;
    int operations;
    // Out of 8 operations, how many erase.
    int eraseShare;
};

// Adds and erases keys at random and, after every step, asks the table for
// each key a map of the same steps holds: a key stranded behind a wrongly
// closed gap, or a stale one left behind, shows at once.
TEST(FlatKeyTableTest, AgreesWithAMapThroughAddsAndErases) {
    const ChurnCase cases[] = {
        {"few keys, many erases", 40, 1, 3000, 4},
        {"cell keys of both signs", 300, 0x100000001ULL, 4000, 3},
        {"aligned pointers", 500, 64, 4000, 2},
        {"growth without erases", 2000, 0x9E3779B9ULL, 2000, 0},
    };
    for (const ChurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        FlatKeyTable table;
        std::map<std::uint64_t, std::uint32_t> model;
        std::uint64_t state = 12345;
        auto next = [&state] {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            return state >> 33;
        };
        for (int step = 0; step < c.operations; ++step) {
            const std::uint64_t key = (next() % c.keys) * c.stride - (c.keys / 2) * c.stride;
            if (static_cast<int>(next() % 8) < c.eraseShare) {
                table.Erase(key);
                model.erase(key);
            } else {
                const auto value = static_cast<std::uint32_t>(step);
                const auto [slot, added] = table.TryEmplace(key, value);
                const auto [kept, modelAdded] = model.try_emplace(key, value);
                ASSERT_EQ(added, modelAdded) << "step " << step;
                ASSERT_EQ(*slot, kept->second) << "step " << step;
            }
            for (std::uint64_t k = 0; k < c.keys; ++k) {
                const std::uint64_t probe = k * c.stride - (c.keys / 2) * c.stride;
                const auto found = model.find(probe);
                ASSERT_EQ(table.Find(probe), found == model.end() ? FlatKeyTable::kNone : found->second)
                    << "step " << step << ", key " << probe;
            }
        }
        EXPECT_FALSE(model.empty());
    }
}

}  // namespace
