#pragma once
// The header cipher's key. Bytes 18 and 19 of a DOS-era file hold a seed
// word in the plain; its 16 bits, permuted, give the key and period that
// decipher bytes 4 to 17.
#include <array>
#include <cstdint>

namespace relicon {

// Bit i of the seed word moves to bit kHeaderSeedPermutation[i]. The
// permutation is this translator's own, fixed once: changing it makes every
// file enciphered for it unreadable, and files enciphered under another
// permutation cannot be read here.
inline constexpr std::array<std::uint8_t, 16> kHeaderSeedPermutation = {
    11, 3, 14, 6, 0, 9, 13, 2, 7, 15, 4, 10, 1, 12, 5, 8};

std::uint16_t PermuteHeaderSeed(std::uint16_t word);

struct THeaderKey {
    std::uint8_t key = 0;
    std::uint8_t period = 1;  // 1 to 8
};

// The key is the low byte of the permuted word, the period its bits 8 to 10 plus one.
THeaderKey HeaderKey(std::uint8_t seedLow, std::uint8_t seedHigh);

// The body cipher of sections 2 to 8: the seed is the word's low byte, the
// period its bits 8 to 13 plus one (1 to 64).
struct TBodyKey {
    std::uint8_t seed = 0;
    std::uint8_t period = 1;
};
TBodyKey BodyKey(std::uint16_t word);

}  // namespace relicon
