// How an outline keeps its parts: the first segment inside the shape and the
// rest on the heap, the cutouts in a list made on first use, and the started
// flag beside them. Copies, moves, equality and the edits must see one
// outline whichever way it is held.
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "figura/shape.h"
#include "testing/shapes.h"

namespace {

using host::testing::Rectangle;

// A run of `count` segments from (0,0), every other one an arc.
CShape SegmentRun(int count) {
    CShape shape;
    shape.Start(CPoint(0, 0));
    for (int i = 1; i <= count; ++i)
        shape.InsertSegmentAfterEnd(CPoint(100 * i, (i % 2) * 50), CAngle(i % 2 ? 90000 : 0), i % 3 != 0);
    return shape;
}

std::vector<CPoint> Ends(const CShape& shape) {
    std::vector<CPoint> ends;
    for (const CSegment& s : shape.Segments()) ends.push_back(s.GetEnd());
    return ends;
}

class ShapeSegmentCountTest : public ::testing::TestWithParam<int> {};

// One segment fits in the shape, more move to the heap: every count keeps its
// segments, each starting where the one before ends, through copies and moves.
TEST_P(ShapeSegmentCountTest, SegmentsSurviveCopiesAndMoves) {
    const int count = GetParam();
    const CShape shape = SegmentRun(count);
    ASSERT_EQ(shape.GetCount(), count);
    ASSERT_EQ(shape.Segments().size(), static_cast<std::size_t>(count));
    CPoint at(0, 0);
    for (int i = 0; i < count; ++i) {
        const CSegment& s = shape.GetSegment(i);
        EXPECT_EQ(s.GetStart(), at);
        EXPECT_EQ(s.GetEnd(), CPoint(100 * (i + 1), ((i + 1) % 2) * 50));
        EXPECT_EQ(s.GetSweep().ThouDegrees(), (i + 1) % 2 ? 90000 : 0);
        EXPECT_EQ(s.GetDirection(), (i + 1) % 3 != 0);
        at = s.GetEnd();
    }
    EXPECT_EQ(shape.GetEnd(), at);

    CShape copy = shape;
    EXPECT_EQ(copy, shape);
    copy.Shift(CPoint(1, 0));  // the copy's segments are its own
    EXPECT_NE(copy, shape);
    EXPECT_EQ(Ends(shape), Ends(SegmentRun(count)));

    CShape source = shape;
    CShape moved = std::move(source);
    EXPECT_EQ(moved, shape);
    CShape assigned = SegmentRun(count + 3);
    assigned = std::move(moved);
    EXPECT_EQ(assigned, shape);
    CShape copiedOver = SegmentRun(count == 0 ? 4 : 0);  // a copy over more and over fewer
    copiedOver = shape;
    EXPECT_EQ(copiedOver, shape);
}

INSTANTIATE_TEST_SUITE_P(Counts, ShapeSegmentCountTest, ::testing::Values(0, 1, 2, 3, 17));

// The edits that move segments about, on an outline held inside the shape
// and on one that has grown out of it.
TEST(ShapeSegmentEditTest, EditsWorkInsideAndOutsideTheShape) {
    CShape one;
    one.Start(CPoint(0, 0));
    one.InsertSegmentAfterEnd(CPoint(100, 0));
    one.InsertPoint(0, CPoint(40, 0));  // grows to the heap while the split segment is read
    ASSERT_EQ(one.GetCount(), 2);
    EXPECT_EQ(Ends(one), (std::vector<CPoint>{CPoint(40, 0), CPoint(100, 0)}));
    one.Tidy(false);  // the two straight halves join again
    ASSERT_EQ(one.GetCount(), 1);
    EXPECT_EQ(one.GetSegment(0).GetStart(), CPoint(0, 0));
    EXPECT_EQ(one.GetSegment(0).GetEnd(), CPoint(100, 0));

    CShape run = SegmentRun(5);
    run.Reverse();
    EXPECT_EQ(run.GetStart(), CPoint(500, 50));
    EXPECT_EQ(run.GetEnd(), CPoint(0, 0));
    run.Reverse();
    EXPECT_EQ(run, SegmentRun(5));
    run.RemoveSegmentsFrom(1);
    EXPECT_EQ(run, SegmentRun(1));
    run.RemoveSegmentsFrom(0);
    EXPECT_TRUE(run.IsEmpty());
    EXPECT_TRUE(run.IsStarted());
    EXPECT_EQ(run.GetEnd(), CPoint(0, 0));

    EXPECT_THROW(run.GetSegment(0), std::out_of_range);
    EXPECT_THROW(SegmentRun(3).GetSegment(3), std::out_of_range);
    EXPECT_THROW(SegmentRun(3).GetSegment(-1), std::out_of_range);
}

// Started is a state of its own: a shape started at a point differs from one
// never started, even at (0,0), and the state goes with copies and moves.
TEST(ShapeStartedTest, StartedIsKeptAndCompared) {
    CShape never;
    CShape started;
    started.Start(CPoint(0, 0));
    EXPECT_FALSE(never.IsStarted());
    EXPECT_TRUE(started.IsStarted());
    EXPECT_TRUE(started.IsEmpty());
    EXPECT_NE(never, started);
    EXPECT_EQ(started.Box(), CBox(0, 0, 0, 0));
    EXPECT_TRUE(never.Box().IsEmpty());
    EXPECT_EQ(started.Polygon(1.0), std::vector<CPoint>{CPoint(0, 0)});
    EXPECT_TRUE(never.Polygon(1.0).empty());

    CShape copy = started;
    EXPECT_TRUE(copy.IsStarted());
    CShape moved = std::move(copy);
    EXPECT_TRUE(moved.IsStarted());
    moved = never;
    EXPECT_FALSE(moved.IsStarted());

    // The flag shares its word with the cutouts: neither disturbs the other.
    CShape holed = Rectangle(0, 0, 100, 100);
    holed.AddCutout(Rectangle(10, 10, 20, 20));
    EXPECT_TRUE(holed.IsStarted());
    holed.Start(CPoint(5, 5));
    EXPECT_EQ(holed.GetCutoutCount(), 1);
    EXPECT_EQ(holed.Cutouts()[0], Rectangle(10, 10, 20, 20));
    holed.Clear();
    EXPECT_FALSE(holed.IsStarted());
    EXPECT_EQ(holed.GetCutoutCount(), 0);
    EXPECT_EQ(holed, CShape());

    // A cutout added to a shape never started leaves it unstarted.
    CShape bare;
    bare.AddCutout(Rectangle(1, 1, 2, 2));
    EXPECT_FALSE(bare.IsStarted());
    bare.InsertSegmentAfterEnd(CPoint(7, 7));  // the first segment starts the shape at its end
    EXPECT_TRUE(bare.IsStarted());
    EXPECT_EQ(bare.GetStart(), CPoint(7, 7));
    EXPECT_EQ(bare.GetCutoutCount(), 1);
}

// Copies of the cutouts are deep, moves take them, and a shape whose list was
// made but is empty equals one that never had a list.
TEST(ShapeCutoutsTest, CopiesAreDeepMovesTakeAndAnEmptyListCountsAsNone) {
    CShape holed = Rectangle(0, 0, 100, 100);
    holed.AddCutout(Rectangle(10, 10, 20, 20));
    holed.AddCutout(Rectangle(30, 30, 40, 40));

    CShape copy = holed;
    ASSERT_EQ(copy, holed);
    copy.Cutouts()[1].Shift(CPoint(1, 1));
    EXPECT_NE(copy, holed);
    EXPECT_EQ(holed.Cutouts()[1], Rectangle(30, 30, 40, 40));

    CShape plain = Rectangle(0, 0, 100, 100);
    EXPECT_NE(plain, holed);
    EXPECT_NE(holed, plain);
    plain = holed;
    EXPECT_EQ(plain, holed);

    CShape source = holed;
    CShape taken = std::move(source);
    EXPECT_EQ(taken, holed);
    EXPECT_EQ(source.GetCutoutCount(), 0);
    int pos = 0;
    EXPECT_EQ(source.FirstCutout(pos), nullptr);

    CShape made = Rectangle(0, 0, 100, 100);
    EXPECT_TRUE(made.Cutouts().empty());  // makes the list
    EXPECT_EQ(made, Rectangle(0, 0, 100, 100));
    EXPECT_EQ(Rectangle(0, 0, 100, 100), made);
    made.Cutouts().push_back(Rectangle(1, 1, 2, 2));
    made.Cutouts().clear();
    EXPECT_EQ(made, Rectangle(0, 0, 100, 100));
    CShape copyOfMade = made;
    EXPECT_EQ(copyOfMade, made);

    // The walk and the const list see the same cutouts, in order.
    const CShape& view = holed;
    std::vector<CShape> walked;
    for (const CShape* c = view.FirstCutout(pos); c; c = view.NextCutout(pos)) walked.push_back(*c);
    EXPECT_EQ(walked, view.Cutouts());
    ASSERT_EQ(walked.size(), 2u);
    EXPECT_EQ(walked[0], Rectangle(10, 10, 20, 20));
    const CShape none = Rectangle(0, 0, 1, 1);
    EXPECT_TRUE(none.Cutouts().empty());
    EXPECT_EQ(none.FirstCutout(pos), nullptr);
    pos = 5;
    EXPECT_EQ(none.NextCutout(pos), nullptr);
}

// A shape set from one of its own cutouts: the cutout is read before the old
// list goes (the sanitizer build sees a read of a freed cutout).
TEST(ShapeCutoutsTest, AShapeCanTakeOneOfItsOwnCutouts) {
    CShape outer = Rectangle(0, 0, 100, 100);
    CShape inner = Rectangle(10, 10, 50, 50);
    inner.AddCutout(Rectangle(20, 20, 30, 30));
    outer.AddCutout(inner);
    outer.AddCutout(Rectangle(60, 60, 70, 70));

    CShape copied = outer;
    copied = copied.Cutouts()[0];
    EXPECT_EQ(copied, inner);

    CShape moved = outer;
    moved = std::move(moved.Cutouts()[0]);
    EXPECT_EQ(moved, inner);

    CShape self = outer;
    const CShape& same = self;
    self = same;
    EXPECT_EQ(self, outer);
}

// The transforms reach the cutouts without making a list for a shape that
// has none.
TEST(ShapeCutoutsTest, TransformsAndTidyReachTheCutouts) {
    CShape holed = Rectangle(0, 0, 100, 100);
    CShape hole;
    hole.Start(CPoint(10, 10));
    hole.InsertSegmentAfterEnd(CPoint(15, 10));
    hole.InsertSegmentAfterEnd(CPoint(20, 10));  // runs on: Tidy joins it
    hole.InsertSegmentAfterEnd(CPoint(20, 20));
    hole.Close();
    holed.AddCutout(hole);
    holed.Tidy(false);
    EXPECT_EQ(holed.Cutouts()[0].GetCount(), 3);
    holed.Mirror(0);
    EXPECT_EQ(holed.Cutouts()[0].GetStart(), CPoint(-10, 10));
    holed.Rotate(CAngle(180000), CPoint(0, 0));
    EXPECT_EQ(holed.Cutouts()[0].GetStart(), CPoint(10, -10));

    CShape plain = Rectangle(0, 0, 10, 10);
    plain.Shift(CPoint(5, 5));
    plain.Rotate(CAngle(90000), CPoint(0, 0));
    plain.Mirror(0);
    plain.Tidy(true);
    EXPECT_EQ(plain.GetCutoutCount(), 0);
    EXPECT_EQ(plain.Box(), CBox(5, 5, 15, 15));
}

}  // namespace
