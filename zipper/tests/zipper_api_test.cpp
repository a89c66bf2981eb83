// The four functions as the host calls them.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "testing/temp_dir.h"
#include "zip_test_support.h"
#include "zipper/zipper.h"

namespace zipper {
namespace {

namespace fs = std::filesystem;
using testing::ListEntries;
using testing::ReadBytes;
using testing::WriteBytes;

// Drives the four functions against d.zip in a folder of its own and judges the outcome through
// Python's zipfile or the raw bytes. The archive does not exist at the start of a test, so the
// first call or a Python script creates it.
class ZipperApiTest : public ::testing::Test {
protected:
    fs::path Dir() const { return m_temp.Path(); }
    CString Path(const char* name) const { return m_temp.File(name); }
    fs::path Archive() const { return Dir() / "d.zip"; }
    CString ArchiveString() const { return CString(Archive().string()); }

    // A source file with the given content, in the scratch folder.
    CString Source(const char* name, const std::string& content) const {
        WriteBytes(Dir() / name, content);
        return Path(name);
    }

    std::vector<std::string> EntryNames() const {
        // Keeps archive order and repeated names, which tests on order and on twin entries rely
        // on.
        std::vector<std::string> names;
        for (const testing::EntryInfo& entry : ListEntries(Archive())) names.push_back(entry.name);
        return names;
    }

    std::string Extracted(const char* name) const {
        fs::path out = Dir() / "out";
        fs::create_directories(out);
        testing::ScopedCurrentFolder here(out);
        // An EXPECT, as ASSERT cannot be used in a function that returns a value. The name may
        // have folders in it, but the file lands directly in out/.
        EXPECT_TRUE(ExtractFromZip(ArchiveString(), CString(), CString(name))) << name;
        return ReadBytes(out / fs::path(name).filename());
    }

    // Looks for names such as "d.zip.something" next to the archive; d.zip itself does not count.
    bool TempArchiveLeft() const { return !testing::FilesBeside(Archive()).empty(); }

    host::testing::TempDir m_temp;
};

TEST_F(ZipperApiTest, AddCreatesTheArchiveWithTheOneEntry) {
    std::string content = testing::SampleText(100000);
    ASSERT_TRUE(AddToZip(ArchiveString(), Source("a.txt", content), "a.txt"));
    std::vector<testing::EntryInfo> entries = ListEntries(Archive());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "a.txt");
    // Method 8 is Deflate.
    EXPECT_EQ(entries[0].method, 8);
    // The mask 0x9 joins bit 0, encryption, and bit 3, the data descriptor.
    EXPECT_EQ(entries[0].flags & 0x9u, 0u) << "neither encrypted nor with a data descriptor";
    // The low byte holds the DOS attributes, where 32 is the archive bit of an ordinary file.
    EXPECT_EQ(entries[0].externalAttributes & 0xFFu, 32u);
    EXPECT_EQ(entries[0].size, content.size());
    // Shows that the data was really compressed and not merely labelled so.
    EXPECT_LT(fs::file_size(Archive()), content.size() / 2);
    EXPECT_EQ(Extracted("a.txt"), content);
    EXPECT_FALSE(TempArchiveLeft());
}

TEST_F(ZipperApiTest, AddingANameAgainReplacesOnlyThatEntry) {
    ASSERT_TRUE(AddToZip(ArchiveString(), Source("a.txt", "first a"), "a.txt"));
    ASSERT_TRUE(AddToZip(ArchiveString(), Source("b.txt", "first b"), "b.txt"));
    ASSERT_TRUE(AddToZip(ArchiveString(), Source("c.txt", "first c"), "c.txt"));
    // The content comes from another file, so it is the entry name, not the source name, that
    // decides what is replaced.
    ASSERT_TRUE(AddToZip(ArchiveString(), Source("b2.txt", "second b"), "b.txt"));
    std::vector<std::string> names = EntryNames();
    // Sorted because the place of the replaced entry is not part of what this test fixes.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(Extracted("a.txt"), "first a");
    EXPECT_EQ(Extracted("b.txt"), "second b");
    EXPECT_EQ(Extracted("c.txt"), "first c");
    EXPECT_EQ(testing::PythonTestZip(Archive()), "");
    EXPECT_FALSE(TempArchiveLeft());
}

TEST_F(ZipperApiTest, EmptyNameTakesThePartBehindTheLastForwardSlash) {
    // On this system "C:" is an ordinary folder name.
    fs::create_directories(Dir() / "C:" / "work");
    WriteBytes(Dir() / "C:" / "work" / "board.pcb", "forward");
    // On this system a backslash is part of the file name.
    WriteBytes(Dir() / "C:\\work\\board.pcb", "backward");
    testing::ScopedCurrentFolder here(Dir());
    ASSERT_TRUE(AddToZip("d.zip", "C:/work/board.pcb", ""));
    ASSERT_TRUE(AddToZip("d.zip", "C:\\work\\board.pcb", ""));
    // The second source has no forward slash, so its whole name is taken, and its backslashes are
    // turned into slashes afterwards. Cutting after that conversion would give "board.pcb" for
    // both files, and the second would replace the first.
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"board.pcb", "C:/work/board.pcb"}));
}

