/*
 * Checks CBox at its limits: growing and shrinking near the ends of the 32-bit range, and boxes
 * that hold nothing. Both tests run a table of cases through the box and tie each result to
 * IsEmpty(), so the empty box stays one recognisable value. Corners are given as left, bottom,
 * right, top.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "figura/box.h"

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

}  // namespace

TEST(BoxGrowTest, SidesStopAtTheCoordinateRangeAndShrinkingPastTheMiddleEmpties) {
    struct Case {
        CBox box;
        std::int32_t by;
        CBox grown;  // CBox() when nothing is left
    };
    // Shrinking by 5 brings left and right of the 10 wide box together at 5, which is still a box;
    // by 6 they would cross, 6 against 4, and nothing is left.
    const Case cases[] = {
        {CBox(0, 0, 10, 20), 5, CBox(-5, -5, 15, 25)},
        {CBox(0, 0, 10, 20), -5, CBox(5, 5, 5, 15)},
        {CBox(0, 0, 10, 20), -6, CBox()},
        {CBox(kMin + 5, 0, kMax - 5, 10), 10, CBox(kMin, -10, kMax, 20)},
        {CBox(0, 0, 10, 10), kMax, CBox(-kMax, -kMax, kMax, kMax)},
        {CBox(kMin, kMin, kMax, kMax), kMax, CBox(kMin, kMin, kMax, kMax)},
        {CBox(kMin, kMin, kMax, kMax), kMin, CBox()},
        {CBox(0, 0, 10, 10), kMin, CBox()},
        {CBox(), 10, CBox()},
    };
    for (const Case& c : cases) {
        CBox box = c.box;
        box.Grow(c.by);
        EXPECT_EQ(box, c.grown) << c.box.Left() << " by " << c.by;
        EXPECT_EQ(box.IsEmpty(), c.grown == CBox()) << c.box.Left() << " by " << c.by;
    }
}

TEST(BoxCoversTest, EmptyBoxesCoverAndMeetNothing) {
    const CBox box(0, 0, 10, 10);
    const CBox empty;
    struct Case {
        CBox a, b;
        int covers;
    };
    const Case cases[] = {
        {box, empty, 0}, {empty, box, 0}, {empty, empty, 0},
        {box, CBox(0, 0, 10, 10), 2}, {box, CBox(10, 10, 20, 20), 1}, {box, CBox(11, 0, 20, 10), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Covers(c.b), c.covers) << c.b.Left() << "," << c.b.Bottom();
        EXPECT_EQ((c.a & c.b).IsEmpty(), c.covers == 0) << c.b.Left() << "," << c.b.Bottom();
    }
    EXPECT_FALSE(empty.Contains(CPoint()));
    // Including an empty box must leave the other box exactly as it was.
    CBox grown = box;
    grown.Include(empty);
    EXPECT_EQ(grown, box);
}
