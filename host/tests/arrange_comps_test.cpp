// CArrangeComps: unplaced parts go in a row beside what is placed.
#include <gtest/gtest.h>

#include "layoutkit/arrange_comps.h"
#include "testing/design_builder.h"

namespace {

using host::testing::DesignBuilder;

TEST(ArrangeCompsTest, UnplacedPartsGoInARowRightOfThePlacedOnes) {
    DesignBuilder board = DesignBuilder::Pcb();
    board.RowSymbol("R2P", 2, 25400);
    board.Part("RES", "R2P");
    board.Place("R1", "RES", CPoint(100000, 50000));
    CDesign& design = board.Design();
    // R2 and R3 are added without a position, unlike R1, so the first call has exactly two parts
    // to place.
    CComponentInstance* r2 = design.AddComponentInstance("R2", "RES", "", "", false, false, false);
    CComponentInstance* r3 = design.AddComponentInstance("R3", "RES", "", "", false, false, false);
    // Taken before the call, so that the last comparison can show R1 unmoved.
    const CBox placed = design.FindComponentInstance("R1")->GetExtents();

    EXPECT_EQ(CArrangeComps::PlaceComponents(&design), 2);
    const CBox box2 = r2->GetExtents(), box3 = r3->GetExtents();
    EXPECT_TRUE(r2->IsPlaced() && r3->IsPlaced());
    // The strict comparisons demand a gap between neighbours, and R3 beyond R2 fixes the order as
    // that of adding.
    EXPECT_GT(box2.Left(), placed.Right());
    EXPECT_GT(box3.Left(), box2.Right());
    EXPECT_EQ(box2.Bottom(), placed.Bottom());
    EXPECT_EQ(design.FindComponentInstance("R1")->GetExtents(), placed) << "placed parts stay";
    // The result counts newly placed parts: with all three placed nothing is left to do, and a
    // null design also gives 0.
    EXPECT_EQ(CArrangeComps::PlaceComponents(&design), 0);
    EXPECT_EQ(CArrangeComps::PlaceComponents(nullptr), 0);
}

}  // namespace
