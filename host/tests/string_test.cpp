/*
 * Checks CString's searching, cutting, editing and formatting against literal results. Each test
 * builds its own strings, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include "afx/string.h"

TEST(CStringTest, SearchesGiveMinusOneWhenAbsent) {
    CString s("a,b,,c");
    EXPECT_EQ(s.Find(','), 1);
    // The second argument is the index the search starts from, so the comma at 1 is passed over.
    EXPECT_EQ(s.Find(',', 2), 3);
    EXPECT_EQ(s.Find('x'), -1);
    EXPECT_EQ(s.ReverseFind(','), 4);
    EXPECT_EQ(s.Find(",,"), 3);
    EXPECT_EQ(s.Find(',', 99), -1);
}

TEST(CStringTest, PiecesClampOutOfRangeArguments) {
    CString s("abcdef");
    EXPECT_EQ(s.Left(2), "ab");
    EXPECT_EQ(s.Right(2), "ef");
    EXPECT_EQ(s.Mid(4), "ef");
    EXPECT_EQ(s.Mid(1, 2), "bc");
    EXPECT_EQ(s.Left(99), "abcdef");
    EXPECT_EQ(s.Mid(10), "");
    EXPECT_EQ(s.Right(-1), "");
}

TEST(CStringTest, EditsAndTokens) {
    CString s("  x\\y\\z  ");
    s.Trim();
    EXPECT_EQ(s, "x\\y\\z");
    EXPECT_EQ(s.Replace('\\', '/'), 2);
    EXPECT_EQ(s, "x/y/z");
    EXPECT_EQ(s.Replace("/", "::"), 2);
    EXPECT_EQ(s, "x::y::z");
    // Tokenize carries its place in this variable; the empty piece inside "::" is skipped, and the
    // call that finds no more sets it to -1.
    int at = 0;
    CString a = s.Tokenize(":", at);
    CString b = s.Tokenize(":", at);
    CString c = s.Tokenize(":", at);
    CString d = s.Tokenize(":", at);
    EXPECT_EQ(a, "x");
    EXPECT_EQ(b, "y");
    EXPECT_EQ(c, "z");
    EXPECT_EQ(d, "");
    EXPECT_EQ(at, -1);
    EXPECT_EQ(CString("AbC").CompareNoCase("aBc"), 0);
}

TEST(CStringTest, FormatUsesThePointRegardlessOfLength) {
    CString s;
    s.Format("%s=%d;%.3f", "w", -12, 2.5);
    EXPECT_EQ(s, "w=-12;2.500");
    std::string big(5000, 'q');
    s.Format("%s!", big.c_str());
    EXPECT_EQ(s.GetLength(), 5001);
}