TEST_F(ZipperApiTest, NamesAreNormalisedAndFoldersMarked) {
    CString file = Source("x", "data");
    // The same source is used three times, so differences between the entries come from the names
    // alone. Leading separators of both kinds are dropped, however many there are.
    ASSERT_TRUE(AddToZip(ArchiveString(), file, "\\dir\\sub\\x.txt"));
    ASSERT_TRUE(AddToZip(ArchiveString(), file, "//top.txt"));
    ASSERT_TRUE(AddToZip(ArchiveString(), file, "folder\\"));
    std::vector<testing::EntryInfo> entries = ListEntries(Archive());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "dir/sub/x.txt");
    EXPECT_EQ(entries[1].name, "top.txt");
    EXPECT_EQ(entries[2].name, "folder/");
    EXPECT_EQ(entries[0].externalAttributes & 0xFFu, 32u);
    // A name that ends in a separator is marked as a folder: 16 is the DOS directory bit, where
    // the file above has 32.
    EXPECT_EQ(entries[2].externalAttributes & 0xFFu, 16u);
}

TEST_F(ZipperApiTest, InvalidNamesAndUnreadableSourcesLeaveTheArchiveAlone) {
    ASSERT_TRUE(AddToZip(ArchiveString(), Source("a.txt", "a"), "a.txt"));
    std::string before = ReadBytes(Archive());
    // Nothing is left of these names once their separators are stripped. The source is readable,
    // so the refusal must come from the name.
    for (const char* name : {"/", "\\", "/\\//"}) EXPECT_FALSE(AddToZip(ArchiveString(), Path("a.txt"), name)) << name;
    EXPECT_FALSE(AddToZip(ArchiveString(), Path("missing.txt"), "m.txt"));
    fs::create_directories(Dir() / "folder");
    // The folder exists, unlike missing.txt, so this is the case of a source that is present but
    // cannot be packed as a file.
    EXPECT_FALSE(AddToZip(ArchiveString(), Path("folder"), "folder.txt"));
    // Compares the whole archive byte for byte, so even a rewrite with the same entries but other
    // bytes would fail.
    EXPECT_EQ(ReadBytes(Archive()), before);
    EXPECT_FALSE(TempArchiveLeft());
}

TEST_F(ZipperApiTest, EntryTimeIsTheSourceModificationTimeInLocalTime) {
    const char* previous = std::getenv("TZ");
    // setenv may invalidate the pointer from getenv, so the value is copied first; afterwards the
    // pointer tells only whether TZ was set at all.
    std::string saved = previous ? previous : "";
    // The rule is spelled out in the value: one hour east of UTC, with summer time from the last
    // Sunday in March to the last Sunday in October. No time zone database is needed.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    CString file = Source("t.txt", "time");
    // 2021-06-15 11:45:31 UTC is 13:45:31 in summer time two hours east.
    struct timespec times[2] = {{1623757531, 0}, {1623757531, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file, times, 0), 0);
    // The result is kept and asserted after TZ is restored, because a failing ASSERT returns at
    // once and would leave the changed zone to later tests.
    bool added = AddToZip(ArchiveString(), file, "t.txt");
    if (previous) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    ASSERT_TRUE(added);
    testing::EntryInfo entry = ListEntries(Archive()).at(0);
    // DOS times count seconds in steps of two: 31 is stored as 15 and read back as 30.
    EXPECT_EQ(std::vector<int>({entry.year, entry.month, entry.day, entry.hour, entry.minute, entry.second}),
              std::vector<int>({2021, 6, 15, 13, 45, 30}));
}

TEST_F(ZipperApiTest, ExtractWritesTheLastNamePartIntoTheCurrentFolder) {
    ASSERT_TRUE(AddToZip(ArchiveString(), Source("a.txt", "nested"), "parts/lib/a.txt"));
    fs::create_directories(Dir() / "here");
    testing::ScopedCurrentFolder here(Dir() / "here");
    // The folder argument names a place that does not exist and the call still succeeds, so it
    // does not choose where the file goes.
    EXPECT_TRUE(ExtractFromZip(ArchiveString(), "/no/such/folder", "parts/lib/a.txt"));
    EXPECT_EQ(ReadBytes(Dir() / "here" / "a.txt"), "nested");
    // A single item in the folder shows that no parts/lib path was created along with the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir() / "here"), fs::directory_iterator()), 1);
}

