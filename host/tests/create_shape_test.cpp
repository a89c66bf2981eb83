/*
 * Checks the outlines that CreateShape builds from a numeric shape code, sizes, growth, angle and
 * offset. The table tests run their cases through Make and mainly compare the bounding box,
 * segment count and arc count, which tell the outline kinds apart without listing points. The
 * other tests cover exact points of the circle and octagon, arguments that must not affect the
 * outline, inputs that give null, and coordinates at the integer limit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "corekit/create_shape.h"
#include "figura/box.h"
#include "figura/shape.h"

namespace {

// Puts the arguments that vary between tests first and passes zero for the hole arguments and
// false for the flag. The order differs from CreateShape, where third, fourth, angle and offset
// come before growth. The raw pointer that CreateShape returns is owned by the result, and null
// stays null.
std::unique_ptr<CShape> Make(int shape, int size, int second, int growth = 0, CAngle angle = CAngle(),
                             CPoint offset = CPoint(), int third = 0, int fourth = 0) {
    return std::unique_ptr<CShape>(
        CreateShape(shape, size, second, third, fourth, angle, offset, growth, 0, 0, 0, 0, false));
}

int ArcCount(const CShape& shape) {
    int arcs = 0;
    for (const CSegment& segment : shape.Segments())
        if (segment.IsArc()) ++arcs;
    return arcs;
}

// Twice the signed area of the outline's chord polygon: positive when it
// runs counter-clockwise.
double TwiceSignedArea(const CShape& shape) {
    const std::vector<CPoint> points = shape.Polygon(1.0);
    double sum = 0;
    // Writing i + 1 < size() rather than i < size() - 1 keeps an empty polygon from wrapping the
    // unsigned count. The cast makes each product a double, so large coordinates can't overflow an
    // integer. A 100 by 40 rectangle run counter-clockwise gives 8000.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        sum += static_cast<double>(points[i].x) * points[i + 1].y - static_cast<double>(points[i + 1].x) * points[i].y;
    return sum;
}

struct ShapeCase {
    const char* name;
    int shape;
    int size;
    int second;
    CBox box;
    int segments;
    int arcs;
};

}  // namespace

// End-anchored codes put the upper end half the width above the pad position: code 15 at 100 by 40
// has its top at 50 and its bottom at 50 - 40 = 10, and code 13 at 50 by 150 runs from 25 down to
// -125. A finger no longer than it is wide turns into a circle, and there the anchor makes no
// difference.
TEST(CreateShapeTest, EachCodeGivesItsClosedOutline) {
    const ShapeCase cases[] = {
        // Circles take half the size rounded down, like the written circles.
        {"round", 0, 1001, 0, CBox(-500, -500, 500, 500), 2, 2},
        {"round like 11", 11, 1000, 0, CBox(-500, -500, 500, 500), 2, 2},
        {"round like 12", 12, 1000, 0, CBox(-500, -500, 500, 500), 2, 2},
        {"round like 24", 24, 1000, 0, CBox(-500, -500, 500, 500), 2, 2},
        {"square ignores the second size", 1, 100, 40, CBox(-50, -50, 50, 50), 4, 0},
        {"rectangle", 2, 100, 40, CBox(-50, -20, 50, 20), 4, 0},
        {"rectangle like 6", 6, 100, 40, CBox(-50, -20, 50, 20), 4, 0},
        {"rectangle like 7", 7, 100, 40, CBox(-50, -20, 50, 20), 4, 0},
        // Odd sizes round their halves up.
        {"rectangle of odd sides", 2, 101, 41, CBox(-51, -21, 51, 21), 4, 0},
        // Code 15 and its kin hang from the centre of their upper end.
        {"end-anchored rectangle 15", 15, 100, 40, CBox(-50, 10, 50, 50), 4, 0},
        {"end-anchored rectangle 16", 16, 100, 40, CBox(-50, 10, 50, 50), 4, 0},
        {"end-anchored rectangle 17", 17, 100, 40, CBox(-50, 10, 50, 50), 4, 0},
        {"finger", 3, 50, 150, CBox(-25, -75, 25, 75), 4, 2},
        {"end-anchored finger", 13, 50, 150, CBox(-25, -125, 25, 25), 4, 2},
        {"finger of equal sides is a circle", 3, 60, 60, CBox(-30, -30, 30, 30), 2, 2},
        {"finger shorter than wide is a circle", 3, 60, 20, CBox(-30, -30, 30, 30), 2, 2},
        {"end-anchored short finger stays on its centre", 13, 60, 20, CBox(-30, -30, 30, 30), 2, 2},
        {"bullet", 4, 100, 300, CBox(-50, -150, 50, 150), 4, 1},
        {"end-anchored bullet", 14, 100, 300, CBox(-50, -250, 50, 50), 4, 1},
        {"bullet too short for its round end is a half disc", 4, 100, 40, CBox(-50, -25, 50, 25), 2, 1},
        {"octagon", 9, 1000, 0, CBox(-500, -500, 500, 500), 8, 0},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shape = Make(c.shape, c.size, c.second);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->Box(), c.box);
        EXPECT_TRUE(shape->IsClosed());
        EXPECT_EQ(shape->GetCount(), c.segments);
        EXPECT_EQ(ArcCount(*shape), c.arcs);
        EXPECT_GT(TwiceSignedArea(*shape), 0) << "outlines run counter-clockwise";
        for (const CSegment& segment : shape->Segments())
            if (segment.IsArc()) {
                // Round ends are half circles, so a full circle is two arcs, a finger has one at
                // each end and a bullet has a single one.
                EXPECT_EQ(segment.GetSweep(), CAngle(180000));
                EXPECT_TRUE(segment.GetDirection());
            }
    }
}

TEST(CreateShapeTest, RoundShapesAreTrueCircles) {
    for (int code : {0, 11, 12, 24}) {
        SCOPED_TRACE(code);
        const auto shape = Make(code, 800, 0, 0, CAngle(), CPoint(3000, -4000));
        ASSERT_NE(shape, nullptr);
        EXPECT_TRUE(shape->IsCircle());
        EXPECT_EQ(shape->GetSegment(0).Centre(), CPoint(3000, -4000));
        EXPECT_DOUBLE_EQ(shape->GetSegment(0).Radius(), 400);
    }
}

TEST(CreateShapeTest, OctagonHasEqualSidesWithFlatsOnTheAxes) {
    const auto shape = Make(9, 1000, 0);
    ASSERT_NE(shape, nullptr);
    // tan 22.5 degrees x 500, rounded: each flat runs from -207 to 207.
    EXPECT_EQ(shape->GetSegment(0).GetStart(), CPoint(500, -207));
    EXPECT_EQ(shape->GetSegment(0).GetEnd(), CPoint(500, 207));
    // The slanted sides run from (500, 207) to (207, 500), about 414.4 long against 414 for the
    // flats; the tolerance takes up the rounding of the corners.
    for (const CSegment& segment : shape->Segments()) EXPECT_NEAR(segment.Length(), 414, 1.5);
}

TEST(CreateShapeTest, GrowthMovesEveryEdgeOut) {
    const ShapeCase cases[] = {
        {"round", 0, 1000, 0, CBox(-510, -510, 510, 510), 2, 2},
        {"rectangle", 2, 100, 40, CBox(-60, -30, 60, 30), 4, 0},
        // The anchor stays where the ungrown shape puts it.
        {"end-anchored rectangle", 15, 100, 40, CBox(-60, 0, 60, 60), 4, 0},
        {"finger", 3, 50, 150, CBox(-35, -85, 35, 85), 4, 2},
        {"bullet", 4, 100, 300, CBox(-60, -160, 60, 160), 4, 1},
        {"octagon", 9, 1000, 0, CBox(-510, -510, 510, 510), 8, 0},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plain = Make(c.shape, c.size, c.second);
        const auto grown = Make(c.shape, c.size, c.second, 10);
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(grown, nullptr);
        EXPECT_EQ(grown->Box(), c.box);
        EXPECT_EQ(grown->GetCount(), c.segments);
        EXPECT_EQ(ArcCount(*grown), c.arcs);
        EXPECT_EQ(grown->Covers(*plain, false), 2) << "the grown outline keeps clear of the plain one";
    }
}

TEST(CreateShapeTest, NegativeGrowthShrinks) {
    const auto shrunk = Make(0, 1000, 0, -100);
    ASSERT_NE(shrunk, nullptr);
    EXPECT_EQ(shrunk->Box(), CBox(-400, -400, 400, 400));

    const auto bullet = Make(4, 100, 300, -20);
    ASSERT_NE(bullet, nullptr);
    // The bullet loses 20 on each side: 50 - 20 = 30 across and 150 - 20 = 130 along.
    EXPECT_EQ(bullet->Box(), CBox(-30, -130, 30, 130));
}

// The outline is turned counter-clockwise about the origin and the offset is added afterwards. A
// point (x, y) goes to (-y, x), so the bullet's span from -250 to 50 in y becomes -50 to 250 in x,
// then 950 to 1250 at the pad position.
TEST(CreateShapeTest, QuarterTurnAboutThePadPosition) {
    const CPoint at(1000, 2000);
    const ShapeCase cases[] = {
        {"rectangle", 2, 100, 40, CBox(980, 1950, 1020, 2050), 4, 0},
        // Its upper end now points along -x, so the body reaches to the right.
        {"end-anchored rectangle", 15, 100, 40, CBox(950, 1950, 990, 2050), 4, 0},
        {"finger lies along x", 3, 50, 150, CBox(925, 1975, 1075, 2025), 4, 2},
        {"end-anchored bullet", 14, 100, 300, CBox(950, 1950, 1250, 2050), 4, 1},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shape = Make(c.shape, c.size, c.second, 0, CAngle(90000), at);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->Box(), c.box);
        EXPECT_TRUE(shape->IsClosed());
        EXPECT_EQ(ArcCount(*shape), c.arcs);
    }
}

TEST(CreateShapeTest, ThirdFourthAndHoleValuesDoNotChangeTheOutline) {
    const auto plain = Make(7, 100, 40);
    // Calls CreateShape directly because Make can't pass hole arguments other than zero.
    const std::unique_ptr<CShape> full(CreateShape(7, 100, 40, 15, 25, CAngle(), CPoint(), 0, 30, 3, 60, 5, true));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(*full, *plain);
}

// The size is checked before growth, so a size of 0 stays null even with a growth of 50. Growth
// applies to the halves: 40 / 2 - 20 = 0 leaves the rectangle no height, and half of 1 rounds down
// to no radius.
TEST(CreateShapeTest, NothingToDrawGivesNull) {
    struct NullCase {
        const char* name;
        int shape;
        int size;
        int second;
        int growth;
    };
    const NullCase cases[] = {
        {"code 5", 5, 100, 100, 0},
        {"code 8", 8, 100, 100, 0},
        {"code 10", 10, 100, 100, 0},
        {"code 18", 18, 100, 100, 0},
        {"negative code", -1, 100, 100, 0},
        {"round of size 0", 0, 0, 0, 0},
        {"size 0 is not saved by growth", 0, 0, 0, 50},
        {"negative size", 2, -100, 40, 0},
        {"rectangle without a second size", 2, 100, 0, 0},
        {"end-anchored rectangle without a second size", 15, 100, 0, 0},
        {"round of size 1 has no radius", 0, 1, 0, 0},
        {"round shrunk away", 0, 100, 0, -50},
        {"rectangle shrunk away", 2, 100, 40, -20},
        {"finger shrunk away", 3, 50, 150, -25},
        {"octagon shrunk away", 9, 100, 0, -50},
    };
    for (const NullCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Make(c.shape, c.size, c.second, c.growth), nullptr);
    }
}

TEST(CreateShapeTest, HugeSizesSaturateInsteadOfWrapping) {
    // Half the size plus growth is 1073741824 + 2147483647 = 3221225471, past the int range, so
    // the high side must stop at the limit. The low side works out as 2147483647 - 3221225471 =
    // -1073741824, which is why it is expected below zero.
    const auto shape = Make(2, 2147483647, 2147483647, 2147483647, CAngle(), CPoint(2147483647, 2147483647));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Box().GetHigh(), CPoint(2147483647, 2147483647));
    EXPECT_LT(shape->Box().Left(), 0) << "the far side must not wrap past the near side";
}
