#include <gtest/gtest.h>

#include <string>

#include "afx/file.h"
#include "testing/temp_dir.h"

namespace {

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
    CStdioFile in(path, CFile::modeRead | CFile::typeBinary);
    CString line;
    ASSERT_TRUE(in.ReadString(line));
    EXPECT_EQ(line, "a\r");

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
    CFileException error;
    CFile file;
    EXPECT_FALSE(file.Open(dir.File("missing"), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
}
