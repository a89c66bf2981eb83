/*
 * Checks outlines made of lines and arcs: their box, length, inside test, nearest point,
 * splitting, tidying, transforms and conversion to points. Shapes are built by a Start followed by
 * segments that each run on from the last end, and Close leads back to the start. Most tests
 * compare against values worked out from the true circle rather than from the chord between an
 * arc's ends, since mistaking one for the other is the error that matters here. Cutouts are
 * expected to take part in queries and to move with their outline.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <limits>
#include <vector>

#include "figura/arc_chords.h"
#include "figura/geometry.h"
#include "figura/shape.h"
#include "testing/shapes.h"

namespace {

// A bullet pad 2000 wide: a flat bottom at y = -2000 and a half circle of
// radius 1000 about (0, 1000) on top, reaching y = 2000.
CShape Bullet() {
    CShape shape;
    shape.Start({-1000, -2000});
    shape.InsertSegmentAfterEnd({1000, -2000});
    shape.InsertSegmentAfterEnd({1000, 1000});
    // The outline runs counter-clockwise, so a counter-clockwise arc bulges outwards. Close() then
    // adds the left side, from (-1000, 1000) down to the start.
    shape.InsertSegmentAfterEnd({-1000, 1000}, CAngle(180000), true);
    shape.Close();
    return shape;
}

// A 2000 square with a bite out of its top: a half circle about (0, 1000)
// that dips to (0, 0).
CShape BittenSquare() {
    CShape shape;
    shape.Start({-1000, -1000});
    shape.InsertSegmentAfterEnd({1000, -1000});
    shape.InsertSegmentAfterEnd({1000, 1000});
    // The same ends and sweep as a dome would have, but clockwise, so the arc dips into the square
    // instead of rising above it.
    shape.InsertSegmentAfterEnd({-1000, 1000}, CAngle(180000), false);
    shape.Close();
    return shape;
}

CShape Square(int x1, int y1, int x2, int y2) { return host::testing::Rectangle(x1, y1, x2, y2); }

CShape Arc(CPoint start, CPoint end, int sweep, bool direction) {
    CShape shape;
    shape.Start(start);
    shape.InsertSegmentAfterEnd(end, CAngle(sweep), direction);
    return shape;
}

}  // namespace

TEST(ShapeBoxTest, ArcsReachTheirExtremePoints) {
    struct Case {
        CShape shape;
        CBox box;
    };
    // An arc can reach beyond its ends, but only where it passes an axis direction of its circle.
    // From (707, 707) to (-707, 707) it passes the top, so the box rises to 1000 although both
    // ends are at 707. The three-quarter arc passes the top and the left as well and fills the
    // whole circle's box, while the quarter arc has its extremes at its ends.
    const Case cases[] = {
        {Arc({1000, 0}, {-1000, 0}, 180000, true), CBox(-1000, 0, 1000, 1000)},
        {Arc({1000, 0}, {-1000, 0}, 180000, false), CBox(-1000, -1000, 1000, 0)},
        {Arc({707, 707}, {-707, 707}, 90000, true), CBox(-707, 707, 707, 1000)},
        {Arc({1000, 0}, {0, -1000}, 270000, true), CBox(-1000, -1000, 1000, 1000)},
        {Arc({1000, 0}, {0, 1000}, 90000, true), CBox(0, 0, 1000, 1000)},
        {Bullet(), CBox(-1000, -2000, 1000, 2000)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shape.Box(), c.box) << c.box.Left() << "," << c.box.Bottom();
    EXPECT_TRUE(CShape().Box().IsEmpty());
}

TEST(ShapeLengthTest, ArcsCountAlongTheirCurve) {
    // Length is radius times sweep in radians: 1000 * pi / 2 for a quarter turn.
    EXPECT_NEAR(Arc({1000, 0}, {0, 1000}, 90000, true).Length(), 500 * std::numbers::pi, 1e-6);
    EXPECT_NEAR(Arc({1000, 0}, {0, 1000}, 270000, false).Length(), 1500 * std::numbers::pi, 1e-6);
    EXPECT_NEAR(Bullet().Length(), 2000 + 3000 + 3000 + 1000 * std::numbers::pi, 1e-6);
}

TEST(ShapeContainsTest, ArcsBoundTheOutlineBothWays) {
    struct Case {
        CPoint point;
        bool inBullet, inBitten;
    };
    // The points near the arcs are decided by their distance from (0, 1000). (900, 1900) is 1273
    // away and outside the dome; (900, 900) is 906 away and so within the bite.
    const Case cases[] = {
        {{0, 1900}, true, false},    // under the bullet's dome, above the square
        {{0, 2100}, false, false},   // over the dome
        {{900, 1900}, false, false}, // inside both boxes, outside the dome
        {{0, 1000}, true, false},    // on the arcs' chord: in the bite
        {{0, 500}, true, false},     // in the bite
        {{900, 900}, true, false},   // in the bite's corner
        {{0, -500}, true, true},
        {{990, -990}, true, true},
        {{1200, 0}, false, false},
    };
    const CShape bullet = Bullet();
    const CShape bitten = BittenSquare();
    CShape reversed = Bullet();
    // Walking the outline backwards has to turn each arc's direction as well, or the dome would
    // become a bite. The answers must not depend on the winding.
    reversed.Reverse();
    for (const Case& c : cases) {
        EXPECT_EQ(bullet.Contains(c.point, true, false), c.inBullet) << c.point.x << "," << c.point.y;
        EXPECT_EQ(reversed.Contains(c.point, true, false), c.inBullet) << c.point.x << "," << c.point.y;
        EXPECT_EQ(bitten.Contains(c.point, true, false), c.inBitten) << c.point.x << "," << c.point.y;
    }
}

TEST(ShapeContainsTest, EdgesCountOnlyWhenAskedAndCutoutsAreHoles) {
    CShape shape = Bullet();
    shape.AddCutout(Square(-200, -200, 200, 200));
    // (707, 1707) is 999.85 from the dome's centre, not 1000, so a point rounded to whole units
    // still has to count as lying on the arc. (200, 0) is on the cutout's edge, which is treated
    // like the outline's.
    const CPoint onEdges[] = {{0, 2000}, {707, 1707}, {-1000, 500}, {0, -2000}, {1000, 1000}, {200, 0}};
    for (const CPoint& p : onEdges) {
        EXPECT_TRUE(shape.Contains(p, true, false)) << p.x << "," << p.y;
        EXPECT_FALSE(shape.Contains(p, false, false)) << p.x << "," << p.y;
    }
    EXPECT_FALSE(shape.Contains({0, 0}, true, false));
    // The last argument leaves the cutouts out of account, so the middle of the hole counts as
    // inside.
    EXPECT_TRUE(shape.Contains({0, 0}, true, true));
    EXPECT_TRUE(shape.Contains({0, 300}, false, false));
    // An open shape holds only the points on it.
    const CShape arc = Arc({1000, 0}, {-1000, 0}, 180000, true);
    EXPECT_TRUE(arc.Contains({0, 1000}, true, false));
    // The point lies between the arc and its chord, but no area is enclosed without a closed
    // outline.
    EXPECT_FALSE(arc.Contains({0, 500}, true, false));
}

TEST(ShapeNearPointTest, FindsTheNearestPointOnLinesArcsAndCutouts) {
    CShape shape = Bullet();
    shape.AddCutout(Square(-200, -200, 200, 200));
    struct Case {
        CPoint point, nearest;
        double distance;
    };
    // The distance is measured to the exact nearest point, before that point is rounded. From
    // (1500, 2500) it is 2121.32 - 1000 = 1121.32, whereas the rounded (707, 1707) is 1121.47 away
    // and would fail the 1e-6 limit.
    const Case cases[] = {
        {{0, 3000}, {0, 2000}, 1000},
        {{1500, 2500}, {707, 1707}, std::hypot(1500, 1500) - 1000},
        {{2000, -3000}, {1000, -2000}, std::hypot(1000, 1000)},
        {{3000, 1000}, {1000, 1000}, 2000},
        {{-1300, 0}, {-1000, 0}, 300},
        {{0, 150}, {0, 200}, 50},  // the cutout's edge is nearer than the outline
    };
    for (const Case& c : cases) {
        CPoint nearest;
        EXPECT_NEAR(shape.NearPoint(c.point, nearest), c.distance, 1e-6) << c.point.x << "," << c.point.y;
        EXPECT_EQ(nearest, c.nearest) << c.point.x << "," << c.point.y;
    }
    CPoint nearest;
    // With nothing to measure to, the distance is infinite, so any real distance compares as
    // nearer.
    EXPECT_EQ(CShape().NearPoint({0, 0}, nearest), std::numeric_limits<double>::infinity());
}

TEST(ShapeInsertPointTest, SplittingAnArcKeepsItsCircle) {
    struct Case {
        CPoint at;
        int headSweep;
        bool direction;
    };
    // Points on the circle of radius 10000 about the origin; the arcs run
    // from (10000, 0) half a turn counter-clockwise or three quarters
    // clockwise, both ending on the axes.
    const Case cases[] = {
        {{7071, 7071}, 45000, true},
        {{6000, 8000}, 53130, true},
        {{0, 10000}, 90000, true},
        {{0, -10000}, 90000, false},
        {{-7071, -7071}, 135000, false},
        {{-10000, 0}, 180000, false},
    };
    for (const Case& c : cases) {
        // Each end matches its sweep: half a turn counter-clockwise leads to (-10000, 0), three
        // quarters clockwise to (0, 10000).
        const CPoint end = c.direction ? CPoint(-10000, 0) : CPoint(0, 10000);
        const int sweep = c.direction ? 180000 : 270000;
        CShape shape = Arc({10000, 0}, end, sweep, c.direction);
        const CBox box = shape.Box();
        const double length = shape.Length();
        shape.InsertPoint(0, c.at);
        ASSERT_EQ(shape.GetCount(), 2);
        const CSegment& head = shape.GetSegment(0);
        const CSegment& tail = shape.GetSegment(1);
        EXPECT_EQ(head.GetEnd(), c.at);
        EXPECT_EQ(tail.GetStart(), c.at);
        EXPECT_EQ(tail.GetEnd(), end);
        EXPECT_EQ(head.GetSweep().ThouDegrees(), c.headSweep) << c.at.x << "," << c.at.y;
        // The tail gets what the head leaves of the sweep, so rounding the two separately must not
        // gain or lose a thousandth.
        EXPECT_EQ(head.GetSweep().ThouDegrees() + tail.GetSweep().ThouDegrees(), sweep);
        EXPECT_EQ(head.GetDirection(), c.direction);
        EXPECT_EQ(tail.GetDirection(), c.direction);
        for (const CSegment* fragment : {&head, &tail}) {
            // The centre follows from a fragment's own ends and sweep. The split point is in whole
            // units and may lie slightly off the circle, so the centre may move by one unit but no
            // more.
            const CPoint centre = fragment->Centre();
            EXPECT_LE(std::abs(centre.x), 1) << c.at.x << "," << c.at.y;
            EXPECT_LE(std::abs(centre.y), 1) << c.at.x << "," << c.at.y;
        }
        EXPECT_EQ(shape.Box(), box);
        EXPECT_NEAR(shape.Length(), length, 2.0);
    }
}

TEST(ShapeInsertPointTest, SplittingALineMakesTwoLines) {
    CShape shape = Square(0, 0, 100, 100);
    // The index names the segment to split: number 1, the right side, gives way to two segments,
    // and those after it move up by one.
    shape.InsertPoint(1, {100, 40});
    ASSERT_EQ(shape.GetCount(), 5);
    EXPECT_EQ(shape.GetSegment(1), CSegment({100, 0}, {100, 40}));
    EXPECT_EQ(shape.GetSegment(2), CSegment({100, 40}, {100, 100}));
    EXPECT_TRUE(shape.IsClosed());
}

TEST(ShapeIsCircleTest, OneTurnOfArcsOnOneCircle) {
    CShape circle;
    circle.Start({500, 0});
    circle.InsertSegmentAfterEnd({-500, 0}, CAngle(180000), true);
    circle.InsertSegmentAfterEnd({500, 0}, CAngle(180000), true);
    EXPECT_TRUE(circle.IsCircle());
    // Splitting makes three arcs of 90, 90 and 180 degrees, which still add up to one turn about
    // one centre.
    circle.InsertPoint(0, {0, 500});
    EXPECT_TRUE(circle.IsCircle());

    CShape twisted;
    twisted.Start({500, 0});
    twisted.InsertSegmentAfterEnd({-500, 0}, CAngle(180000), true);
    // Clockwise, this arc goes back over the top half just drawn, so the path closes without ever
    // going round the circle.
    twisted.InsertSegmentAfterEnd({500, 0}, CAngle(180000), false);
    EXPECT_FALSE(twisted.IsCircle());
    EXPECT_FALSE(Bullet().IsCircle());
    EXPECT_FALSE(Arc({500, 0}, {-500, 0}, 180000, true).IsCircle());
}

TEST(ShapeTidyTest, DropsEmptySegmentsAndJoinsStraightRuns) {
    CShape shape;
    shape.Start({0, 0});
    shape.InsertSegmentAfterEnd({50, 0});
    shape.InsertSegmentAfterEnd({50, 0});
    shape.InsertSegmentAfterEnd({100, 0});
    shape.InsertSegmentAfterEnd({100, 100});
    shape.InsertSegmentAfterEnd({100, 50});  // doubles back: a spike that stays
    shape.InsertSegmentAfterEnd({0, 50}, CAngle(90000), true);
    shape.InsertSegmentAfterEnd({0, 25});
    shape.InsertSegmentAfterEnd({0, 0});
    // Eight segments become five: the first three, of which one is empty, join into the bottom
    // line, and the last two into the left one. The spike stays because its two lines, though on
    // one straight line, run in opposite directions.
    shape.Tidy(false);
    ASSERT_EQ(shape.GetCount(), 5);
    EXPECT_EQ(shape.GetSegment(0), CSegment({0, 0}, {100, 0}));
    EXPECT_EQ(shape.GetSegment(2), CSegment({100, 100}, {100, 50}));
    EXPECT_EQ(shape.GetSegment(3), CSegment({100, 50}, {0, 50}, CAngle(90000), true));
    EXPECT_EQ(shape.GetSegment(4), CSegment({0, 50}, {0, 0}));
    EXPECT_EQ(shape.GetStart(), CPoint(0, 0));
}

TEST(ShapeTidyTest, TheStartMovesOnlyWhenAllowed) {
    CShape shape;
    // The start sits in the middle of the bottom side, so the segment that Close() adds and the
    // first one form a single straight run across it.
    shape.Start({50, 0});
    shape.InsertSegmentAfterEnd({100, 0});
    shape.InsertSegmentAfterEnd({100, 100});
    shape.InsertSegmentAfterEnd({0, 100});
    shape.InsertSegmentAfterEnd({0, 0});
    shape.Close();
    CShape kept = shape;
    kept.Tidy(false);
    EXPECT_EQ(kept, shape);
    // Joining across the start makes the closing segment's beginning, (0, 0), the new start, and
    // five segments become four.
    shape.Tidy(true);
    ASSERT_EQ(shape.GetCount(), 4);
    EXPECT_EQ(shape.GetStart(), CPoint(0, 0));
    EXPECT_EQ(shape.GetSegment(0), CSegment({0, 0}, {100, 0}));
    EXPECT_TRUE(shape.IsClosed());
}

TEST(ShapeTransformTest, ShiftRotateAndMirrorCarryArcsAndCutouts) {
    CShape shape = Bullet();
    shape.AddCutout(Square(-200, -200, 200, 200));

    CShape shifted = shape;
    shifted.Shift({10, -20});
    EXPECT_EQ(shifted.Box(), CBox(-990, -2020, 1010, 1980));
    EXPECT_EQ(shifted.Cutouts()[0].Box(), CBox(-190, -220, 210, 180));

    CShape turned = shape;
    turned.Rotate(CAngle(90000), {0, 0});  // the dome now points to -x
    EXPECT_EQ(turned.Box(), CBox(-2000, -1000, 2000, 1000));
    EXPECT_TRUE(turned.Contains({-1900, 0}, true, false));
    // A quarter turn takes (x, y) to (-y, x), so this is the old (900, 1900), which lay outside
    // the dome.
    EXPECT_FALSE(turned.Contains({-1900, 900}, true, false));

    CShape tilted = Arc({1000, 0}, {0, 1000}, 90000, true);
    // Mirroring takes x to 1000 - x. The sweep stays the same but the direction flips; keeping it
    // would put the centre on the wrong side of the chord.
    tilted.Mirror(500);  // about x = 500: from (0, 0) to (1000, 1000), bulging to the upper left
    EXPECT_EQ(tilted.GetSegment(0), CSegment({0, 0}, {1000, 1000}, CAngle(90000), false));
    EXPECT_EQ(tilted.Box(), CBox(0, 0, 1000, 1000));
    EXPECT_EQ(tilted.GetSegment(0).Centre(), CPoint(1000, 0));
}

TEST(ShapePolygonTest, ArcsBecomeChordsWithinTolerance) {
    const CShape shape = Bullet();
    const std::vector<CPoint> points = shape.Polygon(25);
    ASSERT_GE(points.size(), 6u);
    EXPECT_EQ(points.front(), CPoint(-1000, -2000));
    EXPECT_EQ(points.back(), CPoint(-1000, -2000));
    EXPECT_EQ(points[2], CPoint(1000, 1000));
    // 180 degrees at radius 1000 within 25 takes 8 chords.
    EXPECT_EQ(points.size(), 3u + 8u + 1u);
    // Points 0 to 2 are the corners, 3 to 9 the seven points within the arc, 10 its end and 11 the
    // start again. Only those within the arc are measured; rounding to whole units shifts a point
    // by at most 0.71.
    for (std::size_t i = 3; i < 10; ++i) EXPECT_NEAR(PointLargeDistance(points[i], {0, 1000}), 1000, 0.8);
}

// Past half a turn the sine of half the sweep goes negative, at a whole turn
// it is 0: no circle fits, so the segment stands for the line between its ends.
TEST(ShapeSweepTest, ATurnOrMoreBetweenDistinctEndsIsMeasuredAsItsChord) {
    const CPoint start(1000, 0);
    const CPoint end(0, 1000);
    // 720000 + 90000 is the telling case: half of it is 405 degrees, whose sine is positive again,
    // so a check on the sine alone would find a circle. The smallest int has no positive
    // counterpart, so its magnitude cannot be taken in an int.
    for (int sweep : {360000, -360000, 450000, 720000 + 90000, 2000000000, std::numeric_limits<int>::min()}) {
        for (bool direction : {true, false}) {
            const CSegment segment(start, end, CAngle(sweep), direction);
            EXPECT_NEAR(segment.Length(), std::hypot(1000, 1000), 1e-9) << sweep;
            // A radius of 0 marks a segment that has no circle.
            EXPECT_EQ(segment.Radius(), 0.0) << sweep;
            EXPECT_EQ(segment.Box(), CBox(start, end)) << sweep;
            EXPECT_EQ(ArcChordPoints(segment, 25), (std::vector<CPoint>{start, end})) << sweep;
            CShape shape = Arc(start, end, sweep, direction);
            EXPECT_EQ(shape.Polygon(0.5), (std::vector<CPoint>{start, end})) << sweep;
            CPoint nearest;
            EXPECT_NEAR(shape.NearPoint({0, 0}, nearest), std::hypot(500, 500), 1e-9) << sweep;
            EXPECT_EQ(nearest, CPoint(500, 500)) << sweep;
            // Both halves come out as plain lines without a sweep; only the direction is carried
            // over.
            shape.InsertPoint(0, {500, 500});
            ASSERT_EQ(shape.GetCount(), 2) << sweep;
            EXPECT_EQ(shape.GetSegment(0), CSegment(start, {500, 500}, CAngle(), direction)) << sweep;
            EXPECT_EQ(shape.GetSegment(1), CSegment({500, 500}, end, CAngle(), direction)) << sweep;
        }
    }
    // Just short of a turn the circle is still found.
    const CSegment nearlyRound({1000, 0}, {1000, -1}, CAngle(359999), true);
    // Radius is half the chord over the sine of half the sweep: 0.5 / sin(179.9995°), which is
    // about 57295.8. The tiny sine makes this the most sensitive case.
    EXPECT_NEAR(nearlyRound.Radius(), 57295.8, 0.1);
    EXPECT_NEAR(nearlyRound.Length(), 359999.0, 0.01);  // radius 180000 / pi: a unit of length per thousandth
}
