// A placement far out keeps the points it moves within the coordinate range.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "design/transform.h"

namespace {

TEST(PlacementRangeTest, FarPadOfAFarPartStopsAtTheEdgeOfTheRange) {
    host::Placement placement;
    placement.position = CPoint(203200000, -203200000);
    const CPoint moved = placement.Apply(CPoint(2032000000, -2032000000));
    EXPECT_EQ(moved.x, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(moved.y, std::numeric_limits<std::int32_t>::min());
}

TEST(PlacementRangeTest, PointsWithinTheRangeMoveAsBefore) {
    host::Placement placement;
    placement.position = CPoint(10, 20);
    EXPECT_EQ(placement.Apply(CPoint(1, 2)), CPoint(11, 22));
}

}  // namespace
