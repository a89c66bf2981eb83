/*
 * Checks CTransferScrambler against a mask worked out here from the seed and the byte position
 * alone. The scrambler carries its position from call to call, so the tests feed it whole buffers,
 * split buffers and single bytes and expect one unbroken sequence of masks. Applying it twice from
 * the start must give back the input.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "transfer_scrambler.h"

namespace vlmport {
namespace {

// The rule written out independently: byte i meets the seed rotated right
// i mod 16 times and i mod 256.
std::uint8_t ExpectedMask(std::size_t i) {
    // At i = 300 the seed is turned 12 times, and its low byte then meets 44.
    const unsigned turns = static_cast<unsigned>(i % 16);
    const std::uint16_t seed = kTransferScramblerSeed;
    const auto key = static_cast<std::uint16_t>(turns == 0 ? seed : (seed >> turns) | (seed << (16 - turns)));
    return static_cast<std::uint8_t>((key & 0xFF) ^ (i % 256));
}

TEST(TransferScramblerTest, ByteIMeetsTheRotatedSeedAndItsPosition) {
    // 700 bytes carry the position past its wrap twice, at 256 and at 512.
    std::string bytes(700, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    const std::string original = bytes;
    CTransferScrambler scrambler;
    scrambler.Apply(bytes.data(), bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(static_cast<std::uint8_t>(bytes[i]), static_cast<std::uint8_t>(original[i]) ^ ExpectedMask(i))
            << "byte " << i;
}

TEST(TransferScramblerTest, ScramblingTwiceGivesTheOriginalBytes) {
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i % 251);
    const std::string original = bytes;
    CTransferScrambler first;
    first.Apply(bytes.data(), bytes.size());
    EXPECT_NE(bytes, original);
    // A fresh scrambler is needed: first has already moved on 1000 bytes, and only equal masks
    // cancel out.
    CTransferScrambler second;
    second.Apply(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, original);
}

TEST(TransferScramblerTest, StateRunsOnAcrossCallsAndResetStartsOver) {
    std::string whole(600, 'x');
    std::string halves = whole;
    CTransferScrambler one;
    one.Apply(whole.data(), whole.size());
    CTransferScrambler split;
    // 123 is no multiple of 16, so the second call has to resume in the middle of a rotation.
    split.Apply(halves.data(), 123);
    split.Apply(halves.data() + 123, halves.size() - 123);
    EXPECT_EQ(halves, whole);

    split.Reset();
    std::string again(600, 'x');
    split.Apply(again.data(), again.size());
    EXPECT_EQ(again, whole);
}

// Blocks of every length around the 256-byte turn, in one run, with single
// bytes between them: each byte still meets the mask of its position.
TEST(TransferScramblerTest, BlocksAndSingleBytesFollowOneSequence) {
    CTransferScrambler scrambler;
    std::size_t position = 0;
    for (const std::size_t length : {0u, 1u, 255u, 256u, 257u, 3u, 512u, 700u, 13u}) {
        std::string block(length, 'q');
        scrambler.Apply(block.data(), block.size());
        for (std::size_t i = 0; i < length; ++i)
            ASSERT_EQ(static_cast<std::uint8_t>(block[i]), static_cast<std::uint8_t>('q') ^ ExpectedMask(position + i))
                << "block of " << length << ", byte " << i;
        position += length;
        // Next uses up one position too. The empty first block leaves position at 0, so this byte
        // meets mask 0 and the next block starts at 1.
        ASSERT_EQ(scrambler.Next(0x41), 0x41 ^ ExpectedMask(position)) << "after a block of " << length;
        ++position;
    }
}

}  // namespace
}  // namespace vlmport
