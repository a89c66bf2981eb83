/*
 * Looks up a pad's shape, quarter turns and size multiplier by its code, with a fallback to the
 * first entry.
 */
#include "pad_codes.h"

#include <array>

namespace relicon {

namespace {

constexpr std::array<TPadCode, 12> kPadCodes = {{
    {0, 0, 1}, {6, 0, 1}, {1, 0, 1}, {7, 0, 1},
    {3, 1, 2}, {8, 1, 2}, {3, 0, 2}, {8, 0, 2},
    {4, 3, 3}, {4, 2, 3}, {4, 1, 3}, {4, 0, 3},
}};

}  // namespace

TPadCode PadCode(unsigned code) { return code < kPadCodes.size() ? kPadCodes[code] : kPadCodes[0]; }

}  // namespace relicon
