/*
 * Turns the two key words of a file into key and period pairs, permuting the header's seed word
 * first and taking the body word as it stands.
 */
#include "header_cipher.h"

namespace relicon {

namespace {

// An entry above 15 adds no bit and a repeated one leaves a gap, so either keeps the result from
// reaching 0xFFFF.
constexpr bool IsPermutation(const std::array<std::uint8_t, 16>& table) {
    unsigned seen = 0;
    for (std::uint8_t to : table) seen |= to < 16 ? 1u << to : 0u;
    return seen == 0xFFFF;
}
static_assert(IsPermutation(kHeaderSeedPermutation), "every bit of the seed word goes to a bit of its own");

}  // namespace

std::uint16_t PermuteHeaderSeed(std::uint16_t word) {
    std::uint16_t out = 0;
    for (unsigned bit = 0; bit < kHeaderSeedPermutation.size(); ++bit)
        if (word & (1u << bit)) out = static_cast<std::uint16_t>(out | (1u << kHeaderSeedPermutation[bit]));
    return out;
}

// Seed word 0x8000 has only bit 15 set, which moves to bit 8: key 0, period 2.
THeaderKey HeaderKey(std::uint8_t seedLow, std::uint8_t seedHigh) {
    const std::uint16_t permuted = PermuteHeaderSeed(static_cast<std::uint16_t>(seedHigh << 8 | seedLow));
    return {static_cast<std::uint8_t>(permuted & 0xFF), static_cast<std::uint8_t>(((permuted >> 8) & 0x07) + 1)};
}

TBodyKey BodyKey(std::uint16_t word) {
    return {static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(((word >> 8) & 0x3F) + 1)};
}

}  // namespace relicon
