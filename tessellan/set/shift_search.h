#pragma once
// The shift that brings the most holes onto flashes, found in time near
// linear in the points: a few seed holes, spread over the sorted list, each
// meet every flash, and every such pairing is a candidate shift; a few probe
// holes keep the candidates under which many of them land on flashes, and
// those are then counted over every hole. Where the sampled votes of the
// alignment miss (surface pads among the holes' flashes put the sorted lists
// out of step), this finds the shift without pairing every hole with every
// flash, whose count of different shifts grows with their product.
#include <cstdint>

namespace tessellan {

class CDrillPoints;

struct ShiftSearchResult {
    int m_Holes = 0;  // the holes that the best shift brings onto flashes (0: no candidate)
    std::int64_t m_Dx = 0;
    std::int64_t m_Dy = 0;
};

// Both lists are taken in their present order; a hole lands on a flash when
// the flash lies within `tolerance` of the moved hole on both axes. Of
// shifts that bring as many holes onto flashes, the first found is given.
ShiftSearchResult SearchShift(const CDrillPoints& drills, const CDrillPoints& flashes, std::int64_t tolerance);

}  // namespace tessellan
