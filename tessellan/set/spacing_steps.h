#pragma once
// The steps of a set of points' own spacing: the offsets from a point to
// its nearest neighbours. On a board of regular pitch the shifts by one
// pitch land nearly as many holes as the true shift, and a search from a
// few seeds may settle on one of them; a shift that is no better than its
// neighbours by one such step is a local best, the true one on a grid.
#include <cstdint>
#include <vector>

#include "afx/basics.h"
#include "set/shift_search.h"

namespace tessellan {

// The offsets (and their opposites) from a few points spread over `points`
// to their nearest other points, the most frequent first, at most `count`;
// two points within the tolerance of each other on both axes are one place.
std::vector<Shift> SpacingSteps(const std::vector<CPoint>& points, std::int64_t tolerance, std::size_t count);

}  // namespace tessellan
