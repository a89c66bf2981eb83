// Aperture definitions and macros, and the styles made from apertures.
#include <gtest/gtest.h>

#include <string>

#include "design/design.h"
#include "gerber_text.h"
#include "testing/host_fixture.h"

namespace tessellan {
namespace {

using testing::OpenedImporter;

// Checks what the Gerber importer makes of apertures in two ways: the first fixture reads aperture
// blocks from a file and looks at the resulting table, the second inserts apertures by hand and
// asks the importer for track, line and pad styles. Lengths are whole numbers of 0.1 micrometre,
// so 0.04 inch is 10160 and 0.5 mm is 5000. Styles live in the design, which several importers can
// share.
class ApertureTest : public host::testing::HostTest {
protected:
    // Reads the blocks (and the commands up to M02) of a file in the given units.
    OpenedImporter Read(const std::string& units, const std::string& blocks) {
        OpenedImporter file(m_temp, "%FSLAX24Y24*%\n%MO" + units + "*%\nM00*\n" + blocks + "\nM02*\n");
        EXPECT_TRUE(file.opened);
        bool end = false;
        while (file.Next(&end) && !end) {
        }
        // end may still be true from the first loop, but Next runs before it is tested, so reading
        // goes on from M00 into the blocks.
        while (file.Next(&end) && !end) {
        }
        return file;
    }
};

// Going by the rows below, shape 0 is round, 1 square, 2 a rectangle, 3 an oblong, 9 an octagon
// and 24 a hexagon. size is the smaller side and length the larger, or 0 for round and many-sided
// shapes.
struct Expected {
    int number;
    int shape;
    int size;
    int length;
    int angle;  // thousandths of a degree
    int hole;
};

TEST_F(ApertureTest, StandardTemplatesGiveTheHostsPadShapes) {
    const Expected cases[] = {
        {10, 2, 5080, 10160, 90000, 0},  // R 0.040 x 0.020: the height is the smaller side
        {11, 1, 10160, 10160, 0, 0},     // R square
        {12, 9, 23466, 0, 22500, 0},     // P 0.1 x 8: octagon, truncated size
        {13, 0, 12700, 0, 0, 5080},      // C with a hole
        {14, 3, 5080, 10160, 0, 0},      // O taller than wide
        {15, 1, 17960, 17960, 45000, 0}, // P four corners
        {16, 24, 21997, 0, 30000, 0},    // P six corners
    };
    OpenedImporter file = Read("IN",
                               "%ADD10R,0.040X0.020*%\n%ADD11R,0.04X0.04*%\n%ADD12P,0.1X8*%\n%ADD13C,0.05X0.02*%\n"
                               "%ADD14O,0.02X0.04*%\n%ADD15P,0.1X4*%\n%ADD16P,0.1X6*%\n%ADD10C,0.5*%\n");
    for (const Expected& e : cases) {
        CAperture* aperture = file->m_ApertureTable.FindByNumber(e.number);
        ASSERT_NE(aperture, nullptr) << e.number;
        EXPECT_EQ(aperture->m_Shape, e.shape) << e.number;
        EXPECT_EQ(aperture->m_Size, e.size) << e.number;
        EXPECT_EQ(aperture->m_Length, e.length) << e.number;
        EXPECT_EQ(aperture->m_Angle.ThouDegrees(), e.angle) << e.number;
        EXPECT_EQ(aperture->m_Hole, e.hole) << e.number;
    }
    EXPECT_EQ(file->m_ApertureTable.GetCount(), 7);  // the second D10 is ignored
}

TEST_F(ApertureTest, APolygonWithoutCornersIsRefused) {
    OpenedImporter file = Read("IN", "%ADD17P,0.1X0*%\n");
    EXPECT_EQ(file->m_ApertureTable.FindByNumber(17), nullptr);
    EXPECT_TRUE(file->m_bError);
}

// Parameters and arithmetic are worked out in the file's units: V sets $4 to 0.5 x 2 = 1 mm, or
// 10000. OC8 gets 1.08239 x 0.06 = 0.06494 inch across corners, which is 0.06 inch or 15240 across
// flats; its turn of 22.5 degrees adds to the octagon's own 22500.
TEST_F(ApertureTest, MacrosBindToEveryDCodeWithTheirParameters) {
    struct Case {
        const char* units;
        const char* blocks;
        Expected first;
        int second;  // another D code bound to the same macro, 0 for none
    };
    const Case cases[] = {
        {"MM", "%AMCIRCLE*1,1,0.5,0,0*%\n%ADD15CIRCLE*%\n", {15, 0, 5000, 0, 0, 0}, 0},
        {"IN", "%AMCIRCLE*1,1,0.5,0,0*%\n%ADD15CIRCLE*%\n", {15, 0, 127000, 0, 0, 0}, 0},
        {"MM", "%AMBOX*0 a comment*21,1,$1,$2,0,0,$3*%\n%ADD20BOX,1X2X45*%\n%ADD21BOX,1X2X45*%\n",
         {20, 2, 10000, 20000, 45000, 0}, 21},
        {"MM", "%AMV*$4=$1x2*1,1,$4,0,0*%\n%ADD22V,0.5*%\n", {22, 0, 10000, 0, 0, 0}, 0},
        // The octagon macro of a common CAD package: flats of $1 across.
        {"IN", "%AMOC8*\n5,1,8,0,0,1.08239X$1,22.5*\n%\n%ADD11OC8,0.0600*%\n", {11, 9, 15240, 0, 45000, 0}, 0},
    };
    for (const Case& c : cases) {
        OpenedImporter file = Read(c.units, c.blocks);
        for (int number : {c.first.number, c.second}) {
            if (number == 0) continue;
            CAperture* aperture = file->m_ApertureTable.FindByNumber(number);
            ASSERT_NE(aperture, nullptr) << c.blocks << number;
            EXPECT_EQ(aperture->m_Shape, c.first.shape) << c.blocks;
            EXPECT_EQ(aperture->m_Size, c.first.size) << c.blocks;
            EXPECT_EQ(aperture->m_Length, c.first.length) << c.blocks;
            EXPECT_EQ(aperture->m_Angle.ThouDegrees(), c.first.angle) << c.blocks;
        }
        EXPECT_FALSE(file->m_bError) << c.blocks;
    }
}

// One-millimetre circles at x -1 and 1 reach from -1.5 to 1.5, hence a rectangle of 30000 by
// 10000. An undefined macro and a circle without its diameter give no aperture, yet the file does
// not count as failed.
TEST_F(ApertureTest, AMacroItCannotDrawBecomesAPadOfItsSizeWithAReportLine) {
    // Two circles side by side: 3 mm wide, 1 mm high.
    OpenedImporter file = Read("MM", "%AMPAIR*1,1,1,-1,0*1,1,1,1,0*%\n%ADD30PAIR*%\n%ADD31NOSUCH*%\n%AMSHORT*1,1*%\n%ADD32SHORT*%\n");
    CAperture* pair = file->m_ApertureTable.FindByNumber(30);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->m_Shape, 2);
    EXPECT_EQ(pair->m_Size, 10000);
    EXPECT_EQ(pair->m_Length, 30000);
    EXPECT_EQ(file->m_ApertureTable.FindByNumber(31), nullptr);
    EXPECT_EQ(file->m_ApertureTable.FindByNumber(32), nullptr);
    EXPECT_FALSE(file->m_bError);
}

// The nesting is deep enough to strain the stack of a recursive evaluator, though its value is
// just 1. Like the division by zero and the oversized primitive code, it costs only its own
// aperture: m_bError stays false.
TEST_F(ApertureTest, DeepOrBrokenMacroArithmeticIsRefusedCalmly) {
    const std::string deep = std::string(5000, '(') + "1" + std::string(5000, ')');
    OpenedImporter file = Read("MM", "%AMDEEP*1,1," + deep + ",0,0*%\n%ADD40DEEP*%\n%AMDIV*1,1,1/0,0,0*%\n%ADD41DIV*%\n"
                                     "%AMHUGE*5555555555555555,1,2,3*%\n%ADD42HUGE*%\n");
    for (int number : {40, 41, 42}) EXPECT_EQ(file->m_ApertureTable.FindByNumber(number), nullptr) << number;
    EXPECT_FALSE(file->m_bError);
}

TEST_F(ApertureTest, ThousandsOfAperturesAreFoundByNumber) {
    std::string blocks;
    for (int d = 10; d < 5010; ++d) blocks += "%ADD" + std::to_string(d) + "C,0.0" + std::to_string(d % 9 + 1) + "*%\n";
    OpenedImporter file = Read("MM", blocks);
    EXPECT_EQ(file->m_ApertureTable.GetCount(), 5000);
    ASSERT_NE(file->m_ApertureTable.FindByNumber(5009), nullptr);
    // 5009 % 9 is 5, so D5009 was written as 0.06 mm and its size is 5 * 100 + 100 = 600.
    EXPECT_EQ(file->m_ApertureTable.FindByNumber(5009)->m_Size, 5009 % 9 * 100 + 100);
}

class ApertureStyleTest : public host::testing::HostTest {
protected:
    // The importer keeps a pointer to the design, which is declared first and so is destroyed
    // last.
    CPcbDesign m_design;
    CImportGerber m_importer;
    ApertureStyleTest() { m_importer.m_pDesign = &m_design; }
};

TEST_F(ApertureStyleTest, TrackStylesAreFoundByWidthOrAddedUnderTheDCode) {
    m_importer.m_ApertureTable.Insert(10, 0, 10160, 0, 0, CAngle(), 0);
    CTrackStyle* style = m_importer.TrackStyleFor(10);
    ASSERT_NE(style, nullptr);
    EXPECT_STREQ(style->GetName(), "D10");
    EXPECT_EQ(style->GetWidth(), 10160);
    EXPECT_EQ(m_importer.TrackStyleFor(10), style);
    EXPECT_EQ(m_design.CountTrackStyles(), 1);

    // A second file with D10 of the same size adds nothing.
    CImportGerber second;
    second.m_pDesign = &m_design;
    second.m_ApertureTable.Insert(10, 0, 10160, 0, 0, CAngle(), 0);
    EXPECT_EQ(second.TrackStyleFor(10), style);
    // A named D10 of another width stays as it is.
    CImportGerber third;
    third.m_pDesign = &m_design;
    third.m_ApertureTable.Insert(10, 0, 5080, 0, 0, CAngle(), 0);
    // The width decides, not the name: the style named D10 is 10160 wide, so 5080 needs another
    // object, and changing the first would alter tracks that use it.
    CTrackStyle* other = third.TrackStyleFor(10);
    EXPECT_EQ(other->GetWidth(), 5080);
    EXPECT_EQ(style->GetWidth(), 10160);
}

TEST_F(ApertureStyleTest, RS274DTakesTheDesignsStylesNamedAfterTheDCode) {
    m_design.AddTrackStyle("D11", 5080);
    EXPECT_EQ(m_importer.TrackStyleFor(11)->GetWidth(), 5080);
    // No pad style at all: the flash gets the default style "Pad".
    CAperture* aperture = m_importer.ApertureFromPadStyle(12);
    ASSERT_NE(aperture, nullptr);
    ASSERT_NE(m_design.FindPadStyle("Pad"), nullptr);
    EXPECT_EQ(aperture->m_Size, 15240);
    EXPECT_EQ(aperture->m_Hole, 8890);
}

TEST_F(ApertureStyleTest, RegionsUseTheLineStyleOfNoWidth) {
    m_importer.m_ApertureTable.Insert(10, 0, 10160, 0, 0, CAngle(), 0);
    // A region's outline is a bare edge, and a width would enlarge the area. The flag alone
    // decides: once cleared, D10 gives its own 10160 again.
    m_importer.m_bRegion = true;
    CLineStyle* region = m_importer.LineStyleFor(10);
    EXPECT_EQ(region->GetWidth(), 0);
    EXPECT_STREQ(region->GetName(), "D0");
    m_importer.m_bRegion = false;
    EXPECT_EQ(m_importer.LineStyleFor(10)->GetWidth(), 10160);
}

TEST_F(ApertureStyleTest, ApplyApertureLeavesASharedStyleAlone) {
    CPadStyle* shared = m_design.AddPadStyle("Round", CPadStyleValues{0, 15240, 0, 0, 0, 7620});
    CPadStyle* withException = m_design.AddPadStyle("Special", CPadStyleValues{0, 15240, 0, 0, 0, 7620});
    // Apart from its name this is the only difference from Round, and it makes ApplyAperture hand
    // the same style back.
    withException->SetException(m_design.FindLayer(3, SideTop, UsageCopper, nullptr), CPadException{1, 1000});
    CAperture* square = m_importer.m_ApertureTable.Insert(20, 1, 20320, 20320, 0, CAngle(), 0);
    CPadStyle* applied = m_importer.ApplyAperture(square, shared, nullptr);
    ASSERT_NE(applied, shared);
    EXPECT_EQ(shared->GetShape(), 0);
    EXPECT_EQ(shared->GetSize(), 15240);
    EXPECT_EQ(applied->GetShape(), 1);
    EXPECT_EQ(applied->GetSize(), 20320);
    // The drill comes from the style passed in, shape and size from the aperture.
    EXPECT_EQ(applied->GetDrill(), 7620);
    EXPECT_EQ(m_importer.ApplyAperture(square, shared, nullptr), applied);
    EXPECT_EQ(m_importer.ApplyAperture(square, withException, nullptr), withException);
}

// Without a given hole the drill is half the pad, 10000 / 2 = 5000. The calls depend on their
// order: the last one expects the style that the second left in the cache.
TEST_F(ApertureStyleTest, PadStylesOnTheThroughLayerGetAHole) {
    CAperture* round = m_importer.m_ApertureTable.Insert(10, 0, 10000, 0, 0, CAngle(), 0);
    CPadStyle* through = m_importer.PadStyleFor(round, true, 0);
    EXPECT_EQ(through->GetDrill(), 5000);
    EXPECT_STREQ(through->GetName(), "D10");
    CPadStyle* drilled = m_importer.PadStyleFor(round, true, 3000);
    EXPECT_EQ(drilled->GetDrill(), 3000);
    EXPECT_EQ(m_importer.PadStyleFor(round, false, 0), drilled);  // cached, whatever the hole
}

}  // namespace
}  // namespace tessellan
