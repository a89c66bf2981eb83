#pragma once
// Shifts that bring many points of one set onto points of another, found in
// time near linear in the points: a few seeds, spread over the first sorted
// set, each meet every point of the other, and every such pairing is a
// candidate shift; a few probes of the first set keep the candidates under
// which many of them land. Where the sampled votes of the alignment miss
// (surface pads among the holes' flashes put the sorted lists out of step),
// this finds the shift without pairing every hole with every flash, whose
// count of different shifts grows with their product. Run from the holes it
// finds shifts that most holes agree on; run from the flashes, those that
// most flashes agree on, however few of the holes land (a panel of copies,
// a board of mostly unplated holes).
#include <cstdint>
#include <vector>

#include "afx/basics.h"

namespace tessellan {

class CPointWindows;

struct Shift {
    std::int64_t m_Dx = 0;
    std::int64_t m_Dy = 0;
};

// The shifts that move points of `from` onto points of `onto` (whose windows
// of the tolerance `ontoWindows` holds), the best few of each seed, in the
// order found and none within the tolerance of another on both axes. A shift
// that fewer than a quarter of the probes agree on is not among them.
std::vector<Shift> SearchShifts(const std::vector<CPoint>& from, const std::vector<CPoint>& onto,
                                const CPointWindows& ontoWindows, std::int64_t tolerance);

// How many of `points`, moved by (dx, dy), lie in `windows`; or no more than
// `toBeat` once the rest can no longer beat it.
int CountLanding(const std::vector<CPoint>& points, const CPointWindows& windows, std::int64_t dx, std::int64_t dy,
                 int toBeat);

}  // namespace tessellan
