// Generated files with bytes changed all over, replayed in every run so that
// the fuzz harness keeps building and the reader keeps its footing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fuzz/dos_reader_harness.h"
#include "relicon_test_support.h"

namespace relicon::testing {
namespace {

TEST(FuzzReplayTest, ChangedBytesNeverBreakTheTransferText) {
    for (const auto& magic :
         {std::array<std::uint8_t, 4>{'K', 'v', '.', '2'}, std::array<std::uint8_t, 4>{0x1A, 'L', 'P', 'R'}}) {
        DosPlan plan = SmallBoard();
        plan.magic = magic;
        const std::vector<std::uint8_t> file = BuildDosFile(plan).bytes;
        EXPECT_TRUE(fuzz::ExerciseDosReader(file.data(), file.size()));
        for (std::size_t at = 4; at < file.size(); ++at) {
            for (std::uint8_t change : {std::uint8_t{0x01}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
                std::vector<std::uint8_t> bytes = file;
                bytes[at] ^= change;
                EXPECT_TRUE(fuzz::ExerciseDosReader(bytes.data(), bytes.size())) << at << " ^ " << int(change);
            }
        }
    }
}

}  // namespace
}  // namespace relicon::testing
