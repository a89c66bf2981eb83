/*
 * Checks the area operations of CShape: growing and shrinking outlines, and telling how much of
 * one outline another covers. Shapes are built from small helpers, changed in place by Grow, and
 * then probed through their box and through single points with Contains, since the exact vertices
 * of a grown outline are not fixed here. Covers answers 2 for all, 1 for part and 0 for none, and
 * is asked twice per case, with and without shared edges counting. Open lines, outlines without
 * area and a self-crossing outline get the same treatment.
 */
#include <gtest/gtest.h>

#include "figura/shape.h"
#include "testing/shapes.h"

namespace {

CShape Square(int x1, int y1, int x2, int y2) { return host::testing::Rectangle(x1, y1, x2, y2); }

// Two half turns, because one arc that ends where it starts would leave its centre undetermined.
// The second arc returns to the start, so the outline needs no Close().
CShape Circle(CPoint centre, int radius) {
    CShape shape;
    shape.Start({centre.x + radius, centre.y});
    shape.InsertSegmentAfterEnd({centre.x - radius, centre.y}, CAngle(180000), true);
    shape.InsertSegmentAfterEnd({centre.x + radius, centre.y}, CAngle(180000), true);
    return shape;
}

// Allows one unit per side, as the corners of a grown outline are rounded to whole units.
void ExpectBoxNear(const CBox& box, int left, int bottom, int right, int top) {
    EXPECT_NEAR(box.Left(), left, 1);
    EXPECT_NEAR(box.Bottom(), bottom, 1);
    EXPECT_NEAR(box.Right(), right, 1);
    EXPECT_NEAR(box.Top(), top, 1);
}

}  // namespace

TEST(ShapeGrowTest, RoundCornersOnAGrownSquare) {
    CShape shape = Square(0, 0, 10000, 10000);
    ASSERT_TRUE(shape.Grow(1000, CShape::GrowRound));
    EXPECT_TRUE(shape.IsClosed());
    ExpectBoxNear(shape.Box(), -1000, -1000, 11000, 11000);
    EXPECT_TRUE(shape.Contains({10950, 5000}, true, false));
    EXPECT_TRUE(shape.Contains({10600, 10600}, true, false));   // 849 from the corner
    EXPECT_FALSE(shape.Contains({10900, 10900}, true, false));  // 1273 from the corner

    CShape mitred = Square(0, 0, 10000, 10000);
    ASSERT_TRUE(mitred.Grow(1000, CShape::GrowMitre));
    ExpectBoxNear(mitred.Box(), -1000, -1000, 11000, 11000);
    // The same point that the round corner leaves out: a mitred corner runs on to (11000, 11000).
    EXPECT_TRUE(mitred.Contains({10900, 10900}, true, false));
}

TEST(ShapeGrowTest, ShrinkingMovesEdgesInAndCanLeaveNothing) {
    CShape shape = Square(0, 0, 1000, 1000);
    ASSERT_TRUE(shape.Grow(-100, CShape::GrowRound));
    ExpectBoxNear(shape.Box(), 100, 100, 900, 900);

    CShape gone = Square(0, 0, 1000, 1000);
    // Moving both sides in by 600 would put the left one at 600 and the right one at 400. Grow
    // reports that nothing is left by returning false, and the shape ends up empty.
    EXPECT_FALSE(gone.Grow(-600, CShape::GrowRound));
    EXPECT_TRUE(gone.IsEmpty());
}

TEST(ShapeGrowTest, CutoutsShrinkAsTheOutlineGrows) {
    CShape shape = Square(0, 0, 1000, 1000);
    shape.AddCutout(Square(400, 400, 600, 600));
    ASSERT_TRUE(shape.Grow(50, CShape::GrowMitre));
    ASSERT_EQ(shape.GetCutoutCount(), 1);
    ExpectBoxNear(shape.Cutouts()[0].Box(), 450, 450, 550, 550);
    EXPECT_FALSE(shape.Contains({500, 500}, true, false));
    // This point lay in the hole, which began at 400; with the hole's edge now at 450 it is inside
    // the shape.
    EXPECT_TRUE(shape.Contains({430, 500}, false, false));
}

TEST(ShapeGrowTest, AnOpenLineBecomesTheOutlineOfItsStroke) {
    CShape line;
    line.Start({0, 0});
    line.InsertSegmentAfterEnd({1000, 0});
    ASSERT_TRUE(line.Grow(50, CShape::GrowRound));
    EXPECT_TRUE(line.IsClosed());
    ExpectBoxNear(line.Box(), -50, -50, 1050, 50);
    EXPECT_TRUE(line.Contains({500, 40}, false, false));
    EXPECT_FALSE(line.Contains({500, 60}, true, false));
    // The stroke runs past the ends of the line by its growth, so a point 40 before the start is
    // covered.
    EXPECT_TRUE(line.Contains({-40, 0}, false, false));
}

TEST(ShapeGrowTest, GrowingByNothingKeepsTheArcs) {
    CShape circle = Circle({0, 0}, 500);
    // The comparison is by segments, so replacing the arcs with chords would fail it even though
    // the area barely changes.
    const CShape before = circle;
    EXPECT_TRUE(circle.Grow(0, CShape::GrowRound));
    EXPECT_EQ(circle, before);
    EXPECT_FALSE(CShape().Grow(10, CShape::GrowRound));
}

