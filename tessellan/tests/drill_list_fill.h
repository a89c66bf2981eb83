#pragma once
// A drill point list of given points, one tool, for the alignment's tests and fuzz target.
#include <cstdint>
#include <vector>

#include "drill/drill_points.h"

namespace tessellan::testing {

inline void Fill(CDrillPoints& list, const std::vector<CPoint>& points, std::int32_t tolerance) {
    list.SetTolerance(tolerance);
    CDrillWidth* width = list.AddWidth(1, 8890);
    for (const CPoint& p : points) list.AddPoint(p, width);
}

}  // namespace tessellan::testing
