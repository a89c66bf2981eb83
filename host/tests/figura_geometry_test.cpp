/*
 * Checks the integer geometry that arcs and lines are built on, mostly through tables of cases
 * with worked results. Angles are whole thousandths of a degree, positive counter-clockwise, and
 * points are 32-bit coordinates. The arc tests follow the order a caller uses: find the centre
 * from the ends and the sweep, take the radius from it, get a step and a count for the tolerance,
 * then rotate point by point. The remaining tests hold the helpers to exact or saturated results
 * at the edges of the range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "figura/geometry.h"

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The farthest an arc strays from its chord, radius * (1 - cos(half the angle)). For radius 1000
// and 90000 thousandths that is 1000 * (1 - cos 45°), about 292.9.
double Sagitta(double radius, int thousandths) {
    return radius * (1.0 - std::cos(std::abs(thousandths) / 1000.0 * std::numbers::pi / 180.0 / 2.0));
}

}  // namespace

TEST(ArcCentreTest, FindsTheCentreForEitherDirectionAndAnySweep) {
    struct Case {
        CPoint start, end;
        int sweep;
        bool direction;
        CPoint centre;
    };
    // Two ends and a sweep fit two circles, one on each side of the chord, and the direction picks
    // between them: (1000, 0) to (0, 1000) over 90 degrees turns about (0, 0) counter-clockwise
    // and about (1000, 1000) clockwise. At 180 degrees both fall on the middle of the chord.
    const Case cases[] = {
        {{1000, 0}, {0, 1000}, 90000, true, {0, 0}},
        {{1000, 0}, {0, 1000}, 90000, false, {1000, 1000}},
        {{1000, 0}, {0, -1000}, 270000, true, {0, 0}},
        {{1000, 0}, {0, -1000}, 270000, false, {1000, -1000}},
        {{1500, 700}, {-1500, 700}, 180000, true, {0, 700}},
        {{1000, 0}, {0, 1000}, -90000, true, {0, 0}},  // the magnitude of the sweep counts
        {{kMax, 0}, {0, kMax}, 90000, true, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArcCentre(c.start, c.end, CAngle(c.sweep), c.direction), c.centre)
            << c.start.x << "," << c.start.y << " sweep " << c.sweep << " dir " << c.direction;
    }
}

TEST(ArcApproximationTest, TakesTheFewestChordsWithinTolerance) {
    struct Case {
        int sweep;
        bool direction;
        double radius, tolerance;
        int step, count;
    };
    // The count is the number of points between the ends, one less than the number of chords, and
    // the step takes its sign from the direction. 100 degrees over 25.68 is 3.9, so 4 chords of
    // 25000 and a count of 3.
    const Case cases[] = {
        // 2 acos(1 - 25/1000) is 25.68 degrees: 90 needs 4 chords, 180 needs 8.
        {90000, true, 1000, 25, 22500, 3},
        {90000, false, 1000, 25, -22500, 3},
        {180000, true, 1000, 25, 22500, 7},
        {100000, true, 1000, 25, 25000, 3},
        // A tolerance past the diameter needs no point between the ends.
        {270000, true, 10, 25, 270000, 0},
        // 62 chords: a step of 161 would leave a last chord of 179, which
        // strays; 162 leaves 118.
        {10000, true, 1e6, 1, 162, 61},
        {0, true, 1000, 25, 0, 0},
    };
    for (const Case& c : cases) {
        CAngle step;
        // No case expects -1, so a count that is left unset shows up as a failure.
        int count = -1;
        ArcApproximation(CAngle(c.sweep), c.direction, c.radius, c.tolerance, step, count);
        EXPECT_EQ(step.ThouDegrees(), c.step) << "sweep " << c.sweep << " radius " << c.radius;
        EXPECT_EQ(count, c.count) << "sweep " << c.sweep << " radius " << c.radius;
    }
}

TEST(ArcApproximationTest, EveryChordStaysWithinToleranceWithNoChordToSpare) {
    for (double radius : {50.0, 1000.0, 123456.0, 2.5e7}) {
        for (int sweep : {1000, 45000, 90000, 135500, 180000, 270000, 359000}) {
            for (double tolerance : {1.0, 25.0, 250.0}) {
                CAngle step;
                int count = 0;
                ArcApproximation(CAngle(sweep), true, radius, tolerance, step, count);
                // What remains for the chord to the end point after count steps. It must be above
                // zero, or the rotated points would reach or pass the end.
                const int last = sweep - count * step.ThouDegrees();
                ASSERT_GT(last, 0);
                EXPECT_LE(Sagitta(radius, step), tolerance * (1 + 1e-9)) << radius << " " << sweep << " " << tolerance;
                EXPECT_LE(Sagitta(radius, last), tolerance * (1 + 1e-9)) << radius << " " << sweep << " " << tolerance;
                // Chords of whole thousandths can be no wider than the
                // widest within tolerance rounded down; that many suffice.
                const double widest = tolerance >= 2 * radius ? 360000.0 : 2 * std::acos(1 - tolerance / radius) * 180000.0 / std::numbers::pi;
                // The lower bound is the fewest chords at any width, the upper one the fewest at a
                // whole number of thousandths. At radius 2.5e7 and tolerance 1 the widest chord
                // spans 32.41 thousandths, so a sweep of 1000 needs at least 31 chords and at most
                // 32. The 1e-9 keeps a quotient that is a hair above a whole number from being
                // rounded up.
                EXPECT_GE(count + 1, static_cast<int>(std::ceil(sweep / widest - 1e-9))) << radius << " " << sweep << " " << tolerance;
                EXPECT_LE(count + 1, static_cast<int>(std::ceil(sweep / std::floor(widest)))) << radius << " " << sweep << " " << tolerance;
            }
        }
    }
}

// Drawn the way the writers do it: rotate the previous point by the step,
// count times, then go to the end point.
TEST(ArcApproximationTest, RotatingByTheStepWalksAlongTheArcToItsEnd) {
    struct Case {
        CPoint start, end;
        int sweep;
        bool direction;
    };
    const Case cases[] = {
        {{10000, 0}, {0, 10000}, 90000, true},
        {{10000, 0}, {0, 10000}, 90000, false},
        {{5000, 5000}, {-5000, 5000}, 180000, true},
        {{30000, 0}, {-28191, 10261}, 200000, false},
    };
    for (const Case& c : cases) {
        const CPoint centre = ArcCentre(c.start, c.end, CAngle(c.sweep), c.direction);
        const double radius = std::round(PointLargeDistance(c.start, centre));
        CAngle step;
        int count = 0;
        ArcApproximation(CAngle(c.sweep), c.direction, radius, 25, step, count);
        std::vector<CPoint> points{c.start};
        for (int i = 0; i < count; ++i) points.push_back(PointRotate(points.back(), step, centre));
        ASSERT_GT(count, 0);
        // Each rotation rounds to whole units, which the next one carries on.
        for (std::size_t i = 1; i < points.size(); ++i) {
            // Rounding moves a point by up to half a unit on each axis, at most 0.71 in all, and
            // since each point is turned from the one before it the allowance grows with i.
            EXPECT_NEAR(PointLargeDistance(points[i], centre), radius, 1.0 + 0.71 * i) << i;
        }
        // The last rotated point lies one step short of the end.
        const double lastChord = PointLargeDistance(points.back(), c.end);
        // A chord is 2 r sin(half the step). The last one spans whatever the whole-thousandth
        // steps leave over, so it may differ slightly in length, hence the one percent.
        const double chord = 2.0 * radius * std::sin(std::abs(step.Radians()) / 2.0);
        EXPECT_NEAR(lastChord, chord, 3.0 + 0.01 * chord);
    }
}

TEST(PointRotateTest, TurnsCounterClockwiseAboutTheCentreWithoutOverflow) {
    EXPECT_EQ(PointRotate({1000, 0}, CAngle(90000), {0, 0}), CPoint(0, 1000));
    EXPECT_EQ(PointRotate({1000, 0}, CAngle(-90000), {0, 0}), CPoint(0, -1000));
    EXPECT_EQ(PointRotate({1000, 0}, CAngle(45000), {0, 0}), CPoint(707, 707));
    EXPECT_EQ(PointRotate({300, 200}, CAngle(180000), {100, 100}), CPoint(-100, 0));
    EXPECT_EQ(PointRotate({kMax, 0}, CAngle(180000), {0, 0}), CPoint(-kMax, 0));
    // 450000 is a turn and a quarter: the offset (0, kMax) from the centre becomes (-kMax, 0),
    // which lands on the origin.
    EXPECT_EQ(PointRotate({kMax, kMax}, CAngle(450000), {kMax, 0}), CPoint(0, 0));
    // Beyond the 32-bit range the result stops at its edge.
    EXPECT_EQ(PointRotate({kMax, kMax}, CAngle(45000), {0, 0}), CPoint(0, kMax));
}

TEST(PointAngleTest, GivesThousandthsInOneTurn) {
    EXPECT_EQ(PointAngle({0, 1000}, {0, 0}).ThouDegrees(), 90000);
    EXPECT_EQ(PointAngle({-5, -5}, {0, 0}).ThouDegrees(), 225000);
    EXPECT_EQ(PointAngle({10, 0}, {20, 0}).ThouDegrees(), 180000);
    // The true angle is about -0.06 of a thousandth. Adding a turn before rounding would give
    // 360000, which is outside the range of one turn.
    EXPECT_EQ(PointAngle({1000000, -1}, {0, 0}).ThouDegrees(), 0);  // a hair below the axis is 0, not a full turn
    EXPECT_EQ(PointAngle({7, 7}, {7, 7}).ThouDegrees(), 0);
}

TEST(PointLargeDistanceTest, SpansTheWholeCoordinateRange) {
    EXPECT_DOUBLE_EQ(PointLargeDistance({0, 0}, {3, 4}), 5.0);
    // kMax - kMin is 4294967295, too large for a 32-bit difference, so the subtraction has to be
    // done in a wider type.
    EXPECT_DOUBLE_EQ(PointLargeDistance({kMin, 0}, {kMax, 0}), 4294967295.0);
}

TEST(IsPointOnLineTest, ToleranceAndEnds) {
    struct Case {
        CPoint point, a, b;
        bool withinEnds;
        double tolerance;
        bool expected;
    };
    // With withinEnds the tolerance also reaches round the ends: (101, 1) is 1.41 from (100, 0)
    // and counts, (-3, 0) is 3 from (0, 0) and does not. A line whose ends coincide is treated as
    // a point, from which (1, 1) is 1.41 away.
    const Case cases[] = {
        {{50, 2}, {0, 0}, {100, 0}, true, 2, true},
        {{50, 3}, {0, 0}, {100, 0}, true, 2, false},
        {{150, 0}, {0, 0}, {100, 0}, true, 2, false},
        {{150, 0}, {0, 0}, {100, 0}, false, 2, true},
        {{101, 1}, {0, 0}, {100, 0}, true, 2, true},
        {{-3, 0}, {0, 0}, {100, 0}, true, 2, false},
        {{30, 31}, {0, 0}, {100, 100}, true, 1, true},
        {{1, 1}, {0, 0}, {0, 0}, true, 2, true},
        {{0, 0}, {kMin, kMin}, {kMax, kMax}, true, 0.5, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPointOnLine(c.point, c.a, c.b, c.withinEnds, c.tolerance), c.expected)
            << c.point.x << "," << c.point.y << " within " << c.withinEnds;
    }
}

TEST(IsPointsColinearTest, ExactEvenAtTheEdgesOfTheRange) {
    EXPECT_TRUE(IsPointsColinear({0, 0}, {10, 20}, {25, 50}));
    EXPECT_TRUE(IsPointsColinear({0, 0}, {10, 20}, {-5, -10}));
    // The cross product is 10 * 51 - 20 * 25 = 10, where (25, 50) gives 0.
    EXPECT_FALSE(IsPointsColinear({0, 0}, {10, 20}, {25, 51}));
    EXPECT_TRUE(IsPointsColinear({kMin, kMin}, {kMax, kMax}, {0, 0}));
    // Products here pass 2^63; one unit off must still show.
    EXPECT_FALSE(IsPointsColinear({kMin, kMin}, {kMax, kMax - 1}, {0, 0}));
}

TEST(GridTest, SnapsToTheNearestStepHalvesAwayFromZero) {
    struct Case {
        std::int32_t value, step, expected;
    };
    // 1270 is exactly half a step and moves out to 2540, and -1270 to -2540. A step of zero or
    // less leaves the value alone. The nearest multiple of 1000 to kMax is 2147484000, past the
    // range, so the result stops at kMax.
    const Case cases[] = {
        {1269, 2540, 0}, {1270, 2540, 2540}, {-1270, 2540, -2540}, {-1269, 2540, 0},
        {5081, 2540, 5080}, {77, 0, 77}, {77, -5, 77}, {kMax, 1000, kMax},
    };
    for (const Case& c : cases) EXPECT_EQ(Grid(c.value, c.step), c.expected) << c.value << " on " << c.step;
}

TEST(AngleTest, DegreesSaturateAtTheIntRangeAndNormalizeFoldsAnyInt) {
    struct Degrees {
        double degrees;
        int thousandths;
    };
    // Halves round away from zero here too: -0.0005 degrees is -0.5 of a thousandth and becomes
    // -1. Not-a-number has no nearest value and gives 0.
    const Degrees fromDegrees[] = {
        {90.0, 90000}, {-0.0005, -1}, {0.0004, 0}, {2147483.647, kMax},
        {1e10, kMax}, {-1e10, kMin}, {std::numeric_limits<double>::infinity(), kMax}, {std::nan(""), 0},
    };
    for (const Degrees& c : fromDegrees) EXPECT_EQ(CAngle::FromDegrees(c.degrees), c.thousandths) << c.degrees;
    EXPECT_EQ(CAngle(1e12).ThouDegrees(), kMax);

    // The result lies in 0 to 359999 for negative input as well. kMin is 5965 whole turns and
    // 83648 below zero, and 360000 - 83648 is 276352.
    const int folded[][2] = {{0, 0}, {360000, 0}, {-1, 359999}, {-360000, 0}, {725000, 5000}, {kMin, 276352}, {kMax, 83647}};
    for (const auto& c : folded) EXPECT_EQ(CAngle::AngleNormalize(c[0]), c[1]) << c[0];
}

// A sweep read from a file may claim any number of turns: no circle fits
// that between two ends, and the chord count must not grow with it.
TEST(ArcApproximationTest, MoreThanATurnIsOneChordWithTheWholeSweep) {
    struct Case {
        int sweep;
        bool direction;
        int step;
    };
    // The step takes its size from the sweep and its sign from the direction alone. The magnitude
    // of kMin does not fit an int, so it stops at kMax.
    const Case cases[] = {
        {360001, true, 360001},
        {-450000, true, 450000},
        {450000, false, -450000},
        {2000000000, true, 2000000000},
        {kMin, true, kMax},
        {kMin, false, -kMax},
    };
    for (const Case& c : cases) {
        CAngle step;
        int count = -1;
        // At this radius and tolerance a chord spans only about 3.6 thousandths, so dividing up
        // the sweep of 2000000000 would take some 550 million chords.
        ArcApproximation(CAngle(c.sweep), c.direction, 1e9, 0.5, step, count);
        EXPECT_EQ(count, 0) << c.sweep;
        EXPECT_EQ(step.ThouDegrees(), c.step) << c.sweep;
    }
}

TEST(ArcApproximationTest, ChordCountStaysBelowAThousandthPerChord) {
    // A tolerance of zero or less allows no chord at all, so the step has to stop at one
    // thousandth; otherwise the division would have no finite answer. With 0.5 the widest chord is
    // about 1.47 thousandths, just above that floor.
    for (double tolerance : {0.0, -25.0, 0.5}) {
        CAngle step;
        int count = 0;
        ArcApproximation(CAngle(360000), true, 6.1e9, tolerance, step, count);
        EXPECT_GT(count, 0) << tolerance;
        EXPECT_LT(count, 360000) << tolerance;
        EXPECT_GE(step.ThouDegrees(), 1) << tolerance;
    }
}
