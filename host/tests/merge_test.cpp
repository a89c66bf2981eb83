/*
 * Checks how outlines are merged into plain closed ones and how outlines with cutouts are broken
 * into fragments without them. Each test fills a CComplexShape with outlines, flagged as adding,
 * bounding or taking away area, and calls Merge, MergeIt or BreakCutouts, which replace the
 * contents in place. The results are then judged by count, box, direction and area. The area
 * helpers work from the outline's points alone, so they don't lean on the merge being tested, and
 * the coordinates are chosen so that the expected areas can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "layoutkit/complex_shape.h"
#include "polyfuse/polyfuse.h"
#include "testing/shapes.h"

namespace {

CShape Square(int x1, int y1, int x2, int y2) { return host::testing::Rectangle(x1, y1, x2, y2); }

// Signed area of the outline alone: positive counter-clockwise.
double OutlineArea(const CShape& shape) {
    // Adds x1*y2 - x2*y1 over neighbouring points, which gives twice the area: a 1000 square sums
    // to 2000000 and returns 1000000. No closing edge is added, so the points must end where they
    // began. The cast comes before the multiplication to keep large coordinates from overflowing
    // an int.
    const std::vector<CPoint> points = shape.Polygon(1);
    double twice = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        twice += static_cast<double>(points[i].x) * points[i + 1].y - static_cast<double>(points[i + 1].x) * points[i].y;
    }
    return twice / 2;
}

// Area of the outline less its cutouts, whichever way they run.
double Area(const CShape& shape) {
    // Merged cutouts run clockwise and have a negative signed area, so both parts are made
    // positive before subtracting.
    double area = std::abs(OutlineArea(shape));
    for (const CShape& cutout : shape.Cutouts()) area -= std::abs(OutlineArea(cutout));
    return area;
}

double TotalArea(const CComplexShape& complex) {
    double total = 0;
    int pos = 0;
    for (const CShape* shape = complex.FirstShape(pos); shape; shape = complex.NextShape(pos)) total += Area(*shape);
    return total;
}

// The first flag adds the outline's area, the second makes it a bound on the result, and with both
// off its area is taken away. CreateShapeInfo takes the same pair in the same order.
constexpr CShapeInfo kSolid = CShapeInfo{true, false};
constexpr CShapeInfo kBounds = CShapeInfo{false, true};
constexpr CShapeInfo kRemoved = CShapeInfo{false, false};

}  // namespace

TEST(ComplexShapeMergeTest, OverlappingSquaresBecomeOneOutline) {
    CComplexShape complex;
    complex.AddShape(Square(0, 0, 1000, 1000));
    complex.AddShape(Square(500, 500, 1500, 1500));
    ASSERT_TRUE(complex.Merge(true));
    ASSERT_EQ(complex.GetCount(), 1);
    const CShape& merged = complex.GetShape(0);
    EXPECT_TRUE(merged.IsClosed());
    EXPECT_EQ(merged.GetCutoutCount(), 0);
    EXPECT_EQ(merged.Box(), CBox(0, 0, 1500, 1500));
    // Two squares of 1000000 less the 500 x 500 they share.
    EXPECT_DOUBLE_EQ(Area(merged), 1750000);
    EXPECT_GT(OutlineArea(merged), 0);
    EXPECT_TRUE(merged.Contains({1200, 1200}, false, false));
    // Inside the merged box but in neither square, so a test against the box alone would get it
    // wrong.
    EXPECT_FALSE(merged.Contains({1200, 200}, true, false));
}

TEST(ComplexShapeMergeTest, HolesComeBackAsCutoutsOrFilled) {
    CShape holed = Square(0, 0, 3000, 3000);
    holed.AddCutout(Square(1000, 1000, 2000, 2000));
    for (bool keepCutouts : {true, false}) {
        CComplexShape complex;
        complex.AddShape(holed);
        complex.AddShape(Square(1500, 0, 1800, 3000));  // splits the hole in two
        ASSERT_TRUE(complex.Merge(keepCutouts));
        ASSERT_EQ(complex.GetCount(), 1);
        const CShape& merged = complex.GetShape(0);
        if (keepCutouts) {
            ASSERT_EQ(merged.GetCutoutCount(), 2);
            for (const CShape& cutout : merged.Cutouts()) EXPECT_LT(OutlineArea(cutout), 0);
            // The bar covers 300 x 1000 of the hole, leaving pieces of 500 x 1000 and 200 x 1000:
            // 8300000 in all.
            EXPECT_DOUBLE_EQ(Area(merged), 9000000 - 1000000 + 300000);
            EXPECT_FALSE(merged.Contains({1200, 1500}, true, false));
            EXPECT_TRUE(merged.Contains({1600, 1500}, false, false));
        } else {
            // Without cutouts the holes are filled in, not left open, so the area is that of the
            // whole outer square.
            EXPECT_EQ(merged.GetCutoutCount(), 0);
            EXPECT_DOUBLE_EQ(Area(merged), 9000000);
        }
    }
}

TEST(ComplexShapeMergeTest, FlagsAddBoundOrTakeAway) {
    struct Case {
        const char* name;
        std::vector<std::pair<CShape, CShapeInfo>> outlines;
        int outlines_out, cutouts_out;
        double area;
    };
    // Worked areas: the notch takes 500 x 1000 from 9000000, and the single bound leaves x 1000 to
    // 3000 by y 0 to 2000. The two bounds don't overlap, so applying them one after the other
    // would leave nothing; joined first, they keep two strips of 3000000.
    const Case cases[] = {
        {"removed inside punches a hole",
         {{Square(0, 0, 3000, 3000), kSolid}, {Square(1000, 1000, 2000, 2000), kRemoved}}, 1, 1, 8e6},
        {"removed across the edge takes a notch",
         {{Square(0, 0, 3000, 3000), kSolid}, {Square(2500, 1000, 3500, 2000), kRemoved}}, 1, 0, 8.5e6},
        {"bounding outline cuts the area down",
         {{Square(0, 0, 3000, 3000), kSolid}, {Square(1000, -1000, 5000, 2000), kBounds}}, 1, 0, 4e6},
        {"several bounding outlines bound together",
         {{Square(0, 0, 3000, 3000), kSolid}, {Square(0, 0, 1000, 3000), kBounds}, {Square(2000, 0, 3000, 3000), kBounds}},
         2, 0, 6e6},
        {"apart stay apart", {{Square(0, 0, 1000, 1000), kSolid}, {Square(2000, 0, 3000, 1000), kSolid}}, 2, 0, 2e6},
        {"nothing solid", {{Square(0, 0, 1000, 1000), kRemoved}}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CComplexShape complex;
        for (const auto& [outline, info] : c.outlines) complex.AddShape(outline, info);
        // Merge returns false when no area is left, as in the last case, where the only outline is
        // one to take away.
        EXPECT_EQ(complex.Merge(true), c.outlines_out > 0) << c.name;
        ASSERT_EQ(complex.GetCount(), c.outlines_out) << c.name;
        int cutouts = 0;
        for (int i = 0; i < complex.GetCount(); ++i) {
            cutouts += complex.GetShape(i).GetCutoutCount();
            // The results are marked solid whatever flags went in, so a merged shape no longer
            // carries its bounds or removals.
            EXPECT_TRUE(complex.GetShapeInfo(i).m_bSolid) << c.name;
        }
        EXPECT_EQ(cutouts, c.cutouts_out) << c.name;
        EXPECT_DOUBLE_EQ(TotalArea(complex), c.area) << c.name;
    }
}

TEST(ComplexShapeMergeTest, AnIslandInAHoleIsAnOutlineOfItsOwn) {
    CShape holed = Square(0, 0, 5000, 5000);
    holed.AddCutout(Square(1000, 1000, 4000, 4000));
    CComplexShape complex;
    complex.AddShape(holed);
    complex.AddShape(Square(2000, 2000, 3000, 3000));
    ASSERT_TRUE(complex.Merge(true));
    ASSERT_EQ(complex.GetCount(), 2);
    // Summed over both because the test doesn't fix which outline comes first; one has the hole
    // and the island has none.
    EXPECT_EQ(complex.GetShape(0).GetCutoutCount() + complex.GetShape(1).GetCutoutCount(), 1);
    EXPECT_DOUBLE_EQ(TotalArea(complex), 25e6 - 9e6 + 1e6);
}

TEST(MergeItTest, RoutingAreaWithinTheBoardLessItsHolesAndKeepouts) {
    CShape board = Square(2000, -5000, 20000, 8000);
    CComplexShape complex;
    complex.AddShape(Square(0, 0, 10000, 10000), CShapeInfo::CreateShapeInfo());  // the routing area
    complex.AddShape(board, CShapeInfo::CreateShapeInfo(false, true));
    complex.AddShape(Square(4000, 4000, 5000, 5000), CShapeInfo::CreateShapeInfo(false, false));  // its cutout
    complex.AddShape(Square(9000, 1000, 11000, 2000), CShapeInfo::CreateShapeInfo(false));        // a keepout
    ASSERT_TRUE(MergeIt(complex));
    ASSERT_EQ(complex.GetCount(), 1);
    const CShape& boundary = complex.GetShape(0);
    // Routing area and board overlap in x 2000 to 10000 and y 0 to 8000, which is 64000000. The
    // keepout reaches past the right edge, so it becomes a notch of 1000 x 1000 and not a second
    // cutout, and the box stays as wide above and below it.
    EXPECT_EQ(boundary.Box(), CBox(2000, 0, 10000, 8000));
    ASSERT_EQ(boundary.GetCutoutCount(), 1);
    EXPECT_EQ(boundary.Cutouts()[0].Box(), CBox(4000, 4000, 5000, 5000));
    EXPECT_DOUBLE_EQ(Area(boundary), 64e6 - 1e6 - 1e6);
}

TEST(MergeItTest, ArcsAreMergedAsChords) {
    CShape circle;
    // Two half turns make a circle of radius 1000 about the origin.
    circle.Start({1000, 0});
    circle.InsertSegmentAfterEnd({-1000, 0}, CAngle(180000), true);
    circle.InsertSegmentAfterEnd({1000, 0}, CAngle(180000), true);
    CComplexShape complex;
    complex.AddShape(circle);
    complex.AddShape(Square(0, -500, 2000, 500));
    ASSERT_TRUE(MergeIt(complex));
    ASSERT_EQ(complex.GetCount(), 1);
    const CShape& merged = complex.GetShape(0);
    EXPECT_EQ(merged.Box(), CBox(-1000, -1000, 2000, 1000));
    // The circle, the bar, less the part of the bar inside the circle;
    // chords of 25 units cost the circle a little.
    const double overlap = 500 * std::sqrt(750000.0) + 1e6 * std::asin(0.5);
    // The overlap is the half of the circle right of x = 0 between y -500 and 500, about 956611.
    // So this comes to roughly 3141593 + 2000000 - 956611 = 4184981. Chords lie inside their arc,
    // which is why the merged area must fall short of it, though by less than 3 percent.
    const double expected = std::numbers::pi * 1e6 + 2e6 - overlap;
    EXPECT_LT(Area(merged), expected);
    EXPECT_GT(Area(merged), expected * 0.97);
}

TEST(ComplexShapeBreakCutoutsTest, FragmentsWithoutHolesCoverTheSameArea) {
    CShape holed = Square(0, 0, 6000, 3000);
    holed.AddCutout(Square(1000, 1000, 2000, 2000));
    holed.AddCutout(Square(4000, 1000, 5000, 2000));
    // Has an arc and no cutouts, to show that BreakCutouts neither splits such an outline nor
    // turns its arc into chords.
    CShape bullet;
    bullet.Start({-1000, -2000});
    bullet.InsertSegmentAfterEnd({1000, -2000});
    bullet.InsertSegmentAfterEnd({1000, 1000});
    bullet.InsertSegmentAfterEnd({-1000, 1000}, CAngle(180000), true);
    bullet.Close();

    CComplexShape complex;
    complex.AddShape(holed);
    complex.AddShape(bullet);
    complex.BreakCutouts();
    ASSERT_GE(complex.GetCount(), 3);
    EXPECT_EQ(complex.GetShape(complex.GetCount() - 1), bullet);  // no cutouts: kept as it was

    double area = 0;
    // Stops before the last shape, which is the bullet; the others are the fragments of the holed
    // outline.
    for (int i = 0; i + 1 < complex.GetCount(); ++i) {
        EXPECT_EQ(complex.GetShape(i).GetCutoutCount(), 0);
        area += Area(complex.GetShape(i));
    }
    EXPECT_DOUBLE_EQ(area, 18e6 - 2e6);
    for (CPoint probe : {CPoint(1500, 1500), CPoint(4500, 1500), CPoint(500, 500), CPoint(3000, 1500), CPoint(5500, 2500)}) {
        // A probe in a cutout must lie in no fragment and one in the solid part in exactly one.
        // The area alone would miss an overlap and a gap of equal size.
        int holders = 0;
        for (int i = 0; i + 1 < complex.GetCount(); ++i) holders += complex.GetShape(i).Contains(probe, false, false);
        EXPECT_EQ(holders, holed.Contains(probe, false, false) ? 1 : 0) << probe.x << "," << probe.y;
    }
}

namespace {

using host::testing::FigureEight;

}  // namespace

TEST(ComplexShapeMergeTest, AFigureEightAddsOrTakesAwayBothLobes) {
    CComplexShape solid;
    solid.AddShape(FigureEight());
    ASSERT_TRUE(solid.Merge(true));
    // The lobes of a figure eight run in opposite directions, yet both have to count as area, each
    // as an outline of its own.
    EXPECT_EQ(solid.GetCount(), 2);
    EXPECT_DOUBLE_EQ(TotalArea(solid), 500000);

    CComplexShape removed;
    removed.AddShape(Square(-100, -100, 1100, 1100), kSolid);
    removed.AddShape(FigureEight(), kRemoved);
    ASSERT_TRUE(removed.Merge(true));
    // Taking the figure away must remove both lobes as well: 1440000 - 500000 = 940000. Breaking
    // the same figure out as a cutout, below, has to reach the same area.
    EXPECT_DOUBLE_EQ(TotalArea(removed), 1200.0 * 1200.0 - 500000);

    CShape holed = Square(-100, -100, 1100, 1100);
    holed.AddCutout(FigureEight());
    CComplexShape broken;
    broken.AddShape(holed);
    broken.AddShape(FigureEight());
    broken.BreakCutouts();
    ASSERT_GE(broken.GetCount(), 2);
    // Without cutouts the figure-eight stays as it was.
    EXPECT_EQ(broken.GetShape(broken.GetCount() - 1), FigureEight());
    double area = 0;
    for (int i = 0; i + 1 < broken.GetCount(); ++i) {
        EXPECT_EQ(broken.GetShape(i).GetCutoutCount(), 0);
        area += Area(broken.GetShape(i));
    }
    EXPECT_DOUBLE_EQ(area, 1200.0 * 1200.0 - 500000);
}
