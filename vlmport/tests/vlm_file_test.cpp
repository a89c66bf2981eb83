/*
 * Checks CVLMFile by reading files whose bytes were built beforehand and by comparing written
 * files with the bytes expected. A stored file is a marker followed by the text, either plain,
 * where the marker is a dot, or scrambled from the marker on. The TEST_P cases run once for each
 * form: Stored builds the bytes, and ReadAllLines opens, drains and closes the file. The writer
 * cases go the other way and compare the result with ScrambledFile or with a dot and the text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "transfer_bytes.h"
#include "vlm_file.h"

namespace vlmport {
namespace {

using testing::ReadBytes;
using testing::ScrambledFile;
using testing::WriteBytes;

enum class Storage { Plain, Scrambled };

std::string Stored(std::string_view text, Storage storage) {
    return storage == Storage::Plain ? "." + std::string(text) : ScrambledFile(text);
}

// Expectations are used here because gtest's fatal assertions need a function that returns void.
// If the open fails, the first ReadLine throws CFileException and ends the test.
std::vector<std::string> ReadAllLines(const CString& path, bool* scrambled = nullptr) {
    CVLMFile file;
    EXPECT_TRUE(file.OpenRead(path));
    if (scrambled) *scrambled = file.IsScrambled();
    std::vector<std::string> lines;
    std::string line;
    while (file.ReadLine(line)) lines.push_back(line);
    // Once ReadLine has returned false the position must be the end of the file, which catches a
    // reader that stops early.
    EXPECT_EQ(file.GetPosition(), file.GetLength());
    file.Close();
    return lines;
}

class VLMFileStorageTest : public ::testing::TestWithParam<Storage> {
protected:
    std::vector<std::string> Read(std::string_view text, bool* scrambled = nullptr) {
        const CString path = m_dir.File("file.qtx");
        WriteBytes(path, Stored(text, GetParam()));
        return ReadAllLines(path, scrambled);
    }
    host::testing::TempDir m_dir;
};

TEST_P(VLMFileStorageTest, MarkerIsConsumedAndLineEndsAreDropped) {
    bool scrambled = false;
    // A line ends at LF, and a single CR right before it is dropped with it. A CR elsewhere is
    // text, so of the two before the last LF the first stays. Blanks at both ends of a line stay
    // too.
    const auto lines = Read("pcb\n__version 4\r\n\n  __name a b \r\nlast\rline\r\r\nend", &scrambled);
    EXPECT_EQ(scrambled, GetParam() == Storage::Scrambled);
    const std::vector<std::string> expected{"pcb", "__version 4", "", "  __name a b ", "last\rline\r", "end"};
    EXPECT_EQ(lines, expected);
}

TEST_P(VLMFileStorageTest, WindowBoundaryInsideACrLfPairOrATokenChangesNothing) {
    // The first line's length moves the window's edge across the CR LF pair
    // and the long token that follow it.
    const std::string token(40, 'T');
    // In a plain copy the marker is byte 0, so the CR is at offset padding + 1 and the LF at
    // padding + 2. With padding at kWindowSize - 2 the LF is the byte at offset kWindowSize; with
    // kWindowSize - 45 that byte is the 2 of " 12", just past the token.
    for (std::size_t padding = CVLMFile::kWindowSize - 45; padding <= CVLMFile::kWindowSize + 5; ++padding) {
        const std::string first(padding, 'p');
        const std::string text = first + "\r\n" + token + " 12\r\n" + first + "\r\n" + token + "\n";
        const std::vector<std::string> expected{first, token + " 12", first, token};
        ASSERT_EQ(Read(text), expected) << "first line of " << padding << " bytes";
    }
}

TEST_P(VLMFileStorageTest, LinesLongerThanTheWindowReadWhole) {
    std::string text;
    std::vector<std::string> expected;
    constexpr std::size_t kWindow = CVLMFile::kWindowSize;
    // Lines that fill the window, outgrow it, and outgrow it twice over,
    // among short ones.
    const std::size_t lengths[] = {498,         499,         500,     501,         1000,            5000, 3, 20000,
                                   kWindow - 2, kWindow - 1, kWindow, kWindow + 1, 2 * kWindow + 7, 5};
    for (std::size_t length : lengths) {
        std::string line;
        // The letters run in a cycle of 26, so pieces joined in the wrong order show up, which one
        // repeated letter would hide.
        for (std::size_t i = 0; i < length; ++i) line += static_cast<char>('a' + i % 26);
        text += line + "\r\n";
        expected.push_back(line);
    }
    EXPECT_EQ(Read(text), expected);
}

TEST_P(VLMFileStorageTest, BlankLinesAreLinesAndAFinalLineNeedsNoLineEnd) {
    const std::vector<std::string> expected{"", "", "x", "", "__end"};
    EXPECT_EQ(Read("\n\r\nx\n\n__end"), expected);
}

INSTANTIATE_TEST_SUITE_P(PlainAndScrambled, VLMFileStorageTest,
                         ::testing::Values(Storage::Plain, Storage::Scrambled),
                         [](const auto& info) { return info.param == Storage::Plain ? "Plain" : "Scrambled"; });

TEST(VLMFileTest, PlainAndScrambledCopiesOfOneTextReadIdentically) {
    host::testing::TempDir dir;
    std::string text = "pcb\n__version 4\n__origin VLMDESK\n";
    for (int i = 0; i < 300; ++i) text += "__via 1 " + std::to_string(i * 254) + " -" + std::to_string(i) + "\r\n";
    WriteBytes(dir.File("plain.qtx"), "." + text);
    WriteBytes(dir.File("scrambled.qtx"), ScrambledFile(text));
    // Makes sure the helper really scrambles; otherwise the comparison below would set two plain
    // files side by side.
    EXPECT_NE(ReadBytes(dir.File("scrambled.qtx"))[0], '.');
    EXPECT_EQ(ReadAllLines(dir.File("plain.qtx")), ReadAllLines(dir.File("scrambled.qtx")));
}

TEST(VLMFileTest, EmptyFileAndMarkerAloneHoldNoLines) {
    host::testing::TempDir dir;
    for (std::string bytes : {std::string(), std::string("."), ScrambledFile("")}) {
        WriteBytes(dir.File("f"), bytes);
        EXPECT_TRUE(ReadAllLines(dir.File("f")).empty()) << bytes.size() << " bytes";
    }
}

TEST(VLMFileTest, MissingFileDoesNotOpen) {
    host::testing::TempDir dir;
    CVLMFile file;
    EXPECT_FALSE(file.OpenRead(dir.File("absent.qtx")));
    std::string line;
    // A file that never opened throws instead of returning false, so a failed open cannot pass for
    // an empty file.
    EXPECT_THROW(file.ReadLine(line), CFileException);
}

TEST(VLMFileTest, WriterScramblesFromTheMarkerOnAcrossChunks) {
    host::testing::TempDir dir;
    std::string text;
    for (int i = 0; i < 400; ++i) text += "__con U" + std::to_string(i) + " 1\n";  // well over one chunk
    CVLMFile writer;
    ASSERT_TRUE(writer.OpenWrite(dir.File("out.qtx")));
    // The first write ends inside a token, after "__con U", so the scrambling has to carry on from
    // one call to the next. Nothing calls SetScrambled here: a new CVLMFile writes scrambled.
    writer.Write(text.substr(0, 7));
    writer.Write(text.substr(7));
    writer.Close();
    EXPECT_EQ(ReadBytes(dir.File("out.qtx")), ScrambledFile(text));

    CVLMFile reader;
    ASSERT_TRUE(reader.OpenRead(dir.File("out.qtx")));
    EXPECT_TRUE(reader.IsScrambled());
    CString line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "__con U0 1");
}

// Writers hand over single tokens and whole sections alike; the bytes must
// come out the same wherever the writer's blocks end.
TEST(VLMFileTest, WritesOfEverySizeAcrossBlocksComeOutInOrder) {
    host::testing::TempDir dir;
    std::string text;
    for (int i = 0; text.size() < 5 * CVLMFile::kWriteBlock; ++i) text += "__via 1 " + std::to_string(i * 37) + "\n";
    for (const bool scrambled : {true, false}) {
        const CString path = dir.File(scrambled ? "scrambled.qtx" : "plain.qtx");
        CVLMFile writer;
        writer.SetScrambled(scrambled);
        ASSERT_TRUE(writer.OpenWrite(path));
        std::size_t at = 0;
        // The first three sizes add up to kWriteBlock - 1, so the two-byte write lands on the end
        // of the first block; the next is longer than two blocks, and the empty one must change
        // nothing. The sum, 3 * kWriteBlock + 1006, has to stay within the text, since substr
        // throws when its start is past the end.
        for (const std::size_t size : {std::size_t{1}, std::size_t{7}, CVLMFile::kWriteBlock - 9, std::size_t{2},
                                       2 * CVLMFile::kWriteBlock + 5, std::size_t{0}, std::size_t{1000}}) {
            writer.Write(std::string_view(text).substr(at, size));
            at += size;
        }
        while (at < text.size()) {
            writer.Write(std::string_view(text).substr(at, 3));
            at += 3;
        }
        writer.Close();
        EXPECT_EQ(ReadBytes(path), scrambled ? ScrambledFile(text) : "." + text) << (scrambled ? "scrambled" : "plain");
    }
}

// The inner block ends the writer's life before the file is read back, so the destructor has to
// write out what is still held.
TEST(VLMFileTest, WriterDroppedWithoutCloseKeepsWhatItWasGiven) {
    host::testing::TempDir dir;
    {
        CVLMFile writer;
        ASSERT_TRUE(writer.OpenWrite(dir.File("out.qtx")));
        writer.Write("pcb\n__version 4\n");
    }
    EXPECT_EQ(ReadBytes(dir.File("out.qtx")), ScrambledFile("pcb\n__version 4\n"));
}

// Writes to the Linux device /dev/full fail as if the disk were full. Write must not throw for
// these four bytes, as it stands outside EXPECT_THROW; the failure has to come out of Close.
TEST(VLMFileTest, WriteErrorIsRaisedByClose) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    CVLMFile writer;
    ASSERT_TRUE(writer.OpenWrite(CString("/dev/full")));
    writer.Write("pcb\n");
    EXPECT_THROW(writer.Close(), CFileException);
}

TEST(VLMFileTest, PlainWriterWritesTheMarkerAndTextAsTheyAre) {
    host::testing::TempDir dir;
    CVLMFile writer;
    writer.SetScrambled(false);
    ASSERT_TRUE(writer.OpenWrite(dir.File("out.qtx")));
    writer.Write("sch\n__version 4\n");
    writer.Close();
    EXPECT_EQ(ReadBytes(dir.File("out.qtx")), ".sch\n__version 4\n");
}

TEST(VLMFileTest, CloseWithDeleteRemovesTheFile) {
    host::testing::TempDir dir;
    CVLMFile writer;
    ASSERT_TRUE(writer.OpenWrite(dir.File("partial.qtx")));
    writer.Write("pcb\n");
    writer.Close(true);
    EXPECT_FALSE(std::filesystem::exists(dir.File("partial.qtx").GetString()));
}

TEST(VLMFileTest, WriterCannotCreateAFileInAMissingFolder) {
    host::testing::TempDir dir;
    CVLMFile writer;
    EXPECT_FALSE(writer.OpenWrite(dir.File("no/such/folder.qtx")));
    EXPECT_THROW(writer.Write("x"), CFileException);
}

}  // namespace
}  // namespace vlmport