TEST_F(ZipperApiTest, ExtractOfAMissingNameCreatesNothing) {
    ASSERT_TRUE(AddToZip(ArchiveString(), Source("a.txt", "a"), "dir/a.txt"));
    fs::create_directories(Dir() / "here");
    testing::ScopedCurrentFolder here(Dir() / "here");
    EXPECT_FALSE(ExtractFromZip(ArchiveString(), "", "b.txt"));
    // The stored name is "dir/a.txt". Its last part alone, another case and a backslash must each
    // fail to match.
    EXPECT_FALSE(ExtractFromZip(ArchiveString(), "", "a.txt"));
    EXPECT_FALSE(ExtractFromZip(ArchiveString(), "", "DIR/A.TXT"));
    EXPECT_FALSE(ExtractFromZip(ArchiveString(), "", "dir\\a.txt"));
    EXPECT_TRUE(fs::is_empty(Dir() / "here"));
}

TEST_F(ZipperApiTest, IsInZipComparesTheNameExactly) {
    ASSERT_TRUE(AddToZip(ArchiveString(), Source("a.txt", "a"), "dir\\A.txt"));
    EXPECT_TRUE(IsInZip(ArchiveString(), "dir/A.txt"));
    // Adding turns the backslash into a slash but looking up does not, so the very name given to
    // AddToZip is not found.
    EXPECT_FALSE(IsInZip(ArchiveString(), "dir\\A.txt"));
    EXPECT_FALSE(IsInZip(ArchiveString(), "dir/a.txt"));
    EXPECT_FALSE(IsInZip(ArchiveString(), "A.txt"));
}

TEST_F(ZipperApiTest, IsInZipOnAMissingArchiveLeavesAnEmptyFile) {
    EXPECT_FALSE(IsInZip(ArchiveString(), "a.txt"));
    ASSERT_TRUE(fs::exists(Archive()));
    // Asking about a missing archive creates it with no bytes. The second question below then
    // meets an empty file and must also answer false.
    EXPECT_EQ(fs::file_size(Archive()), 0u);
    EXPECT_FALSE(IsInZip(ArchiveString(), "a.txt"));
}

TEST_F(ZipperApiTest, RemoveTakesOutOneEntryAndKeepsTheRest) {
    ASSERT_TRUE(AddToZip(ArchiveString(), Source("a.txt", "a"), "a.txt"));
    ASSERT_TRUE(AddToZip(ArchiveString(), Source("b.txt", "b"), "b.txt"));
    EXPECT_TRUE(RemoveFromZip(ArchiveString(), "a.txt"));
    EXPECT_EQ(EntryNames(), std::vector<std::string>{"b.txt"});
    EXPECT_EQ(Extracted("b.txt"), "b");
    // A name that is not there counts as success and leaves the entries as they are.
    EXPECT_TRUE(RemoveFromZip(ArchiveString(), "not-there.txt"));
    EXPECT_EQ(EntryNames(), std::vector<std::string>{"b.txt"});
    EXPECT_FALSE(TempArchiveLeft());
}

TEST_F(ZipperApiTest, ArchivesLeftWithoutEntriesAreAnEndRecordAlone) {
    // The end record has 22 bytes: the signature of four and 18 zeros for counts, size, offset and
    // comment length. The length is passed along with the zeros in mind, as they are content here
    // and not terminators.
    const std::string endRecordAlone = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    // Removing from a missing archive succeeds and creates a valid empty one, unlike IsInZip,
    // which leaves a file of no bytes.
    EXPECT_TRUE(RemoveFromZip(ArchiveString(), "a.txt")) << "missing archive";
    EXPECT_EQ(ReadBytes(Archive()), endRecordAlone);
    ASSERT_TRUE(AddToZip(ArchiveString(), Source("a.txt", "a"), "a.txt"));
    EXPECT_TRUE(RemoveFromZip(ArchiveString(), "a.txt")) << "last entry";
    EXPECT_EQ(ReadBytes(Archive()), endRecordAlone);
    EXPECT_TRUE(ListEntries(Archive()).empty());
    // An archive that is an end record alone must still take new entries.
    EXPECT_TRUE(AddToZip(ArchiveString(), Path("a.txt"), "again.txt"));
    EXPECT_EQ(EntryNames(), std::vector<std::string>{"again.txt"});
    EXPECT_FALSE(TempArchiveLeft());
}

