/*
 * Checks how CVLMTokenReader splits the lines of a CVLMFile into tokens and typed fields. The
 * cases write a short text through the fixture's Open, step to a line with NextLine and pull
 * fields in file order, so an expectation depends on the reads before it. NextLine moves to the
 * next line that is neither blank nor a comment, while a field read runs on to later lines when
 * the current one is used up. Bad fields are checked by the cause of the CFileException they
 * raise.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "afx/file.h"
#include "field_rules.h"
#include "testing/temp_dir.h"
#include "transfer_bytes.h"
#include "vlm_token_reader.h"

namespace vlmport {
namespace {

// A reader over a file holding "." + text (scrambled when asked).
class TokenReaderTest : public ::testing::Test {
protected:
    // The returned reference is good until the next Open, which destroys the reader it refers to
    // and puts a new one in its place.
    CVLMTokenReader& Open(std::string_view text, bool scrambled = false) {
        const CString path = m_dir.File("tokens.qtx");
        testing::WriteBytes(path, scrambled ? testing::ScrambledFile(text) : "." + std::string(text));
        EXPECT_TRUE(m_file.OpenRead(path));
        m_reader = std::make_unique<CVLMTokenReader>(m_file);
        return *m_reader;
    }

    // Gives none when the action throws nothing; an exception of another type passes through and
    // fails the test.
    static int CauseOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const CFileException& error) {
            return error.m_cause;
        }
        return CFileException::none;
    }

    host::testing::TempDir m_dir;
    CVLMFile m_file;
    // Declared after m_file so that it is destroyed first, before the file it reads from.
    std::unique_ptr<CVLMTokenReader> m_reader;
};

std::vector<int> ReadVia(CVLMTokenReader& reader) {
    reader.NextLine();
    EXPECT_EQ(reader.NextToken(), "__via");
    // The items of a braced list are evaluated from left to right, so the three reads take the
    // fields in file order; as function arguments their order would not be fixed.
    return {reader.ReadInt(), reader.ReadInt(), reader.ReadInt()};
}

TEST_F(TokenReaderTest, RecordSplitOverLinesReadsAsOnOneLine) {
    const std::vector<int> expected{1, 100, -200};
    EXPECT_EQ(ReadVia(Open("__via 1 100 -200\n")), expected);
    EXPECT_EQ(ReadVia(Open("__via 1\r\n\n__comment between the fields\n\t100\r\n   \r\n -200\n")), expected);
    EXPECT_EQ(ReadVia(Open("__via\n1\n100\n-200\n", true)), expected);
}

TEST_F(TokenReaderTest, BlankAndCommentLinesAnywhereChangeNothing) {
    auto& reader = Open("\n__comment made by hand\n\r\n__version 4\n__comment again\n\n__origin VLMDESK\n");
    reader.NextLine();
    EXPECT_TRUE(reader.PeekIs("__version"));
    EXPECT_EQ(reader.NextToken(), "__version");
    EXPECT_EQ(reader.ReadInt(), 4);
    reader.NextLine();
    EXPECT_EQ(reader.NextToken(), "__origin");
    EXPECT_EQ(reader.NextToken(), "VLMDESK");
}

TEST_F(TokenReaderTest, CommentKeywordCountsOnlyAtTheStartOfALine) {
    auto& reader = Open("__net a __comment\n");
    reader.NextLine();
    EXPECT_EQ(reader.NextToken(), "__net");
    EXPECT_EQ(reader.NextToken(), "a");
    EXPECT_EQ(reader.NextToken(), "__comment");
}

TEST_F(TokenReaderTest, NextLinePassesOverTheRestOfTheLine) {
    auto& reader = Open("__via 1 100 200 A\n__via 2 0 0\n");
    EXPECT_EQ(ReadVia(reader), (std::vector<int>{1, 100, 200}));
    EXPECT_EQ(ReadVia(reader), (std::vector<int>{2, 0, 0}));
}

// One byte after the token is dropped and the rest kept as it is: of the three blanks before
// "spaced" two remain. With nothing after the token the result is empty and does not come from the
// next line. After a peek the text starts at the peeked token itself.
TEST_F(TokenReaderTest, RestOfLineStartsAfterTheSingleByteThatFollowsTheToken) {
    auto& reader = Open("__definition My  Part \n__name   spaced\n__name\nCOMP1-DIL 14\n__text x y\n");
    reader.NextLine();
    EXPECT_EQ(reader.NextToken(), "__definition");
    EXPECT_EQ(reader.RestOfLine(), "My  Part ");
    reader.NextLine();
    EXPECT_EQ(reader.NextToken(), "__name");
    EXPECT_EQ(reader.RestOfLine(), "  spaced");
    reader.NextLine();
    EXPECT_EQ(reader.NextToken(), "__name");
    EXPECT_EQ(reader.RestOfLine(), "");
    reader.NextLine();  // the first token is peeked: it is given back
    EXPECT_EQ(reader.RestOfLine(), "COMP1-DIL 14");
    reader.NextLine();
    EXPECT_EQ(reader.NextToken(), "__text");
    EXPECT_EQ(reader.PeekToken(), "x");
    EXPECT_EQ(reader.RestOfLine(), "x y");
}

TEST_F(TokenReaderTest, RestOfLineEndsTheLine) {
    auto& reader = Open("__reference R1\n12 34\n");
    reader.NextLine();
    reader.NextToken();
    EXPECT_EQ(reader.RestOfLine(), "R1");
    // RestOfLine has used up the line, so this read moves on to the next one with no NextLine
    // call.
    EXPECT_EQ(reader.ReadInt(), 12);
    EXPECT_EQ(reader.ReadInt(), 34);
}

TEST_F(TokenReaderTest, TokensSplitOnAsciiWhiteSpaceOnly) {
    // VT and FF separate tokens as a blank does, while the control byte 0x01 and the bytes 0xB0
    // and 0xFF beyond ASCII belong to their tokens, which makes four. TokensOnLine counts them
    // without taking any.
    auto& reader = Open("a\xB0z\vb\fc\x01 d\xFF\n");
    reader.NextLine();
    EXPECT_EQ(reader.TokensOnLine(), 4);
    EXPECT_EQ(reader.NextToken(), "a\xB0z");
    EXPECT_EQ(reader.NextToken(), "b");
    EXPECT_EQ(reader.NextToken(), "c\x01");
    EXPECT_EQ(reader.NextToken(), "d\xFF");
}

TEST_F(TokenReaderTest, EndOfFileInsideARecordRaisesEndOfFile) {
    auto& reader = Open("__via 1 100\n\n__comment\n");
    reader.NextLine();
    reader.NextToken();
    reader.ReadInt();
    reader.ReadInt();
    // The third number is looked for past the blank line and the comment, and running out of file
    // there is an error, not a zero.
    EXPECT_EQ(CauseOf([&] { reader.ReadInt(); }), CFileException::endOfFile);
    EXPECT_EQ(CauseOf([&] { reader.NextLine(); }), CFileException::endOfFile);
}

TEST_F(TokenReaderTest, LengthsNeedTheUnitsFirst) {
    auto& reader = Open("10\n__units 0.0000254 \n10 -3\n");
    reader.NextLine();
    EXPECT_EQ(CauseOf([&] { reader.ReadLength(); }), CFileException::invalidFile);
    reader.NextLine();
    reader.NextToken();
    reader.ReadUnits();
    // 0.0000254 metres is one thou, or 254 design units, so 10 becomes 2540 and -3 becomes -762.
    EXPECT_EQ(reader.ReadLength(), 2540);
    EXPECT_EQ(reader.ReadLength(), -762);
}

TEST_F(TokenReaderTest, OutOfRangeValuesRaiseInvalidFileWithThePath) {
    auto& reader = Open("99999999999 1 0 400 xyz\n");
    reader.NextLine();
    try {
        reader.ReadInt();
        FAIL() << "no exception";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::invalidFile);
        EXPECT_EQ(error.m_strFileName, m_file.GetPath());
    }
    // The failed ReadInt has taken its token, so the next reads start at 1. That and 0 are valid,
    // 400 is beyond a full turn of 360, and xyz is no number.
    reader.SetScale(1.0);
    EXPECT_EQ(reader.ReadLength(), 1);
    EXPECT_EQ(reader.ReadRotation().ThouDegrees(), 0);
    EXPECT_EQ(CauseOf([&] { reader.ReadArcSweep(); }), CFileException::invalidFile);
    EXPECT_EQ(CauseOf([&] { reader.ReadUnits(); }), CFileException::invalidFile);
}

// Leading digits give the value and the rest of the token is ignored: 12abc reads as 12, 3.9 as 3
// and abc as 0. The sixteen-digit token is long but in range, as its zeros add nothing.
TEST_F(TokenReaderTest, IntegersReadOnALineAreTheFieldRulesValuesAndTakeTheWholeToken) {
    // Each number is followed by a marker token: reading the marker shows
    // that the number's token was taken whole, whatever trails its digits.
    const std::vector<std::string> tokens{"12", "-7", "+5", "12abc", "abc", "-", "+", "007", "2147483647",
                                          "-2147483648", "3.9", "999999999", "1000000000", "0000000000000012",
                                          "5\xB0", "-0x1F"};
    std::string line;
    for (const std::string& token : tokens) line += token + " \t" + "m" + token + " ";
    auto& reader = Open(line + "\n");
    reader.NextLine();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        SCOPED_TRACE(tokens[i]);
        // The first number comes after NextLine has peeked it; the others not.
        EXPECT_EQ(reader.ReadInt(), ParseFileInt(tokens[i]));
        EXPECT_EQ(reader.NextToken(), "m" + tokens[i]);
    }
}

// The reader has to move past the bad token before it throws; otherwise the next ReadInt would
// meet the same token and never reach the 7.
TEST_F(TokenReaderTest, AnIntegerBeyondThirtyTwoBitsIsTakenBeforeTheErrorIsRaised) {
    auto& reader = Open("__x 21474836480000x 7\n99999999999\n-8\n");
    reader.NextLine();
    reader.NextToken();
    EXPECT_EQ(CauseOf([&] { reader.ReadInt(); }), CFileException::invalidFile);
    EXPECT_EQ(reader.ReadInt(), 7);
    EXPECT_EQ(CauseOf([&] { reader.ReadInt(); }), CFileException::invalidFile);  // on the next line
    EXPECT_EQ(reader.ReadInt(), -8);
}

// Untranslated values keep their size, with the sign as the direction. Translated, 270 is over
// half a turn and becomes 360 - 270 = 90 the other way, and 100 snaps to the nearest multiple of
// 45, which is 90.
TEST_F(TokenReaderTest, ArcSweepsFollowTheTranslatedRuleWhenSet) {
    auto& reader = Open("-90 270 100 -90 270 100\n");
    reader.NextLine();
    for (bool translated : {false, true}) {
        reader.SetTranslated(translated);
        const ArcSweep a = reader.ReadArcSweep();
        const ArcSweep b = reader.ReadArcSweep();
        const ArcSweep c = reader.ReadArcSweep();
        EXPECT_EQ(a, (ArcSweep{CAngle(90000), false}));
        EXPECT_EQ(b, (translated ? ArcSweep{CAngle(90000), false} : ArcSweep{CAngle(270000), true}));
        EXPECT_EQ(c, (translated ? ArcSweep{CAngle(90000), true} : ArcSweep{CAngle(100000), true}));
    }
}

// The scale of 254 turns 10, 20, 5 and 4 into 2540, 5080, 1270 and 1016. File styles 3 and 9 both
// give 2, but 3 loses its last field. Read with true, style 9 takes its first size for both sizes
// and a drill of zero.
TEST_F(TokenReaderTest, PadStyleRecords) {
    auto& reader = Open("9 10 20 5\n3 10 20 5\n9 10 20 5\n21 10 0 4\n");
    reader.SetScale(254.0);
    reader.NextLine();
    EXPECT_EQ(reader.ReadPadStyleRecord(false), (PadStyleRecord{2, 2540, 5080, 1270}));  // drilled rectangle
    reader.NextLine();
    EXPECT_EQ(reader.ReadPadStyleRecord(false), (PadStyleRecord{2, 2540, 5080, 0}));  // drill field ignored
    reader.NextLine();
    EXPECT_EQ(reader.ReadPadStyleRecord(true), (PadStyleRecord{2, 2540, 2540, 0}));  // schematic
    reader.NextLine();
    EXPECT_EQ(reader.ReadPadStyleRecord(false), (PadStyleRecord{5, 2540, 0, 1016}));
}

TEST_F(TokenReaderTest, PinNameLinesWithOneTwoAndThreeTokens) {
    struct Case {
        const char* line;
        int entriesRead;
        int index;
        int terminal;
        const char* name;
    };
    // An index below 1 is replaced by entriesRead + 1: 0 after four entries gives 5, and -1 after
    // two gives 3. Without a terminal number the terminal equals the index, and a name alone gets
    // both from the count.
    const Case cases[] = {
        {"3 PINA", 0, 3, 3, "PINA"},
        {"3 7 PINA", 0, 3, 7, "PINA"},
        {"0 B", 4, 5, 5, "B"},
        {"-1 9 C", 2, 3, 9, "C"},
        {"GND", 2, 3, 3, "GND"},  // kortconv writes the name alone
    };
    for (const Case& c : cases) {
        auto& reader = Open(std::string(c.line) + "\nnext\n");
        reader.NextLine();
        const PinNameEntry entry = reader.ReadPinNameEntry(c.entriesRead);
        EXPECT_EQ(entry.index, c.index) << c.line;
        EXPECT_EQ(entry.terminal, c.terminal) << c.line;
        EXPECT_EQ(entry.name, c.name) << c.line;
        reader.NextLine();
        EXPECT_EQ(reader.NextToken(), "next") << c.line;
        m_file.Close();
    }
}

TEST_F(TokenReaderTest, PinIndexesBeyondTheLimitAreRejected) {
    // 70000 fits an int, so it is a limit on the index itself that rejects it.
    auto& reader = Open("70000 X\n");
    reader.NextLine();
    EXPECT_EQ(CauseOf([&] { reader.ReadPinNameEntry(0); }), CFileException::invalidFile);
}

TEST_F(TokenReaderTest, ManyBlankLinesAreWalkedWithoutRecursion) {
    // A reader that called itself for each skipped line would need 200000 nested calls and could
    // run out of stack.
    std::string text(200000, '\n');
    text += "__end\n";
    auto& reader = Open(text);
    reader.NextLine();
    EXPECT_TRUE(reader.PeekIs("__end"));
}

}  // namespace
}  // namespace vlmport
