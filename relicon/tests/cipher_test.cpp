// The rolling key of the DOS-era files and the header key derived from the
// seed word, against values worked out by hand, and a file whose bytes were
// enciphered outside this code.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dos_records.h"
#include "header_cipher.h"
#include "rolling_key.h"

namespace relicon {
namespace {

std::vector<std::uint8_t> KeyStream(std::uint8_t seed, std::uint8_t period, std::size_t count) {
    std::vector<std::uint8_t> bytes(count, 0);
    TRollingKey(seed, period).Apply(bytes.data(), bytes.size());
    return bytes;
}

TEST(CipherTest, KeyTurnsLeftAndIsComplementedEveryPeriod) {
    // 0x81 turns to 0x03, then 0x06 is complemented to 0xF9 after the second byte, ...
    EXPECT_EQ(KeyStream(0x81, 2, 5), (std::vector<std::uint8_t>{0x81, 0x03, 0xF9, 0xF3, 0x18}));
    // Period 1: complemented after every byte.
    EXPECT_EQ(KeyStream(0x01, 1, 4), (std::vector<std::uint8_t>{0x01, 0xFD, 0x04, 0xF7}));
    // A longer period keeps turning the seed first.
    EXPECT_EQ(KeyStream(0x01, 8, 9), (std::vector<std::uint8_t>{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0xFE}));
}

TEST(CipherTest, TheSamePassDeciphers) {
    std::vector<std::uint8_t> bytes = {'D', 'O', 'S', 0, 0xFF, 7};
    const auto plain = bytes;
    TRollingKey(0x5A, 3).Apply(bytes.data(), bytes.size());
    EXPECT_NE(bytes, plain);
    TRollingKey(0x5A, 3).Apply(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, plain);
}

struct HeaderKeyCase {
    std::uint8_t low, high;
    std::uint8_t key, period;
};

// The permutation is fixed for good: these pin where bits of the seed
// word go, and so the key and period of every file enciphered for it.
TEST(CipherTest, HeaderKeyFromThePermutedSeedWord) {
    const HeaderKeyCase cases[] = {
        {0x00, 0x00, 0x00, 1}, {0x10, 0x00, 0x01, 1},  // bit 4 -> bit 0
        {0x80, 0x00, 0x04, 1},                         // bit 7 -> bit 2
        {0x02, 0x00, 0x08, 1},                         // bit 1 -> bit 3
        {0x00, 0x04, 0x10, 1},                         // bit 10 -> bit 4
        {0x00, 0x01, 0x80, 1},                         // bit 8 -> bit 7
        {0x01, 0x00, 0x00, 1},                         // bit 0 -> bit 11, above the period
        {0x00, 0x80, 0x00, 2},                         // bit 15 -> bit 8
        {0x20, 0x08, 0x00, 7},                         // bits 5 and 11 -> bits 9 and 10
        {0xFF, 0xFF, 0xFF, 8},
    };
    for (const HeaderKeyCase& c : cases) {
        const THeaderKey key = HeaderKey(c.low, c.high);
        EXPECT_EQ(key.key, c.key) << int(c.low) << " " << int(c.high);
        EXPECT_EQ(key.period, c.period) << int(c.low) << " " << int(c.high);
    }
}

TEST(CipherTest, EveryBitOfTheSeedWordLandsOnADifferentBit) {
    std::uint16_t all = 0;
    for (int bit = 0; bit < 16; ++bit) {
        const std::uint16_t moved = PermuteHeaderSeed(static_cast<std::uint16_t>(1u << bit));
        EXPECT_EQ(moved & (moved - 1), 0) << bit;  // one bit
        all = static_cast<std::uint16_t>(all | moved);
    }
    EXPECT_EQ(all, 0xFFFF);
}

TEST(CipherTest, BodyKeyTakesSeedAndSixBitsOfPeriod) {
    EXPECT_EQ(BodyKey(0x2D5C).seed, 0x5C);
    EXPECT_EQ(BodyKey(0x2D5C).period, 0x2D + 1);
    EXPECT_EQ(BodyKey(0xC0AB).period, 1);  // bits 8 to 13 all zero
    EXPECT_EQ(BodyKey(0x3FFF).period, 64);
}

// A "Kv.3" file enciphered by a separate script: header seed word 0x0010
// (key 0x01, period 1), body word 0x0102 (seed 0x02, period 2), one track of
// two nodes, no other records, default tables 0 to 39.
const std::vector<std::uint8_t> kEncipheredFile = {
    0x4B, 0x76, 0x2E, 0x33, 0x00, 0xFD, 0x04, 0xF7, 0x10, 0xDF, 0x40, 0x7F, 0x01, 0xFD, 0x04, 0xF7, 0x12, 0xDE, 0x10,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x60, 0xF7, 0x27, 0x20, 0x61, 0x80, 0x41, 0x02, 0xE4, 0x00, 0x00, 0x01, 0x02,
    0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15,
    0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27};

TEST(CipherTest, FileEncipheredElsewhereReadsBack) {
    TDosDesign design;
    ASSERT_EQ(ReadDosBytes(kEncipheredFile, design), kReadOk);
    EXPECT_EQ(design.header.version, 1);
    EXPECT_EQ(design.header.bodyWord, 0x0102);
    ASSERT_EQ(design.tracks.size(), 1u);
    ASSERT_EQ(design.tracks[0].nodes.size(), 2u);
    const TTrackNode& first = design.tracks[0].nodes[0];
    EXPECT_EQ(first.xWord, 100);
    EXPECT_EQ(first.yWord, 200);
    EXPECT_EQ(first.flags, 1 | 2 << 4);
    const TTrackNode& second = design.tracks[0].nodes[1];
    EXPECT_EQ(second.xWord, 8191 | 5 << 13);
    EXPECT_EQ(second.yWord, 7 << 13);
    EXPECT_EQ(second.flags, 7 | 15 << 4);
    EXPECT_EQ(design.defaults.trackWidths[7], 7);
    EXPECT_EQ(design.defaults.drillSizes[15], 39);
}

}  // namespace
}  // namespace relicon
