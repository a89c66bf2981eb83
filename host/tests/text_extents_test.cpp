// The estimated box of a free text stays within the coordinate range when
// the text is large and placed far out.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "design/graphics.h"
#include "design/style.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(TextExtentsTest, LargeTextFarOutStopsAtTheEdgeOfTheRange) {
    CTextStyle style("big", 1016254000, 0);
    const CPoint at(1321130200, 1321130200);
    const CBox box = host::EstimateTextExtents("ab", &style, at, CAngle(), false);
    EXPECT_EQ(box.Left(), at.x);
    EXPECT_EQ(box.Right(), kMax);
    EXPECT_EQ(box.Top(), kMax);
}

TEST(TextExtentsTest, MirroredLargeTextStopsAtTheLowEdge) {
    CTextStyle style("big", 2000000000, 0);
    const CBox box = host::EstimateTextExtents("a", &style, CPoint(-2000000000, 0), CAngle(), true);
    EXPECT_EQ(box.Left(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(box.Right(), -2000000000);
}

}  // namespace
