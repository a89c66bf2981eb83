// Where the service is stricter than a plain reading would make it: no
// archive is lost, overwritten or reported written when it was not.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>

#include "archive_source.h"
#include "testing/temp_dir.h"
#include "zip_test_support.h"
#include "zipper/zipper.h"

namespace zipper {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

class ZipperDecisionsTest : public ::testing::Test {
protected:
    fs::path Dir() const { return m_temp.Path(); }
    fs::path Archive() const { return Dir() / "d.zip"; }
    CString ArchiveString() const { return CString(Archive().string()); }

    // Writes d.zip with Python's zipfile; the body sees the archive as z and
    // the given text as sys.argv[2].
    void MakeArchiveWithPython(const std::string& body, const std::string& text) const {
        testing::ToolResult run = testing::RunPython(
            "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n" + body + "z.close()\n",
            {Archive().string(), text});
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }

    static void PatchLittleEndian32(std::string& bytes, size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[offset + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
    }
    static uint32_t ReadLittleEndian32(const std::string& bytes, size_t offset) {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[offset + static_cast<size_t>(i)]);
        return value;
    }

    // Extracts into a folder that already holds a file of that name, and
    // says whether the call succeeded; the earlier file must survive a
    // failure untouched, and nothing else may appear.
    bool ExtractOverEarlierFile(const char* name) const {
        fs::path out = Dir() / "out";
        fs::remove_all(out);
        fs::create_directories(out);
        WriteBytes(out / name, "earlier");
        testing::ScopedCurrentFolder here(out);
        bool extracted = ExtractFromZip(ArchiveString(), "", name);
        if (!extracted) {
            EXPECT_EQ(ReadBytes(out / name), "earlier") << name;
            EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1) << name;
        }
        return extracted;
    }

    host::testing::TempDir m_temp;
};

TEST_F(ZipperDecisionsTest, AFileThatIsNoArchiveIsNeverReplaced) {
    const std::string notAnArchive = "board notes, not a zip archive\n" + testing::SampleText(3000);
    WriteBytes(Archive(), notAnArchive);
    WriteBytes(Dir() / "a.txt", "a");
    EXPECT_FALSE(AddToZip(ArchiveString(), m_temp.File("a.txt"), "a.txt"));
    EXPECT_FALSE(RemoveFromZip(ArchiveString(), "a.txt"));
    EXPECT_FALSE(IsInZip(ArchiveString(), "a.txt"));
    EXPECT_FALSE(ExtractFromZip(ArchiveString(), "", "a.txt"));
    EXPECT_EQ(ReadBytes(Archive()), notAnArchive);
    EXPECT_TRUE(testing::FilesBeside(Archive()).empty());
}

TEST_F(ZipperDecisionsTest, AnEmptyFileIsStillAnEmptyArchive) {
    WriteBytes(Archive(), "");
    WriteBytes(Dir() / "a.txt", "a");
    EXPECT_TRUE(AddToZip(ArchiveString(), m_temp.File("a.txt"), "a.txt"));
    EXPECT_TRUE(IsInZip(ArchiveString(), "a.txt"));
}

TEST_F(ZipperDecisionsTest, AddReplacesByTheNormalisedName) {
    WriteBytes(Dir() / "one.txt", "one");
    WriteBytes(Dir() / "two.txt", "two");
    ASSERT_TRUE(AddToZip(ArchiveString(), m_temp.File("one.txt"), "dir\\a.txt"));
    ASSERT_TRUE(AddToZip(ArchiveString(), m_temp.File("two.txt"), "dir\\a.txt"));
    ASSERT_TRUE(AddToZip(ArchiveString(), m_temp.File("two.txt"), "/dir/a.txt"));
    std::vector<testing::EntryInfo> entries = testing::ListEntries(Archive());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "dir/a.txt");
}

TEST_F(ZipperDecisionsTest, ExtractionChecksCrcAndSizeAndLeavesNoFile) {
    const std::string content = testing::SampleText(5000);
    MakeArchiveWithPython("z.writestr('stored.txt', sys.argv[2])\n"
                          "z.writestr('deflated.txt', sys.argv[2], zipfile.ZIP_DEFLATED)\n",
                          content);
    const std::string good = ReadBytes(Archive());
    ASSERT_TRUE(ExtractOverEarlierFile("stored.txt"));
    ASSERT_TRUE(ExtractOverEarlierFile("deflated.txt"));

    std::string damaged = good;
    damaged[damaged.find(content.substr(0, 64)) + 2000] ^= 0x01;  // one bit of the stored data
    WriteBytes(Archive(), damaged);
    EXPECT_FALSE(ExtractOverEarlierFile("stored.txt"));

    struct Patch {
        const char* label;
        size_t field;  // offset in the central header
        int delta;
    };
    const Patch patches[] = {{"crc", 16, 1}, {"size larger", 24, 1}, {"size smaller", 24, -1}};
    for (const Patch& patch : patches) {
        std::string patched = good;
        size_t central = patched.find("PK\x01\x02", patched.find("PK\x01\x02") + 4);  // deflated.txt
        uint32_t value = ReadLittleEndian32(patched, central + patch.field);
        PatchLittleEndian32(patched, central + patch.field, value + static_cast<uint32_t>(patch.delta));
        WriteBytes(Archive(), patched);
        EXPECT_FALSE(ExtractOverEarlierFile("deflated.txt")) << patch.label;
    }
}

