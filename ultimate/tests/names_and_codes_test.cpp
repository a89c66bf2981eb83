// Successor names and the pad-code table with its shape rule.
#include <gtest/gtest.h>

#include "import/import_ulti.h"
#include "import/next_name.h"
#include "import/pad_codes.h"
#include "ulti_support.h"

namespace ultimate::testing {
namespace {

// The last letter or digit is raised, and a carry moves left. In R1.9 it crosses the dot to give
// R2.0, while in a9 the letter stops it and a digit is put in. A minus before the number is a
// sign, so U-3 counts up to U-2. A name without letters or digits gets an A added.
TEST(NextNameTest, Successors) {
    struct Case {
        const char* name;
        const char* next;
    } cases[] = {
        {"1", "2"},   {"R9", "R10"}, {"Z", "AA"},   {"az", "ba"},   {"zz", "aaa"}, {"R1.9", "R2.0"},
        {"", "A"},    {"--", "--A"}, {"U-3", "U-2"}, {"U-1", "U0"}, {"C99_", "C100_"}, {"a9", "a10"},
    };
    for (const Case& c : cases) {
        CString name(c.name);
        NextName(name);
        EXPECT_EQ(name, c.next) << c.name;
    }
}

TEST(PadCodeTest, NamesAndLookups) {
    // 250 is named V and 10, that is 250 less 240, while 239 still goes by its plain number.
    EXPECT_EQ(FormatString(PadCodeNameFormat(250), PadCodeNameNumber(250)), "V10");
    EXPECT_EQ(FormatString(PadCodeNameFormat(239), PadCodeNameNumber(239)), "239");
    struct Case {
        int code;
        bool found;
        int e1, e2, width, radius, drill;
    } cases[] = {
        {0, true, 24, 24, 48, 24, 28},   {14, true, 283, 71, 71, 35, 0}, {203, true, 142, 142, 284, 142, 283},
        {255, true, 24, 24, 48, 24, 28}, {120, false, 24, 24, 48, 24, 28}, {-5, false, 24, 24, 48, 24, 28},
        {99999, false, 24, 24, 48, 24, 28},
    };
    // A miss still fills all five outputs, with the sizes of code 0, whether the code is unused
    // (120), negative or far past the table.
    for (const Case& c : cases) {
        int e1, e2, w, r, d;
        EXPECT_EQ(LookupPadCode(c.code, e1, e2, w, r, d), c.found) << c.code;
        EXPECT_EQ(e1, CDesign::ThouToDsu(c.e1));
        EXPECT_EQ(e2, CDesign::ThouToDsu(c.e2));
        EXPECT_EQ(w, CDesign::ThouToDsu(c.width));
        EXPECT_EQ(r, CDesign::ThouToDsu(c.radius));
        EXPECT_EQ(d, CDesign::ThouToDsu(c.drill));
    }
}

TEST(PadCodeTest, ShapesFromSizes) {
    CPcbDesign design;
    CImportUlti worker;
    worker.SetDesign(&design);
    struct Case {
        int code;
        int e1, e2, width, radius, drill;
        int shape, size, length;
    } cases[] = {
        {0, 24, 24, 48, 24, 28, PadRound, 48, 0},     // round 48 thou with a 28 thou drill
        {14, 283, 71, 71, 35, 0, PadFinger, 71, 354},  // finger 71 wide, 354 long
        {16, 35, 35, 28, 14, 0, PadFinger, 28, 70},
        {7, 30, 30, 40, 0, 0, PadRectangle, 40, 60},   // end radius 0: rectangle
        {8, 30, 30, 40, 10, 0, PadRectangle, 40, 60},  // 2 x radius far from the width
    };
    // The length is the sum of both ends, 283 + 71 = 354 for code 14. When that sum equals the
    // width, as 24 + 24 = 48 for code 0, the pad is round and its length is stored as 0. Twice the
    // radius may miss the width by a thou, 70 against 71, and still give a finger.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto t = [](int thou) { return CDesign::ThouToDsu(thou); };
        CPadStyle* style = worker.PadStyleFromSizes(c.code, t(c.e1), t(c.e2), t(c.width), t(c.radius), t(c.drill));
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->GetName(), FormatString("%d", c.code));
        EXPECT_EQ(style->GetShape(), c.shape);
        EXPECT_EQ(style->GetSize(), t(c.size));
        EXPECT_EQ(style->GetLength(), t(c.length));
        EXPECT_EQ(style->GetDrill(), t(c.drill));
        EXPECT_TRUE(style->GetPlated());
    }
    // A width of 0 gives no style, and code 3 still has none afterwards.
    EXPECT_EQ(worker.PadStyleFromSizes(3, 10, 10, 0, 5, 0), nullptr);
    EXPECT_EQ(worker.PadStyleOfCode(3, false), nullptr);
}

}  // namespace
}  // namespace ultimate::testing
