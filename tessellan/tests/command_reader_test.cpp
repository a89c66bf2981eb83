// The command reader: number formats, codes, arc centres, parameter blocks
// and the validity test.
#include <gtest/gtest.h>

#include <string>

#include "gerber_text.h"
#include "runtime/journal.h"
#include "utility/settings.h"
#include "testing/host_fixture.h"

namespace tessellan {
namespace {

using testing::OpenedImporter;

// Checks the Gerber reader at two levels: numbers are parsed directly through CNumberFormat, and
// whole command streams are written to a file in the fixture's temp directory and read back
// through OpenedImporter. Opening the file runs the validity test; after that each Next reads one
// command, and its effect is read from the importer's fields. State carries over from command to
// command, so the order of the Next calls is part of each test. Expected positions and lengths are
// in units of 0.0001 mm, which makes one inch 254000.
class CommandReaderTest : public host::testing::HostTest {};

struct CoordinateCase {
    const char* name;
    CNumberFormat format;
    const char* text;
    // False parses the text as a length, such as an arc offset, where omitted trailing zeros are
    // not put back.
    bool coordinate;
    std::int32_t expected;
};

// Suppression 0 means leading zeros omitted, 1 trailing zeros omitted and 2 all digits written;
// units 0 is inch and 1 millimetre. m_Type keeps its default.
CNumberFormat Format(int integer, int decimal, int suppression, int units) {
    CNumberFormat format;
    format.m_Integer = integer;
    format.m_Decimal = decimal;
    format.m_ZeroSuppression = suppression;
    format.SetUnits(units);
    return format;
}

TEST(NumberFormatTest, CoordinatesFollowTheFormatsZeroSuppressionAndUnits) {
    // With format 2.4 and trailing zeros omitted, the first two digits are the integer part: "015"
    // is 01.5 inch, or 381000, while "15" is 15 inches, or 3810000. Read as a length, the same
    // "15" counts from the last decimal: 0.0015 inch, or 381.
    const CoordinateCase cases[] = {
        {"leading omitted, inch", Format(2, 4, 0, 0), "15000", true, 381000},
        {"trailing omitted keeps the integer digits", Format(2, 4, 1, 0), "015", true, 381000},
        {"trailing omitted, short", Format(2, 4, 1, 0), "15", true, 3810000},
        {"all digits", Format(2, 4, 2, 0), "015000", true, 381000},
        {"negative", Format(2, 4, 0, 0), "-15000", true, -381000},
        {"plus sign", Format(2, 4, 0, 0), "+15000", true, 381000},
        {"millimetre 3.3", Format(3, 3, 0, 1), "1500", true, 15000},
        {"a length is not a coordinate", Format(2, 4, 1, 0), "15", false, 381},
        {"halves round away from zero", Format(2, 6, 0, 1), "-5", true, -0},
        {"2.3 inch step", Format(2, 3, 0, 0), "1", true, 254},
    };
    for (const auto& c : cases) {
        // A start value that none of the cases expects, so a parse that succeeds without storing a
        // result fails the test.
        std::int32_t value = 12345;
        int pos = 0;
        ASSERT_TRUE(c.format.ParseCoordinate(c.text, pos, c.coordinate, value)) << c.name;
        EXPECT_EQ(value, c.expected) << c.name;
        EXPECT_EQ(pos, static_cast<int>(std::string(c.text).size())) << c.name;
    }
}

TEST(NumberFormatTest, DigitsThatDoNotFitAreRefusedNotWrapped) {
    const CNumberFormat format = Format(2, 4, 0, 0);
    // The first text is too long even for 64 bits. "9999999999" fits there, but times 25.4 it is
    // about 2.5e11, beyond the 32-bit result. A refusal must leave both the value and the position
    // as they were.
    for (const char* text : {"99999999999999999999999", "-9999999999999", "9999999999"}) {
        std::int32_t value = 7;
        int pos = 0;
        EXPECT_FALSE(format.ParseCoordinate(text, pos, true, value)) << text;
        EXPECT_EQ(value, 7) << text;
        EXPECT_EQ(pos, 0) << text;
    }
    int integer = 0;
    int pos = 0;
    EXPECT_FALSE(CNumberFormat::ParseInteger("99999999999", pos, integer));
    std::int32_t length = 0;
    pos = 0;
    // The text is a well-formed number, but 9999999.5 inches is about 2.5e12 units, so the range
    // has to be checked after conversion to units as well.
    EXPECT_FALSE(format.ParseLength("9999999.5", pos, length));
}

TEST(NumberFormatTest, LengthsAreReadWithoutTheLocaleAndStopAtTheirEnd) {
    const CNumberFormat inch = Format(2, 3, 0, 0);
    std::int32_t value = 0;
    int pos = 0;
    // The length ends at the X, so pos is 5 and the next field can be read from there; 0.040 inch
    // is 10160.
    ASSERT_TRUE(inch.ParseLength("0.040X0.02", pos, value));
    EXPECT_EQ(value, 10160);
    EXPECT_EQ(pos, 5);
    // The least digit is the step of the last decimal: 0.001 inch is 254 units, and 0.0001 mm is
    // exactly 1.
    EXPECT_EQ(inch.LeastDigit(), 254);
    EXPECT_EQ(Format(2, 4, 0, 1).LeastDigit(), 1);
}

TEST_F(CommandReaderTest, SettingsKeepMissingValuesAndCopyTheUnits) {
    CAppRegistry section("GerberImport");
    CNumberFormat saved = Format(3, 5, 1, 1);
    // Format does not set the type, so it is changed here to show that it is saved and loaded too.
    saved.m_Type = 1;
    saved.SaveSettings(section);
    CNumberFormat loaded;
    loaded.LoadSettings(section);
    EXPECT_EQ(loaded, saved);

    CAppRegistry partial("GerberPartial");
    // Only the units are stored in this section. Loading must change those and leave the digits
    // and the zero suppression of the format it is called on.
    partial.SetValue("Units", 1);
    CNumberFormat kept = Format(4, 4, 2, 0);
    kept.LoadSettings(partial);
    EXPECT_EQ(kept.m_Integer, 4);
    EXPECT_EQ(kept.m_ZeroSuppression, 2);
    EXPECT_EQ(kept.m_FileUnits, 1);
}

TEST_F(CommandReaderTest, FieldsInAnyOrderAndCommandsOverSeveralLines) {
    OpenedImporter file(m_temp,
                        "%FSLAX24Y24*%\n%MOIN*%\n"
                        "Y20000X10000D02*\n"
                        "G54D10*\n"
                        "X3\n0000Y\n0D01*\n"
                        "M02*\n");
    ASSERT_TRUE(file.opened);
    // The parameter blocks do not use up a Next: the first call already yields the move.
    ASSERT_TRUE(file.Next());
    EXPECT_EQ(file->m_Current, CPoint(254000, 508000));
    EXPECT_EQ(file->m_DCode, 2);
    ASSERT_TRUE(file.Next());
    EXPECT_EQ(file->m_DCode, 10);
    ASSERT_TRUE(file.Next());
    // Line breaks inside a command are dropped, so "X3", "0000Y", "0D01" reads as X30000Y0D01, and
    // 3 inches is 762000. The aperture selection in between moved nothing, so the previous point
    // is still that of the first move.
    EXPECT_EQ(file->m_Current, CPoint(762000, 0));
    EXPECT_EQ(file->m_Previous, CPoint(254000, 508000));
    EXPECT_EQ(file->m_DCode, 1);
    bool end = false;
    // M02 is a successful read that sets the end flag; false is kept for errors.
    ASSERT_TRUE(file.Next(&end));
    EXPECT_TRUE(end);
}

TEST_F(CommandReaderTest, GCodesAndCommentsLeaveTheDCodeAndPerformNothing) {
    OpenedImporter file(m_temp, "%FSLAX24Y24*%\nX1D03*\nG04 a comment with X and D*\nG01*\nG71*\nM02*\n");
    ASSERT_TRUE(file.opened);
    ASSERT_TRUE(file.Next());
    EXPECT_TRUE(file->m_bOperation);
    // The G04 comment, then G01. The X and D inside the comment must not be read as fields, and
    // the D code stays at 3 while no operation is flagged, so the flash is not performed again.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(file.Next());
        EXPECT_EQ(file->m_DCode, 3);
        EXPECT_FALSE(file->m_bOperation);
    }
    ASSERT_TRUE(file.Next());
    EXPECT_EQ(file->m_pFormat->m_Units, CNumberFormat::Millimetre);
    EXPECT_EQ(file->m_pFormat->m_FileUnits, CNumberFormat::Millimetre);
}

TEST_F(CommandReaderTest, ArcCodesSetTheArcAndItsDirection) {
    struct Case {
        const char* command;
        bool arc;
        bool counterClockwise;
    };
    // The cases build on each other and on the G03 before them. G01 ends the arc but keeps the
    // direction G03 left, hence counter-clockwise still true, and the last command has no G code,
    // so it keeps what G31 set.
    const Case cases[] = {{"G02X0Y0*", true, false}, {"G03X0Y0*", true, true}, {"G01X0Y0*", false, true},
                          {"G20X0Y0*", true, false}, {"G31X0Y0*", true, true}, {"X0Y0I0J0*", true, true}};
    std::string text = "%FSLAX24Y24*%\nG03*\n";
    for (const Case& c : cases) text += std::string(c.command) + "\n";
    OpenedImporter file(m_temp, text + "M02*\n");
    ASSERT_TRUE(file.opened);
    // Steps over the leading G03, which is a command of its own.
    ASSERT_TRUE(file.Next());
    for (const Case& c : cases) {
        ASSERT_TRUE(file.Next()) << c.command;
        EXPECT_EQ(file->m_bArc, c.arc) << c.command;
        EXPECT_EQ(file->m_bCounterClockwise, c.counterClockwise) << c.command;
    }
}

TEST_F(CommandReaderTest, ArcCentresFromSignedAndUnsignedOffsets) {
    // Quarter circles of radius 1 inch about the origin (format 2.4: 10000 = 1 inch).
    struct Case {
        const char* name;
        const char* move;
        const char* draw;
        CPoint centre;
    };
    // Offsets count from the start point. Unsigned ones leave the side open: from (1,0) with I 1
    // the centre is (2,0) or (0,0), and only (0,0) is as far from the end (0,1) as from the start.
    // In the last case the signed centre is 19580-380 = 19200 and 31620+50 = 31670, times 25.4.
    const Case cases[] = {
        {"multi-quadrant, signed", "X10000Y0D02*", "G75G03X0Y10000I-10000J0D01*", CPoint(0, 0)},
        {"single-quadrant, unsigned I", "X10000Y0D02*", "G74G03X0Y10000I10000J0D01*", CPoint(0, 0)},
        {"single-quadrant, unsigned J", "X0Y10000D02*", "G02X10000Y0I0J10000D01*", CPoint(0, 0)},
        {"both unsigned", "X0Y-10000D02*", "G02X-10000Y0I0J10000D01*", CPoint(0, 0)},
        // 7.5 degrees whose two radii differ by a fiftieth: the signed centre, not its mirror.
        {"multi-quadrant, radii differ", "X19580Y31620D02*", "G75G03X19590Y31670I-380J50D01*", CPoint(487680, 804418)},
    };
    for (const Case& c : cases) {
        OpenedImporter file(m_temp, std::string("%FSLAX24Y24*%\n%MOIN*%\n") + c.move + "\n" + c.draw + "\nM02*\n");
        ASSERT_TRUE(file.opened) << c.name;
        ASSERT_TRUE(file.Next()) << c.name;
        ASSERT_TRUE(file.Next()) << c.name;
        EXPECT_EQ(file->m_ArcCentre, c.centre) << c.name;
        EXPECT_TRUE(file->m_bArc) << c.name;
    }
}

TEST_F(CommandReaderTest, SnappingLeavesCoordinatesOnTheFilesOwnGrid) {
    OpenedImporter file(m_temp, "%FSLAX23Y23*%\n%MOIN*%\nX1Y3D02*\nM02*\n");
    ASSERT_TRUE(file.opened);
    ASSERT_TRUE(file.Next());
    EXPECT_EQ(file->m_Current, CPoint(254, 762));
    // The tolerance is one step of the file's 2.3 inch format; snapping must not pull points off
    // multiples of it.
    EXPECT_EQ(file->m_Tolerance, 254);
}

TEST_F(CommandReaderTest, FormatBlocksAndSeveralSubBlocksInOne) {
    OpenedImporter file(m_temp, "%FSTAX35Y35*MOMM*%\nX015Y0D02*\nM02*\n");
    ASSERT_TRUE(file.opened);
    ASSERT_TRUE(file.Next());
    EXPECT_EQ(file->m_pFormat->m_ZeroSuppression, CNumberFormat::TrailingOmitted);
    EXPECT_EQ(file->m_pFormat->m_Integer, 3);
    EXPECT_EQ(file->m_pFormat->m_Decimal, 5);
    EXPECT_EQ(file->m_pFormat->m_Units, CNumberFormat::Millimetre);
    EXPECT_EQ(file->m_Current.x, 150000);  // 15 mm: three integer digits given
}

TEST_F(CommandReaderTest, MalformedCommandsStopWithAnError) {
    // In turn: a decimal point in a coordinate, an unknown letter, a coordinate too large, and a D
    // code too large for an integer.
    for (const char* bad : {"X1.5Y2D01*", "Q12*", "X99999999999999999999D01*", "D99999999999*"}) {
        // The validity test ends at M00, before the bad command.
        OpenedImporter file(m_temp, std::string("%FSLAX24Y24*%\nM00*\nX0Y0D02*\n") + bad + "\nM02*\n");
        ASSERT_TRUE(file.opened) << bad;
        // M00 and the move read normally, so the failure that follows belongs to the bad command
        // alone.
        ASSERT_TRUE(file.Next()) << bad;
        ASSERT_TRUE(file.Next()) << bad;
        EXPECT_FALSE(file.Next()) << bad;
        EXPECT_TRUE(file->m_bError) << bad;
    }
}

TEST_F(CommandReaderTest, ValidityNeedsAnEndCodeWithinTheFirstCommands) {
    auto commands = [](int count, bool endCode) {
        std::string text = "%FSLAX24Y24*%\n";
        for (int i = 0; i < count; ++i) text += "X" + std::to_string(i) + "Y0D02*\n";
        if (endCode) text += "M02*\n";
        return text;
    };
    struct Case {
        int count;
        bool endCode;
        bool valid;
    };
    // A file that runs out after 200 commands needs an end code, while one with 300 is accepted
    // without: the test stops looking somewhere between the two. A file with no commands is
    // refused.
    for (const Case c : {Case{200, false, false}, Case{200, true, true}, Case{300, false, true},
                         Case{0, false, false}}) {
        const CString path = testing::WriteText(m_temp, "v.gbr", commands(c.count, c.endCode));
        CImportGerber importer;
        CDocTemplate* docTemplate = nullptr;
        EXPECT_EQ(importer.IsValidFile(path, docTemplate), c.valid) << c.count << " " << c.endCode;
        // The validity test answers only through its result and reports nothing to the user,
        // whether it accepts or refuses.
        EXPECT_TRUE(host::Journal::Entries().empty());
    }
    CImportGerber importer;
    CDocTemplate* docTemplate = nullptr;
    EXPECT_FALSE(importer.IsValidFile(m_temp.File("missing.gbr"), docTemplate));
    // The end code does not help here, because the unreadable coordinate comes before it.
    const CString malformed = testing::WriteText(m_temp, "m.gbr", "%FSLAX24Y24*%\nX1.5D01*\nM02*\n");
    EXPECT_FALSE(importer.IsValidFile(malformed, docTemplate));
}

TEST_F(CommandReaderTest, NothingOfTheValidityPassSurvivesIntoTheImport) {
    // G36, G03, a point and millimetres set late in the file must not be in force at its start.
    OpenedImporter file(m_temp, "%FSLAX24Y24*%\n%MOIN*%\nX10000Y0D02*\nG03*\nG36*\nX5Y5D02*\nG71*\nM02*\n");
    ASSERT_TRUE(file.opened);
    // Checked before the first Next, so these are the values the import starts from.
    EXPECT_EQ(file->m_pFormat->m_Units, CNumberFormat::Inch);
    EXPECT_FALSE(file->m_bRegion);
    EXPECT_FALSE(file->m_bCounterClockwise);
    ASSERT_TRUE(file.Next());
    // One inch. Had the late G71 stayed in force, X10000 would be 1 mm, or 10000.
    EXPECT_EQ(file->m_Current, CPoint(254000, 0));
}

TEST_F(CommandReaderTest, AnEndlessCommandIsAFileErrorNotAMemoryHog) {
    std::string text = "%FSLAX24Y24*%\nM00*\nX0Y0D02*\nX";
    // Ten digits more than the longest command allowed. The M00 ahead of it ends the validity
    // test, so the file opens and the limit is met during the import.
    text.append(static_cast<std::size_t>(kMaxCommandLength) + 10, '1');
    text += "*\nM02*\n";
    OpenedImporter file(m_temp, text);
    ASSERT_TRUE(file.opened);
    ASSERT_TRUE(file.Next());
    ASSERT_TRUE(file.Next());
    EXPECT_FALSE(file.Next());
    EXPECT_TRUE(file->m_bError);
}

}  // namespace
}  // namespace tessellan
