/*
 * Checks, mostly through tables of cases, how single fields of a transfer file turn into design
 * values and back: numbers, lengths, angles, kind words, pad codes and layer tokens. Lengths take
 * two steps, since the units text first becomes a scale and the scale then converts each integer.
 * Text without digits reads as the integer 0, while a number outside its permitted range throws
 * CFileException. Where a writer exists, some tests feed its output to the reader, so the two
 * sides must be changed together.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "afx/file.h"
#include "field_rules.h"
#include "layer_tokens.h"
#include "pad_codes.h"

namespace vlmport {
namespace {

// Reading stops at the first character that cannot continue the number, so "12abc" gives 12 and
// "3.9" gives 3. A lone sign or an empty token gives 0 and does not throw.
TEST(FieldRulesTest, IntegersAreLeadingDecimalNumbers) {
    struct Case {
        const char* token;
        int value;
    };
    // The lowest int is spelled -2147483647 - 1 because the literal 2147483648 does not fit an int
    // before the minus is applied.
    const Case cases[] = {
        {"12", 12}, {"-7", -7}, {"+5", 5}, {"12abc", 12}, {"abc", 0}, {"-", 0}, {"", 0},
        {"007", 7}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"3.9", 3},
        // Nine digits and ten, and leading zeros that make a short number long.
        {"999999999", 999999999}, {"-999999999x", -999999999}, {"1000000000", 1000000000},
        {"00000000000000000012", 12}, {"-0000000002147483648", -2147483647 - 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseFileInt(c.token), c.value) << c.token;
}

TEST(FieldRulesTest, IntegersBeyondThirtyTwoBitsAreRejected) {
    // The first two are one step past either end of the range. In the last, the value is too
    // large, not the token too long: leading zeros alone are accepted above.
    for (const char* token : {"2147483648", "-2147483649", "99999999999999999999999", "-00000000009999999999"})
        EXPECT_THROW(ParseFileInt(token), CFileException) << token;
}

TEST(FieldRulesTest, LengthsScaleByTheUnitsAndRoundHalvesAwayFromZero) {
    struct Case {
        const char* units;
        int value;
        int designUnits;
    };
    // The scale is the unit in metres divided by 1e-7. For 0.0000254 it is 254, so 10 becomes
    // 2540; for 5e-8 it is 0.5, so -5 gives -2.5 and rounds to -3.
    const Case cases[] = {
        {"0.0000254", 10, 2540},    // thou
        {"0.00005292", 1, 529},     // 529.2
        {"0.00005292", -1, -529},
        {"0.00005292", 5, 2646},    // 2646.0
        {"0.00000010", 123456, 123456},
        {"1e-7", -3, -3},
        {"5e-8", -5, -3},           // -2.5
        {"5e-8", 5, 3},             // 2.5
        {"5e-8", 3, 2},             // 1.5
        {"+0.0000254", 1, 254},
    };
    for (const Case& c : cases) {
        const double scale = ScaleFromUnits(ParseUnitsValue(c.units));
        EXPECT_EQ(ScaleLength(c.value, scale), c.designUnits) << c.units << " x " << c.value;
    }
}

TEST(FieldRulesTest, UnitsThatGiveNoScaleAreRejected) {
    // A scale must come from a positive, finite number. 1e-400 is too small for a double and ends
    // up as zero. Both calls sit inside the check, so it does not matter which of them throws.
    for (const char* units : {"abc", "", "0", "-1e-7", "inf", "nan", "1e-400"})
        EXPECT_THROW(ScaleFromUnits(ParseUnitsValue(units)), CFileException) << units;
}

TEST(FieldRulesTest, LengthsBeyondThirtyTwoBitDesignUnitsAreRejected) {
    const double thou = ScaleFromUnits(0.0000254);
    // The largest length that fits: 8454660 times 254 is 2147483640, and one more gives
    // 2147483894, past the limit of 2147483647.
    EXPECT_EQ(ScaleLength(8454660, thou), 2147483640);
    EXPECT_THROW(ScaleLength(8454661, thou), CFileException);
    EXPECT_THROW(ScaleLength(-8454661, thou), CFileException);
}

// The file holds whole degrees turning the opposite way from the design's thousandths of a degree,
// so 90 becomes -90000.
TEST(FieldRulesTest, RotationsInvertTheSign) {
    EXPECT_EQ(RotationFromFile(90).ThouDegrees(), -90000);
    EXPECT_EQ(RotationFromFile(-90).ThouDegrees(), 90000);
    EXPECT_EQ(RotationFromFile(0).ThouDegrees(), 0);
    // 2147484 times 1000 is already past the int range, before any sum of rotations.
    EXPECT_THROW(RotationFromFile(2147484), CFileException);
    EXPECT_THROW(RotationFromFile(-2147484), CFileException);
    // Rotations are bounded so that four of them, or three and the pad's
    // quarter turn, still add up within an int.
    EXPECT_THROW(RotationFromFile(2147483), CFileException);
    EXPECT_THROW(RotationFromFile(-536871), CFileException);
    // The outermost accepted values: four times 536870000 is 2147480000, which still fits, while
    // 536871 would give 2147484000.
    for (int value : {536870, -536870}) {
        // Held in 64 bits so that the products in the checks cannot overflow themselves.
        const std::int64_t thou = RotationFromFile(value).ThouDegrees();
        EXPECT_LE(std::abs(4 * thou), std::int64_t{std::numeric_limits<int>::max()}) << value;
        EXPECT_LE(std::abs(3 * thou) + 90000, std::int64_t{std::numeric_limits<int>::max()}) << value;
    }

    EXPECT_EQ(RotationToFile(CAngle(90000)), -90);
    EXPECT_EQ(RotationToFile(CAngle(90999)), -90);  // the fraction is dropped toward zero
    // The fraction is dropped on the negative side as well: -45.5 degrees becomes 45 after the
    // sign change, not 46.
    EXPECT_EQ(RotationToFile(CAngle(-45500)), 45);
    EXPECT_EQ(RotationToFile(CAngle(-500)), 0);
}

TEST(FieldRulesTest, ArcSweepsCarryTheDirectionInTheSign) {
    struct Case {
        int value;
        bool translated;
        int sweep;
        bool direction;
    };
    // Translation first folds a sweep above 180 to the other way round and then snaps it to 45
    // degrees. So 181 becomes 179 with the direction inverted, then 180. The halfway point is
    // 22.5: 22 snaps to 0 but keeps its direction, and 23 goes to 45.
    const Case cases[] = {
        {0, false, 0, false},
        {90, false, 90000, true},
        {-90, false, 90000, false},
        {270, false, 270000, true},
        {-100, false, 100000, false},
        {360, false, 360000, true},
        {-90, true, 90000, false},
        {270, true, 90000, false},   // folded: 360 - 270, direction inverted
        {-270, true, 90000, true},
        {100, true, 90000, true},    // snapped to 45 degrees
        {-100, true, 90000, false},
        {181, true, 180000, false},
        {23, true, 45000, true},
        {22, true, 0, true},
    };
    for (const Case& c : cases) {
        const ArcSweep arc = ArcSweepFromFile(c.value, c.translated);
        EXPECT_EQ(arc.sweep.ThouDegrees(), c.sweep) << c.value << (c.translated ? " translated" : " plain");
        EXPECT_EQ(arc.direction, c.direction) << c.value << (c.translated ? " translated" : " plain");
    }
    // A full turn is the limit in both modes. Larger sweeps are refused, not reduced by whole
    // turns, even where translation would fold them.
    EXPECT_THROW(ArcSweepFromFile(361, false), CFileException);
    EXPECT_THROW(ArcSweepFromFile(-720, true), CFileException);
}

TEST(FieldRulesTest, SweepsAreWrittenInWholeDegreesSignedByDirection) {
    EXPECT_EQ(ArcSweepToFile(CAngle(90000), true), 90);
    EXPECT_EQ(ArcSweepToFile(CAngle(90000), false), -90);
    // Sweeps round to the nearest degree, unlike rotations, which drop the fraction.
    EXPECT_EQ(ArcSweepToFile(CAngle(89600), true), 90);
    EXPECT_EQ(ArcSweepToFile(CAngle(0), false), 0);
    for (int degrees : {-360, -45, 0, 1, 90, 270, 360}) {
        // Zero has no sign to carry a direction. It counts as false here, which is also what the
        // reader gives for 0.
        const bool direction = degrees > 0;
        const ArcSweep arc = ArcSweepFromFile(ArcSweepToFile(CAngle(degrees < 0 ? -degrees * 1000 : degrees * 1000), direction), false);
        EXPECT_EQ(arc.sweep.ThouDegrees(), (degrees < 0 ? -degrees : degrees) * 1000) << degrees;
    }
}

TEST(FieldRulesTest, KindWordsCountThreeCharactersInAnyCase) {
    struct Case {
        const char* line;
        TransferKind kind;
    };
    // Only the first three characters count, so "pcbx" is still Pcb. A leading space is one of the
    // three, so " pcb" is unknown.
    const Case cases[] = {
        {"pcb", TransferKind::Pcb}, {"PCB", TransferKind::Pcb}, {"Sch", TransferKind::Sch},
        {"pic", TransferKind::Pic}, {"SIC", TransferKind::Sic}, {"idx", TransferKind::Idx},
        {"pcbx", TransferKind::Pcb}, {" pcb", TransferKind::Unknown}, {"pc", TransferKind::Unknown},
        {"", TransferKind::Unknown}, {"txt", TransferKind::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(KindFromLine(c.line), c.kind) << '"' << c.line << '"';
}

TEST(PadCodesTest, ReaderCodesGiveHostShapesAndTheDrilledMark) {
    struct Case {
        int code;
        int shape;
        bool drilled;
    };
    // Codes 0 to 4 are shapes without a hole, and adding 6 marks the same shape as drilled: 2 and
    // 8 both give shape 3. Codes 2 and 3 cross over to shapes 3 and 2. A code outside the table
    // falls back to shape 0, and counts as drilled when it is above 5.
    const Case cases[] = {
        {0, 0, false}, {1, 1, false}, {2, 3, false}, {3, 2, false}, {4, 4, false}, {5, 0, false},
        {6, 0, true},  {7, 1, true},  {8, 3, true},  {9, 2, true},  {10, 4, true}, {11, 0, true},
        {15, 5, true}, {21, 5, true}, {-1, 0, false}, {99, 0, true},
    };
    for (const Case& c : cases) {
        const PadShapeFromCode result = PadShapeForCode(c.code);
        EXPECT_EQ(result.shape, c.shape) << "code " << c.code;
        EXPECT_EQ(result.drilled, c.drilled) << "code " << c.code;
    }
}

TEST(PadCodesTest, WriterCodesAndSecondSizes) {
    struct Case {
        int shape;
        int drill;
        bool hasSecondDimension;
        // Expected in the order code, size, second size, drill.
        PadStyleFields fields;
    };
    // size 100, length 300
    const Case cases[] = {
        {0, 0, false, {0, 100, 100, 0}},
        {0, 40, false, {6, 100, 100, 40}},
        {1, 0, false, {1, 100, 100, 0}},
        {2, 0, true, {3, 100, 300, 0}},
        {2, 0, false, {3, 100, 0, 0}},
        {3, 40, true, {8, 100, 300, 40}},
        {13, 0, true, {2, 100, 300, 0}},
        {4, 0, true, {4, 100, 300, 0}},
        {14, 40, true, {10, 100, 300, 40}},
        {5, 0, false, {15, 100, 100, 0}},
        {5, 40, false, {21, 100, 100, 40}},
        {9, 0, true, {0, 100, 100, 0}},
        {24, 40, false, {6, 100, 100, 40}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PadStyleToFile(c.shape, 100, 300, c.drill, c.hasSecondDimension), c.fields) << "shape " << c.shape;
}

TEST(PadCodesTest, WrittenShapesReadBack) {
    for (int shape : {0, 1, 2, 3, 4, 5})
        for (int drill : {0, 50}) {
            // The writer must undo the reader's crossing of 2 and 3: shape 2 with a drill is
            // written as code 9, which reads back as shape 2, drilled.
            const PadStyleFields fields = PadStyleToFile(shape, 100, 200, drill, true);
            const PadShapeFromCode back = PadShapeForCode(fields.code);
            EXPECT_EQ(back.shape, shape) << "shape " << shape << " drill " << drill;
            // Code 15 counts as drilled, but its drill field holds the style's 0.
            EXPECT_EQ(back.drilled ? fields.drill : 0, drill) << "shape " << shape << " drill " << drill;
        }
}

TEST(LayerTokensTest, DesignFileTokensNameTheirLayers) {
    struct Case {
        const char* token;
        LayerTokenRules rules;
        LayerTokenTarget target;
    };
    const LayerTokenRules plain{};
    const LayerTokenRules dos{.dos = true};
    const LayerTokenRules finished{.bottomNumber = 14};
    // The same token can name different layers under different rules: 9 is an inner layer, but the
    // bottom documentation under the dos rules, where 15 becomes an inner one. Token 14 is the
    // bottom copper only when bottomNumber says so. The number is compared too, so "A" and "16"
    // both mean all layers yet differ in it.
    const Case cases[] = {
        {"0", plain, {LayerRole::TopDocumentation, 0}},
        {"1", plain, {LayerRole::TopCopper, 1}},
        {"A", plain, {LayerRole::AllLayers, 0}},
        {"16", plain, {LayerRole::AllLayers, 16}},
        {"15", plain, {LayerRole::BottomDocumentation, 15}},
        {"9", plain, {LayerRole::Inner, 9}},
        {"9", dos, {LayerRole::BottomDocumentation, 9}},
        {"15", dos, {LayerRole::Inner, 15}},
        {"14", plain, {LayerRole::Inner, 14}},
        {"14", finished, {LayerRole::BottomCopper, 14}},
        {"3", finished, {LayerRole::Inner, 3}},
    };
    for (const Case& c : cases) EXPECT_EQ(LayerTargetForToken(c.token, c.rules), c.target) << c.token;
}

TEST(LayerTokensTest, RouterResultsNumberElectricalLayers) {
    // Under these rules 0 has a documentation role of its own, and 3 is looked up by electrical
    // number instead of being taken as an inner layer.
    const LayerTokenRules router{.routerResults = true};
    EXPECT_EQ(LayerTargetForToken("0", router), (LayerTokenTarget{LayerRole::RouterDocumentation, 0}));
    EXPECT_EQ(LayerTargetForToken("3", router), (LayerTokenTarget{LayerRole::ElectricalByNumber, 3}));
}

TEST(LayerTokensTest, NegativeLayerNumbersAreRejected) {
    EXPECT_THROW(LayerTargetForToken("-2", {}), CFileException);
    EXPECT_THROW(LayerTargetForToken("-2", {.routerResults = true}), CFileException);
}

}  // namespace
}  // namespace vlmport