TEST_F(ZipperDecisionsTest, AFailedRenameKeepsTheOldArchiveAndReportsFailure) {
    MakeArchiveWithPython("z.writestr('a.txt', sys.argv[2])\nz.writestr('b.txt', sys.argv[2])\n", "ab");
    const std::string before = ReadBytes(Archive());
    // The archive's name is taken by a folder, so that the final rename must
    // fail after the temporary archive has been written in full.
    fs::path blocked = Dir() / "blocked";
    fs::create_directories(blocked / "inside");
    int fd = open(Archive().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ArchiveFileSource file(blocked.string(), fd);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = file.MakeSource(&error);
    ASSERT_NE(source, nullptr);
    zip_t* zip = zip_open_from_source(source, 0, &error);
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(zip_delete(zip, 0), 0);
    EXPECT_NE(zip_close(zip), 0);
    zip_discard(zip);
    zip_error_fini(&error);
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
    EXPECT_TRUE(testing::FilesBeside(blocked).empty());
    EXPECT_EQ(ReadBytes(Archive()), before);
}

TEST_F(ZipperDecisionsTest, TimesBefore1980AreStoredAsTheFirstMomentOf1980) {
    WriteBytes(Dir() / "old.txt", "old");
    struct timespec times[2] = {{173000000, 0}, {173000000, 0}};  // 1975
    ASSERT_EQ(utimensat(AT_FDCWD, m_temp.File("old.txt"), times, 0), 0);
    ASSERT_TRUE(AddToZip(ArchiveString(), m_temp.File("old.txt"), "old.txt"));
    testing::EntryInfo entry = testing::ListEntries(Archive()).at(0);
    EXPECT_EQ(std::vector<int>({entry.year, entry.month, entry.day, entry.hour, entry.minute, entry.second}),
              std::vector<int>({1980, 1, 1, 0, 0, 0}));
}

mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// Every file the service replaces keeps its access rights: a private file
// must not become readable by others through an add, a remove or an
// extraction over it.
TEST_F(ZipperDecisionsTest, ReplacedFilesKeepTheirAccessRights) {
    const mode_t oldMask = umask(022);
    MakeArchiveWithPython("z.writestr('a.txt', sys.argv[2])\n", "secret");
    ASSERT_EQ(chmod(Archive().c_str(), 0600), 0);
    WriteBytes(Dir() / "b.txt", "b");
    EXPECT_TRUE(AddToZip(ArchiveString(), m_temp.File("b.txt"), "b.txt"));
    EXPECT_EQ(ModeOf(Archive()), 0600u) << "after add";
    EXPECT_TRUE(RemoveFromZip(ArchiveString(), "b.txt"));
    EXPECT_EQ(ModeOf(Archive()), 0600u) << "after remove";

    fs::path out = Dir() / "out";
    fs::create_directories(out);
    WriteBytes(out / "a.txt", "earlier");
    ASSERT_EQ(chmod((out / "a.txt").c_str(), 0600), 0);
    {
        testing::ScopedCurrentFolder here(out);
        EXPECT_TRUE(ExtractFromZip(ArchiveString(), "", "a.txt"));
    }
    EXPECT_EQ(ReadBytes(out / "a.txt"), "secret");
    EXPECT_EQ(ModeOf(out / "a.txt"), 0600u) << "extracted over a private file";

    // A file extracted where none was gets the usual rights.
    fs::remove(out / "a.txt");
    {
        testing::ScopedCurrentFolder here(out);
        EXPECT_TRUE(ExtractFromZip(ArchiveString(), "", "a.txt"));
    }
    EXPECT_EQ(ModeOf(out / "a.txt"), 0644u) << "new file";

    // An archive left without entries is still written as a replacement.
    EXPECT_TRUE(RemoveFromZip(ArchiveString(), "a.txt"));
    EXPECT_EQ(ModeOf(Archive()), 0600u) << "emptied";
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir()), fs::directory_iterator()), 3);
    umask(oldMask);
}

}  // namespace
}  // namespace zipper
