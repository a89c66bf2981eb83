#pragma once
// Square cells of a plane, their hash and distances, shared by the tables
// of the alignment: the votes' shifts and the flashes' places.
#include <cstdint>

namespace tessellan {

// How far apart two values are.
inline std::int64_t Distance(std::int64_t a, std::int64_t b) { return a > b ? a - b : b - a; }

// The cell of `value` for cells of `size` units: floor division, so that
// cells do not fold at zero.
inline std::int64_t CellOf(std::int64_t value, std::int64_t size) {
    const std::int64_t quotient = value / size;
    return (value % size != 0 && value < 0) ? quotient - 1 : quotient;
}

// A well-mixed 64-bit hash of a cell (built on the finaliser of splitmix64).
inline std::uint64_t CellHash(std::int64_t x, std::int64_t y) {
    auto mixed = [](std::uint64_t value) {
        value ^= value >> 30;
        value *= 0xBF58476D1CE4E5B9ULL;
        value ^= value >> 27;
        value *= 0x94D049BB133111EBULL;
        return value ^ (value >> 31);
    };
    return mixed(static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ULL ^ mixed(static_cast<std::uint64_t>(y)));
}

}  // namespace tessellan
