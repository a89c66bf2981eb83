// The line reader, the tokenizer and the number readers.
#include <gtest/gtest.h>

#include <climits>

#include "import/import_ulti.h"
#include "ulti_support.h"

namespace ultimate::testing {
namespace {

class TokenizerTest : public UltiTest {
protected:
    // Can be called again within one test: the loops below load each case over the leftovers of
    // the one before, so SetText has to start afresh.
    void Load(const std::string& text) {
        m_worker.SetDesign(&m_design);
        m_worker.SetText(text);
    }
    CPcbDesign m_design;
    CImportUlti m_worker;
};

TEST_F(TokenizerTest, TokensEndAtBlanksOrAtTheListDelimiters) {
    Load("*N +GND  SIG\n12,34:56;x\n");
    CString t;
    // An empty delimiter set means that only blanks end a token, and a run of blanks counts as
    // one.
    ASSERT_TRUE(m_worker.NextToken(t, ""));
    EXPECT_EQ(t, "*N");
    ASSERT_TRUE(m_worker.NextToken(t, ""));
    EXPECT_EQ(t, "+GND");
    ASSERT_TRUE(m_worker.NextToken(t, ""));
    EXPECT_EQ(t, "SIG");
    // The next line is read when the current one is used up.
    ASSERT_TRUE(m_worker.NextToken(t, kListDelimiters));
    EXPECT_EQ(t, "12");
    EXPECT_EQ(m_worker.LastDelimiter(), ',');
    ASSERT_TRUE(m_worker.NextToken(t, kListDelimiters));
    EXPECT_EQ(t, "34");
    EXPECT_EQ(m_worker.LastDelimiter(), ':');
    ASSERT_TRUE(m_worker.NextToken(t, kListDelimiters));
    EXPECT_EQ(m_worker.LastDelimiter(), ';');
    ASSERT_TRUE(m_worker.NextToken(t, kListDelimiters));
    EXPECT_EQ(t, "x");
    EXPECT_EQ(m_worker.LastDelimiter(), '\0');  // past the line's end
    // Running out of lines is an exception, not a false return, so callers cannot mistake it for
    // an empty field.
    EXPECT_THROW(m_worker.NextToken(t, ""), CFileException);
}

TEST_F(TokenizerTest, TwoDelimitersInARowGiveAnEmptyTokenAndAFailedNumber) {
    Load("12,,34\n");
    int value = 0;
    ASSERT_TRUE(m_worker.ReadInt(value));
    EXPECT_EQ(value, 12);
    value = 7;
    // A failed read leaves the caller's value alone, so a default set beforehand survives. Since
    // the cursor does not move either, repeating the read fails again and cannot get to 34.
    EXPECT_FALSE(m_worker.ReadInt(value));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(m_worker.LastDelimiter(), ',');  // the cursor stays on the second comma
    EXPECT_FALSE(m_worker.ReadInt(value));
}

TEST_F(TokenizerTest, PeekedTokenIsHandedOutAgain) {
    Load("alpha beta\n");
    CString t;
    ASSERT_TRUE(m_worker.PeekToken(t, ""));
    EXPECT_EQ(t, "alpha");
    ASSERT_TRUE(m_worker.PeekToken(t, ""));
    EXPECT_EQ(t, "alpha");
    ASSERT_TRUE(m_worker.NextToken(t, ""));
    EXPECT_EQ(t, "alpha");
    ASSERT_TRUE(m_worker.NextToken(t, ""));
    EXPECT_EQ(t, "beta");
}

TEST_F(TokenizerTest, RestOfLineGivesBackAPeekedTokenAndDropsOnlyAClosingSemicolon) {
    struct Case {
        const char* text;
        const char* rest;
    } cases[] = {
        {"1 hello world;\n", "hello world"},
        {"1 hello world;\r\n", "hello world"},
        {"1 hello world\n", "hello world"},
        {"1 hello world\r\n", "hello world"},
        {"1 x;y;\n", "x;y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Load(c.text);
        int n = 0;
        ASSERT_TRUE(m_worker.ReadInt(n));
        CString t;
        // The peek has already taken hello from the line. RestOfLine must put it back in front, or
        // only world would be left.
        ASSERT_TRUE(m_worker.PeekToken(t, ""));
        CString rest;
        ASSERT_TRUE(m_worker.RestOfLine(rest));
        EXPECT_EQ(rest, c.rest);
        EXPECT_FALSE(m_worker.RestOfLine(rest));
    }
}

// The number is limited to the int range first, then scaled, rounded and limited again. -150 times
// 0.01 is -1.5 and becomes -2.
TEST_F(TokenizerTest, NumberReadersScaleAndRoundAndSaturate) {
    struct Case {
        const char* text;
        double coordScale;
        int expected;
    } cases[] = {
        {"25400", 254.0 / 25400, 254},                 // the default nanometre unit
        {"12", 254.0 / 1.2, 2540},                     // version-4 thou boards
        {"-150", 0.01, -2},                            // halves away from zero
        {"150", 0.01, 2},
        {"99999999999999", 1.0, INT_MAX},              // atoi's overflow saturates
        {"-99999999999999", 1.0, INT_MIN},
        {"2000000000", 254.0, INT_MAX},                // so does the scale multiply
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Load(std::string(c.text) + "\n");
        m_worker.m_CoordScale = c.coordScale;
        int value = 0;
        ASSERT_TRUE(m_worker.ReadLength(value));
        EXPECT_EQ(value, c.expected);
    }
}

TEST_F(TokenizerTest, OddXMarksAFigureAndIsMadeEven) {
    Load("-3 10 4 10 5,,\n");
    m_worker.m_CoordScale = 1.0;
    m_worker.m_Origin = CPoint(100, 200);
    CPoint p;
    // The odd -3 sets the flag and is raised to -2 before the origin is added: 100 - 2 = 98. The
    // flag describes the last point read, so the even 4 clears it.
    ASSERT_TRUE(m_worker.ReadPoint(p));
    EXPECT_TRUE(m_worker.m_bOddX);
    EXPECT_EQ(p, CPoint(98, 210));
    ASSERT_TRUE(m_worker.ReadPoint(p));
    EXPECT_FALSE(m_worker.m_bOddX);
    EXPECT_EQ(p, CPoint(104, 210));
    EXPECT_FALSE(m_worker.ReadPoint(p));  // y is missing
}

// 5760 / 64 is 90 degrees. One full turn, 23040, is kept as 360 degrees, but two turns fold to 0.
// 23041 leaves 1/64 degree, 15.625 thousandths, which rounds to 16.
TEST_F(TokenizerTest, AnglesAreSixtyFourthsOfADegree) {
    struct Case {
        int value;
        int thousandths;
        bool positive;
    } cases[] = {{5760, 90000, true},    {-5760, -90000, false}, {32, 500, true}, {0, 0, false},
                 {23040, 360000, true}, {-23040, -360000, false},
                 // Further turns fold away, whatever their count; the sign stays.
                 {23041, 16, true},     {999999999, 279984, true}, {-999999999, -279984, false},
                 {46080, 0, true},      {INT_MIN, -272000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The value is written twice because both readers run on it, and their flags are opposite:
        // ReadAngle reports a positive value, ReadRotation a negative one. Zero gives false in
        // both.
        Load(std::to_string(c.value) + " " + std::to_string(c.value) + "\n");
        CAngle angle;
        bool flag = false;
        ASSERT_TRUE(m_worker.ReadAngle(angle, flag));
        EXPECT_EQ(angle.ThouDegrees(), c.thousandths);
        EXPECT_EQ(flag, c.positive);
        ASSERT_TRUE(m_worker.ReadRotation(angle, flag));
        EXPECT_EQ(angle.ThouDegrees(), c.thousandths);
        EXPECT_EQ(flag, c.value < 0);
    }
}

TEST_F(TokenizerTest, HighBitCharactersAreNeverBlanks) {
    // The literal is split because c and d are hex digits and would otherwise join the \xA0
    // escape. Byte A0 is a no-break space in Latin-1, and some locales class it as a blank.
    Load("ab\xA0" "cd ef\n");
    CString t;
    ASSERT_TRUE(m_worker.NextToken(t, ""));
    EXPECT_EQ(t, "ab\xA0" "cd");
}

}  // namespace
}  // namespace ultimate::testing