TEST_F(ZipperApiTest, RemoveTakesTheFirstOfTwoEntriesOfOneName) {
    // Python's zipfile allows a repeated name but warns about it; the filter keeps that warning
    // quiet.
    ASSERT_EQ(testing::RunPython("import sys, zipfile, warnings\n"
                                 "warnings.simplefilter('ignore')\n"
                                 "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                 "    z.writestr('twin.txt', 'one')\n"
                                 "    z.writestr('twin.txt', 'two')\n",
                                 {Archive().string()})
                  .exitCode,
              0);
    // Extracting and removing must pick the same twin, the first. Otherwise the entry a caller has
    // just read would not be the one taken out.
    EXPECT_EQ(Extracted("twin.txt"), "one");
    EXPECT_TRUE(RemoveFromZip(ArchiveString(), "twin.txt"));
    EXPECT_EQ(EntryNames(), std::vector<std::string>{"twin.txt"});
    // out/twin.txt still holds "one" from the extraction above, so this also shows that an
    // existing file is overwritten.
    EXPECT_EQ(Extracted("twin.txt"), "two");
}

// The raw DOS stamps of every entry, as "name central-stamp local-stamp"
// lines (time and date bytes in hex).
std::string RawStamps(const fs::path& archive) {
    // Reads the bytes directly because a stamp is stored twice, in the central directory and in
    // the local header, and both copies matter. The script finds the end record, takes entry count
    // and directory offset from it and steps through the headers: 46 fixed bytes plus name, extra
    // field and comment.
    testing::ToolResult run = testing::RunPython(
        "import sys, zipfile\n"
        "data = open(sys.argv[1], 'rb').read()\n"
        "pos = data.rfind(b'PK\\x05\\x06')\n"
        "count, offset = int.from_bytes(data[pos + 10:pos + 12], 'little'), int.from_bytes(data[pos + 16:pos + 20], 'little')\n"
        "for _ in range(count):\n"
        "    h = data[offset:offset + 46]\n"
        "    n, e, c = (int.from_bytes(h[i:i + 2], 'little') for i in (28, 30, 32))\n"
        "    local = int.from_bytes(h[42:46], 'little')\n"
        "    print(data[offset + 46:offset + 46 + n].decode(), h[12:16].hex(), data[local + 10:local + 14].hex())\n"
        "    offset += 46 + n + e + c\n",
        {archive.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return run.standardOutput;
}

TEST_F(ZipperApiTest, CarriedOverEntriesKeepTheirDosStamps) {
    // Stamps that are no valid local time here: a zero date, an hour that
    // summer time skips, fields out of range.
    const char* previous = std::getenv("TZ");
    std::string saved = previous ? previous : "";
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    // The values fit the bit fields of a DOS stamp though they are no real times: hour 25 fits in
    // five bits and minute 61 in six. A conversion to local time and back would alter them.
    ASSERT_EQ(testing::RunPython("import sys, zipfile\n"
                                 "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                 "    for name, stamp in (('zero', (1980, 0, 0, 0, 0, 0)), ('gap', (2021, 3, 28, 2, 30, 0)),\n"
                                 "                        ('odd', (2021, 2, 30, 25, 61, 0)), ('plain', (2020, 5, 6, 7, 8, 10)),\n"
                                 "                        ('gone', (2020, 5, 6, 7, 8, 10))):\n"
                                 "        z.writestr(zipfile.ZipInfo(name, stamp), name)\n",
                                 {Archive().string()})
                  .exitCode,
              0);
    std::string before = RawStamps(Archive());
    // Both changes run while the special zone is set, since that is where a converted stamp would
    // go wrong.
    bool added = AddToZip(ArchiveString(), Source("new", "new"), "new");
    bool removed = RemoveFromZip(ArchiveString(), "gone");
    if (previous) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    ASSERT_TRUE(added);
    ASSERT_TRUE(removed);
    std::string after = RawStamps(Archive());
    // "gone" was written last, so the text in front of it covers the four entries that must
    // survive.
    std::string expected = before.substr(0, before.find("gone "));
    EXPECT_EQ(after.substr(0, expected.size()), expected);
    // The new entry follows directly after the four old ones, which also proves that the line for
    // "gone" has disappeared.
    EXPECT_EQ(after.substr(expected.size(), 4), "new ");
    EXPECT_EQ(testing::PythonTestZip(Archive()), "");
}

}  // namespace
}  // namespace zipper