TEST(ShapeCoversTest, AllPartOrNoneOfTheOtherOutline) {
    CShape board = Square(0, 0, 10000, 10000);
    CShape holed = board;
    holed.AddCutout(Square(4000, 4000, 6000, 6000));
    const CShape circle = Circle({5000, 5000}, 5000);
    // Corners 4999.3 from the circle's centre: inside by less than a unit.
    const CShape inscribed = Square(1465, 1465, 8535, 8535);
    CShape open;
    open.Start({1000, 1000});
    open.InsertSegmentAfterEnd({2000, 2000});
    struct Case {
        const char* name;
        // The cover refers to one of the shapes named above, while the other outline is held by
        // value and can be built in the table.
        const CShape& cover;
        CShape other;
        int edgesCount, strict;
    };
    // Only the second answer tells contact from real overlap: identical outlines give 2 when edges
    // count and 1 when they do not, because the shared edge is then not inside. Touching from
    // outside gives 0 both ways. The square across the cutout's edge has a quarter of itself, 4000
    // to 5000 on both axes, over the hole, so it is covered in part.
    const Case cases[] = {
        {"inside", board, Square(1000, 1000, 2000, 2000), 2, 2},
        {"overlapping", board, Square(9000, 9000, 11000, 11000), 1, 1},
        {"apart", board, Square(20000, 0, 21000, 1000), 0, 0},
        {"touching outside", board, Square(10000, 0, 12000, 5000), 0, 0},
        {"identical", board, board, 2, 1},
        {"inside along an edge", board, Square(0, 0, 5000, 5000), 2, 1},
        {"in the cutout", holed, Square(4500, 4500, 5500, 5500), 0, 0},
        {"across the cutout's edge", holed, Square(3000, 3000, 5000, 5000), 1, 1},
        {"square in its circle", circle, inscribed, 2, 1},
        {"circle in a smaller square", inscribed, circle, 1, 1},
        {"circle in itself", circle, circle, 2, 1},
        {"open other", board, open, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.cover.Covers(c.other, true), c.edgesCount) << c.name;
        EXPECT_EQ(c.cover.Covers(c.other, false), c.strict) << c.name;
    }
    EXPECT_EQ(open.Covers(board, true), 0);
}

namespace {

using host::testing::FigureEight;

// A closed outline drawn out along a line and back.
CShape OutAndBack(CPoint a, CPoint b) {
    CShape shape;
    shape.Start(a);
    shape.InsertSegmentAfterEnd(b);
    shape.Close();
    return shape;
}

}  // namespace

TEST(ShapeCoversTest, AnOutlineWithoutAreaIsJudgedByItsEdges) {
    const CShape board = Square(0, 0, 10000, 10000);
    struct Case {
        const char* name;
        CShape other;
        int edgesCount, strict;
    };
    // With no area to compare, the line itself decides. One that lies along the board's edge gives
    // 2 or 0, never 1 as a square there does, because no part of it is strictly inside. Equal ends
    // reduce the outline to a single point.
    const Case cases[] = {
        {"far away", OutAndBack({20000, 0}, {21000, 0}), 0, 0},
        {"inside", OutAndBack({1000, 1000}, {2000, 3000}), 2, 2},
        {"sticking out", OutAndBack({5000, 5000}, {15000, 5000}), 1, 1},
        {"along an edge", OutAndBack({0, 0}, {5000, 0}), 2, 0},
        {"a point inside", OutAndBack({5000, 5000}, {5000, 5000}), 2, 2},
        {"a point far away", OutAndBack({50000, 5000}, {50000, 5000}), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(board.Covers(c.other, true), c.edgesCount) << c.name;
        EXPECT_EQ(board.Covers(c.other, false), c.strict) << c.name;
    }
}

TEST(ShapeGrowTest, AClosedOutlineWithoutAreaGrowsAsItsStroke) {
    CShape line = OutAndBack({0, 0}, {1000, 0});
    ASSERT_TRUE(line.Grow(50, CShape::GrowRound));
    EXPECT_TRUE(line.IsClosed());
    ExpectBoxNear(line.Box(), -50, -50, 1050, 50);
    EXPECT_TRUE(line.Contains({500, 40}, false, false));
    // Shrinking leaves nothing of it.
    CShape shrunk = OutAndBack({0, 0}, {1000, 0});
    // A line has no width to give up, so a negative growth must not be taken as a stroke of the
    // same size.
    EXPECT_FALSE(shrunk.Grow(-50, CShape::GrowRound));
}

// Contains counts both lobes of a figure-eight; the area operations must too.
TEST(ShapeRegionTest, AFigureEightKeepsBothLobes) {
    const CShape eight = FigureEight();
    // One point in each lobe. The outline crosses itself, so its lobes are wound in opposite
    // directions, and counting only one winding would lose one of them.
    const CPoint lobes[] = {{100, 500}, {900, 500}};
    for (const CPoint& p : lobes) ASSERT_TRUE(eight.Contains(p, false, false)) << p.x;

    CShape grown = FigureEight();
    ASSERT_TRUE(grown.Grow(10, CShape::GrowMitre));
    ExpectBoxNear(grown.Box(), -10, -12, 1010, 1012);
    for (const CPoint& p : lobes) EXPECT_TRUE(grown.Contains(p, false, false)) << p.x;

    EXPECT_EQ(eight.Covers(Square(50, 400, 150, 600), true), 2);
    EXPECT_EQ(eight.Covers(Square(850, 400, 950, 600), true), 2);
    // This square lies below the crossing, between the lobes, and belongs to neither.
    EXPECT_EQ(eight.Covers(Square(400, 100, 600, 200), true), 0);

    // As a cutout both lobes must become holes, so the same two squares are no longer covered.
    CShape holed = Square(-100, -100, 1100, 1100);
    holed.AddCutout(FigureEight());
    EXPECT_EQ(holed.Covers(Square(50, 400, 150, 600), true), 0);
    EXPECT_EQ(holed.Covers(Square(850, 400, 950, 600), true), 0);
}
