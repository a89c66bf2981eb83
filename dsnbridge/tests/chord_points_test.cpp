/*
 * Checks the test for lines that may be written as they stand, and the zigzag that stands in for
 * other slanted lines. The zigzag's expected count and spacing are worked out again here from the
 * line's length and angle, then each point is measured across and along the line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chord_points.h"
#include "figura/geometry.h"
#include "figura/segment.h"

using namespace dsnbridge;

namespace {

// Signed distance of p from the line a→b, positive on its left.
double SideDistance(const CPoint& a, const CPoint& b, const CPoint& p) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    // The cross product divided by the length of a→b gives the distance, so a and b must differ.
    // For a (0,0), b (10,0) and p (0,5) it is 50 / 10 = 5.
    return (dx * (p.y - a.y) - dy * (p.x - a.x)) / std::hypot(dx, dy);
}

struct SlantCase {
    CPoint end;
    bool straight;
};

TEST(DsnChordPointsTest, NearlyAxisOrDiagonalLinesAreWrittenAsTheyStand) {
    // The cases stand on both sides of the limit: 2 units off an axis or diagonal still counts as
    // straight, 3 units does not.
    const SlantCase cases[] = {
        {CPoint(100000, 2), true},       {CPoint(2, -100000), true},   {CPoint(50000, 50002), true},
        {CPoint(-50000, 49998), true},   {CPoint(100000, 3), false},   {CPoint(50000, 50003), false},
        {CPoint(100000, 30000), false},
    };
    for (const SlantCase& c : cases)
        EXPECT_EQ(IsNearlyAxisOrDiagonal(CSegment(CPoint(0, 0), c.end)), c.straight) << c.end.x << "," << c.end.y;
}

TEST(DsnChordPointsTest, ZigZagAlternatesSidesAtOddMultiplesOfTheHalfStep) {
    const CPoint start(1000, 2000), end(401000, 122000);  // about 16.7 degrees
    const CSegment line(start, end);
    std::vector<CPoint> points;
    ZigZagPoints(line, points);
    // k = round(25 / tan(phi)); n = L / (20 k).
    const double length = line.Length();
    const double phi = std::atan2(120000.0, 400000.0);
    // Here tan(phi) is 0.3, so run is 83; the length of about 417612 divided by 1660 gives 251
    // steps, and half becomes 831.
    const long run = std::lround(25.0 / std::tan(phi));
    const long steps = static_cast<long>(length) / (20 * run);
    // One point for each step, plus the end of the line itself.
    ASSERT_EQ(points.size(), static_cast<std::size_t>(steps + 1));
    EXPECT_EQ(points.back(), end);
    const long half = static_cast<long>(length) / steps / 2;
    for (long i = 0; i < steps; ++i) {
        const CPoint& p = points[static_cast<std::size_t>(i)];
        // The direction is kept in thousandths of a degree: far along the line that shows.
        EXPECT_NEAR(SideDistance(start, end, p), i % 2 == 0 ? 25.0 : -25.0, 4.0) << "point " << i;
        // Along the line, the points stand at h, 3h, 5h...
        const double along = ((p.x - start.x) * 400000.0 + (p.y - start.y) * 120000.0) / std::hypot(400000.0, 120000.0);
        EXPECT_NEAR(along, static_cast<double>((2 * i + 1) * half), 2.0) << "point " << i;
    }
}

TEST(DsnChordPointsTest, ZigZagOfAnEighthTurnOrAShortLineIsItsEnd) {
    // The first and last lines are exactly diagonal and level. The middle one is about 948 long
    // with a run of 75, less than one step of 1500.
    for (const CSegment& line : {CSegment(CPoint(0, 0), CPoint(70000, 70000)), CSegment(CPoint(0, 0), CPoint(900, 300)),
                                 CSegment(CPoint(0, 0), CPoint(-80000, 0))}) {
        std::vector<CPoint> points;
        ZigZagPoints(line, points);
        ASSERT_EQ(points.size(), 1u);
        EXPECT_EQ(points[0], line.GetEnd());
    }
}

}  // namespace
