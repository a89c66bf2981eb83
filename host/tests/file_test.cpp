/*
 * Pins down how CFile and CStdioFile treat line ends in text and binary mode, and how a failed
 * open is reported. The tests write a file in one mode, then read it back in the other or in both,
 * so a translation on one side cannot hide a mistake on the other.
 */
#include <gtest/gtest.h>

#include <string>

#include "afx/file.h"
#include "testing/temp_dir.h"

namespace {

// Binary mode lets CR LF through untouched. The string is sized from the file length, then cut to
// the count that Read returned.
std::string ReadBytes(const CString& path) {
    CFile file(path, CFile::modeRead | CFile::typeBinary);
    std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
    bytes.resize(file.Read(bytes.data(), static_cast<unsigned>(bytes.size())));
    return bytes;
}

}  // namespace

TEST(CStdioFileTest, TextModeWritesCrLfAndReadsItBack) {
    host::testing::TempDir dir;
    CString path = dir.File("lines.txt");
    {
        CStdioFile out(path, CFile::modeCreate | CFile::modeWrite);
        out.WriteString("one\ntwo\n");
        // The writer is closed before ReadBytes opens the same path.
        out.Close();
    }
    EXPECT_EQ(ReadBytes(path), "one\r\ntwo\r\n");

    CStdioFile in(path, CFile::modeRead);
    CString line;
    ASSERT_TRUE(in.ReadString(line));
    EXPECT_EQ(line, "one");
    ASSERT_TRUE(in.ReadString(line));
    EXPECT_EQ(line, "two");
    EXPECT_FALSE(in.ReadString(line));
}

TEST(CStdioFileTest, BinaryModeKeepsCarriageReturns) {
    host::testing::TempDir dir;
    CString path = dir.File("raw.txt");
    {
        CFile out(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        out.Write("a\r\nb\n", 5);
    }
    EXPECT_EQ(ReadBytes(path), "a\r\nb\n");
    // In binary mode ReadString still ends the line at LF and drops it, but the CR before it stays
    // in the text.
    CStdioFile in(path, CFile::modeRead | CFile::typeBinary);
    CString line;
    ASSERT_TRUE(in.ReadString(line));
    EXPECT_EQ(line, "a\r");

    // The same five bytes arrive as four in text mode: CR LF shrinks to LF and the lone LF stays.
    CFile text(path, CFile::modeRead | CFile::typeText);
    char buffer[16];
    unsigned got = text.Read(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, got), "a\nb\n");
}

TEST(CFileTest, OpeningAMissingFileRaisesFileNotFound) {
    host::testing::TempDir dir;
    try {
        CFile file(dir.File("missing"), CFile::modeRead);
        FAIL() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }
    // Open reports the failure by returning false and filling the exception object it was handed,
    // where the constructor throws.
    CFileException error;
    CFile file;
    EXPECT_FALSE(file.Open(dir.File("missing"), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
}

TEST(CStdioFileTest, TextModeReadsJoinCrLfAcrossEveryReadSize) {
    // A CR LF split between two reads still gives one LF; a lone CR, also at
    // the end of the file, stays.
    struct Case {
        std::string bytes;
        std::string text;
    };
    host::testing::TempDir dir;
    CString path = dir.File("edges.txt");
    for (const Case& c : {Case{"a\r\nb\r\n", "a\nb\n"}, Case{"\r\n\r\n", "\n\n"}, Case{"a\r", "a\r"},
                          Case{"a\r\r\n", "a\r\n"}, Case{"a\rb", "a\rb"}, Case{"\r", "\r"}, Case{"\n\r\n\r", "\n\n\r"}}) {
        {
            CFile out(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
            out.Write(c.bytes.data(), static_cast<unsigned>(c.bytes.size()));
        }
        // Size 1 splits each CR LF between two reads, and size 2 splits the first one in
        // "a\r\nb\r\n". A read that returned 0 before the end would stop the loop early and cut
        // the text short.
        for (unsigned size = 1; size <= 4; ++size) {
            CFile in(path, CFile::modeRead | CFile::typeText);
            std::string text;
            char buffer[4];
            while (unsigned got = in.Read(buffer, size)) text.append(buffer, got);
            EXPECT_EQ(text, c.text) << "read size " << size;
        }
    }
}
