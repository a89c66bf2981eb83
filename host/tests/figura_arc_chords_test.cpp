#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "figura/arc_chords.h"
#include "figura/geometry.h"

namespace {

double Distance(const CPoint& a, const CPoint& b) { return PointLargeDistance(a, b); }

TEST(ArcChordsTest, ChordToleranceIsHalfTheWidthOrTheDefault) {
    // The widest line there is still halves without overflow.
    const int cases[][2] = {{0, 25}, {1, 1}, {2, 1}, {3, 2}, {254, 127}, {2147483647, 1073741824}};
    for (const auto& c : cases) EXPECT_EQ(ChordTolerance(c[0]), c[1]) << "width " << c[0];
}

TEST(ArcChordsTest, ArcChordsStayOnTheCircleAndEndAtTheArcEnd) {
    const int radius = 100000;
    for (bool direction : {true, false}) {
        // Quarter arcs from (r, 0): counter-clockwise to (0, r), clockwise to (0, -r).
        const CPoint end(0, direction ? radius : -radius);
        const CSegment arc(CPoint(radius, 0), end, CAngle(90000), direction);
        // Each chord end is turned from the one before it, so rounding adds up
        // over many short chords: only tolerances well above it are checked here.
        for (int width : {0, 2000}) {
            const std::vector<CPoint> points = ArcChordPoints(arc, ChordTolerance(width));
            ASSERT_GE(points.size(), 3u);
            EXPECT_EQ(points.front(), arc.GetStart());
            EXPECT_EQ(points.back(), end);
            const CPoint centre(0, 0);
            CPoint previous = arc.GetStart();
            for (std::size_t i = 1; i < points.size(); ++i) {
                const CPoint& point = points[i];
                EXPECT_NEAR(Distance(point, centre), radius, 3.0);
                // Every chord keeps within the tolerance of the arc.
                const CPoint middle((previous.x + point.x) / 2, (previous.y + point.y) / 2);
                EXPECT_LE(radius - Distance(middle, centre), ChordTolerance(width) + 3.0);
                EXPECT_GT(direction ? point.y : -point.y, direction ? previous.y : -previous.y);
                previous = point;
            }
        }
    }
}

TEST(ArcChordsTest, FinerToleranceGivesMoreChords) {
    const CSegment arc(CPoint(50000, 0), CPoint(-50000, 0), CAngle(180000), true);
    EXPECT_LT(ArcChordPoints(arc, ChordTolerance(2000)).size(), ArcChordPoints(arc, ChordTolerance(0)).size());
    // A straight segment stands as it is.
    const CSegment line(CPoint(0, 0), CPoint(1000, 7));
    EXPECT_EQ(ArcChordPoints(line, 25), (std::vector<CPoint>{line.GetStart(), line.GetEnd()}));
}

}  // namespace
