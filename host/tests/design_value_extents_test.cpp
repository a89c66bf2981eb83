// The box a value position's text takes: what its owner shows there,
// measured with the estimate free texts use.
#include <gtest/gtest.h>

#include "testing/design_builder.h"

namespace {

using host::testing::DesignBuilder;

// The enumerator values index the owners array in the test body, so their order has to match part,
// instance, pad, freePad there.
enum class Owner { Component, SymbolInstance, Pad, FreePad };

// One row names an owner, the kind of value asked of it and how long the text it shows should be.
// The expected box follows from that length alone, so a row carries no coordinates.
struct ShownCase {
    const char* name;
    Owner owner;
    int kind;
    // Has to agree with the strings set in the test body: "R12" and "4k7" give 3, "GATE" gives 4,
    // the number 1234 gives 4 and "FP" gives 2.
    int characters;  // of the text shown; 0: nothing shown
};

class ValueExtentsTest : public ::testing::TestWithParam<ShownCase> {};

constexpr int kHeight = 100;
// The anchor lies away from the origin and from the part, which is placed at 50000, 50000, so a
// box measured from either of those would not match.
const CPoint kAt(1000, 2000);

TEST_P(ValueExtentsTest, BoxSpansTheOwnersText) {
    const ShownCase& c = GetParam();
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    b.RowSymbol("SMD", 2, 10000, d.FindLayer("Top Pads"));
    b.Part("RES", "SMD");
    CComponentInstance* part = b.Place("R12", "RES", CPoint(50000, 50000));
    ASSERT_NE(part, nullptr);
    part->SetValueText("4k7");
    CSymbolInstance* instance = part->GetSymbolInstance(0);
    CPadInstance* pad = instance->FindPad(2);
    pad->SetPinNum("A12");
    pad->SetPinName("GATE");
    CFreePad* freePad = d.AddPad(b.m_pPadStyle, CPoint(), b.AllLayers());
    freePad->SetNumber(1234);
    freePad->SetName("FP");

    // Same order as Owner. All four belong to the one design, and each has its own text set above.
    CDesignItem* owners[] = {part, instance, pad, freePad};
    CValuePosition* value = owners[static_cast<int>(c.owner)]->FindValuePosition(c.kind, true);
    value->SetStyle(d.AddTextStyle("Ref", kHeight, 10));
    value->SetPosition(kAt);

    const CBox box = value->GetExtents();
    // A value with nothing to show is checked as empty, not as a box of zero width at the anchor.
    if (c.characters == 0) {
        EXPECT_TRUE(box.IsEmpty());
        return;
    }
    // A character counts as wide as the text is high. For "4k7" at height 100 the box runs from
    // 1000, 2000 to 1300, 2100.
    EXPECT_EQ(box, CBox(kAt, kAt + CPoint(kHeight * c.characters, kHeight)));
}

// The last two rows ask an owner for a kind it shows nothing for. The name field becomes the
// test's name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Owners, ValueExtentsTest,
    ::testing::Values(ShownCase{"ComponentName", Owner::Component, ValueName, 3},
                      ShownCase{"ComponentValue", Owner::Component, ValueValue, 3},
                      ShownCase{"SymbolInstanceName", Owner::SymbolInstance, ValueName, 3},
                      ShownCase{"SymbolInstanceValue", Owner::SymbolInstance, ValueValue, 3},
                      ShownCase{"PadPinNumber", Owner::Pad, ValuePinNumber, 3},
                      ShownCase{"PadPinName", Owner::Pad, ValuePinName, 4},
                      ShownCase{"FreePadNumber", Owner::FreePad, ValuePinNumber, 4},
                      ShownCase{"FreePadName", Owner::FreePad, ValueName, 2},
                      ShownCase{"PadHasNoValue", Owner::Pad, ValueValue, 0},
                      ShownCase{"AttributesUnknown", Owner::Component, ValueAttributes, 0}),
    [](const ::testing::TestParamInfo<ShownCase>& info) { return info.param.name; });

// Turned and mirrored, the value text takes the box a free text of the same
// string, style and placement takes.
TEST(ValueTextBoxTest, TurnedAndMirroredAsAFreeText) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    b.RowSymbol("SMD", 2, 10000, d.FindLayer("Top Pads"));
    b.Part("CAP", "SMD");
    CComponentInstance* part = b.Place("C7", "CAP", CPoint(50000, 50000));
    ASSERT_NE(part, nullptr);
    CTextStyle* style = d.AddTextStyle("Ref", kHeight, 10);
    CValuePosition* value = part->FindValuePosition(ValueName, true);
    value->SetStyle(style);
    value->SetPosition(kAt);
    value->SetRotation(CAngle(90000));
    value->SetMirror(true);

    // The string must equal the part's name, as that is what the value position shows for
    // ValueName.
    CFreeText text("C7", kAt, style);
    text.SetRotation(CAngle(90000));
    text.SetMirror(true);
    // This comparison alone would also pass if both were wrong in the same way, so the fixed box
    // after it pins the result. "C7" is 200 long and 100 high, which turned and mirrored covers x
    // from 900 to 1000 and y from 1800 to 2000.
    EXPECT_EQ(value->GetExtents(), text.GetExtents());
    // Mirrored, the string runs back from the anchor; turned a quarter, that is
    // down, with its height to the left.
    EXPECT_EQ(value->GetExtents(), CBox(CPoint(kAt.x - kHeight, kAt.y - 2 * kHeight), CPoint(kAt.x, kAt.y)));
}

TEST(ValueTextBoxTest, HiddenTextTakesNoRoom) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    b.RowSymbol("SMD", 2, 10000, d.FindLayer("Top Pads"));
    b.Part("CAP", "SMD");
    CComponentInstance* part = b.Place("C7", "CAP", CPoint(50000, 50000));
    ASSERT_NE(part, nullptr);
    CValuePosition* value = part->FindValuePosition(ValueName, true);
    value->SetStyle(d.AddTextStyle("Ref", kHeight, 10));
    // Without this check the last one could pass for a text that had no box to begin with.
    ASSERT_FALSE(value->GetExtents().IsEmpty());
    value->SetDisplayed(false);
    EXPECT_TRUE(value->GetExtents().IsEmpty());
}

}  // namespace
