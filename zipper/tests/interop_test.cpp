// Archives that other tools wrote, and archives of ours read by other tools.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "testing/temp_dir.h"
#include "zip_test_support.h"
#include "zipper/zipper.h"

namespace zipper {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::RunTool;
using testing::WriteBytes;

// GoogleTest builds a new fixture for each test, so the tests share neither the folder nor the
// archive. Set-up leaves d.zip uncreated: an outside tool or AddToZip has to make it first.
class InteropTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The generator is seeded with a fixed default, so the content is the same in each run.
        m_content = testing::SampleText(300000);
        WriteBytes(Dir() / "sample.txt", m_content);
        fs::create_directories(Dir() / "out");
    }

    fs::path Dir() const { return m_temp.Path(); }
    fs::path Archive() const { return Dir() / "d.zip"; }
    CString ArchiveString() const { return CString(Archive().string()); }

    std::map<std::string, testing::EntryInfo> EntriesByName() const {
        std::map<std::string, testing::EntryInfo> entries;
        // Keyed by name, so of two entries with one name the later would win and size() counts
        // distinct names.
        for (const testing::EntryInfo& entry : testing::ListEntries(Archive())) entries[entry.name] = entry;
        return entries;
    }

    // Extracts into out/ and gives the extracted bytes, or "<failed>".
    std::string Extract(const std::string& name) const {
        // ExtractFromZip writes into the current folder, so out/ has to be current during the
        // call. The guard puts the old folder back on both returns.
        testing::ScopedCurrentFolder here(Dir() / "out");
        if (!ExtractFromZip(ArchiveString(), "", CString(name))) return "<failed>";
        // The extracted file carries just the last part of the entry name: "ours/sample.txt" is
        // read back from out/sample.txt.
        return ReadBytes(Dir() / "out" / fs::path(name).filename());
    }

    // Packs the sample under the given name with one 7-Zip method. The "a" command adds to an
    // existing archive, so repeated calls collect their entries in the same d.zip.
    void SevenZip(const std::string& name, const std::string& method) const {
        fs::path copy = Dir() / name;
        WriteBytes(copy, m_content);
        testing::ToolResult run =
            RunTool({testing::SevenZipCommand(), "a", "-tzip", "-bd", "-mm=" + method, Archive().string(), name}, Dir());
        // A failed ASSERT leaves this helper alone; the calling test is marked as failed but runs
        // on.
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }

    // Adds one more entry through the service; the archive must still read
    // back whole in the outside tools.
    void AddOurEntry() const {
        // ASSERT needs a function returning void, which is why this helper reports through
        // GoogleTest and gives no result.
        ASSERT_TRUE(AddToZip(ArchiveString(), m_temp.File("sample.txt"), "ours/sample.txt"));
        EXPECT_EQ(Extract("ours/sample.txt"), m_content);
    }

    std::string m_content;
    host::testing::TempDir m_temp;
};

TEST_F(InteropTest, ReadsEveryMethodPythonWrites) {
    testing::ToolResult run = testing::RunPython(
        "import sys, zipfile\n"
        "data = open(sys.argv[2], 'rb').read()\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    for name, method in (('stored', 0), ('deflate', 8), ('bzip2', 12), ('lzma', 14)):\n"
        "        z.writestr(name + '.txt', data, method)\n",
        {Archive().string(), (Dir() / "sample.txt").string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::map<std::string, testing::EntryInfo> before = EntriesByName();
    // For LZMA entries, flag bit 1 (0x2) says that the compressed stream closes with an end
    // marker.
    EXPECT_NE(before.at("lzma.txt").flags & 0x2u, 0u) << "Python writes the LZMA end marker";
    for (const char* name : {"stored.txt", "deflate.txt", "bzip2.txt", "lzma.txt"}) {
        EXPECT_TRUE(IsInZip(ArchiveString(), name)) << name;
        EXPECT_EQ(Extract(name), m_content) << name;
    }

    AddOurEntry();
    std::map<std::string, testing::EntryInfo> after = EntriesByName();
    // Four entries from Python and one of ours.
    ASSERT_EQ(after.size(), 5u);
    // An unchanged method number shows that adding an entry did not repack the old ones with
    // another method.
    for (const auto& [name, entry] : before) EXPECT_EQ(after.at(name).method, entry.method) << name;
    EXPECT_EQ(testing::PythonTestZip(Archive()), "");
}

TEST_F(InteropTest, ReadsSevenZipLzmaAndBzip2AndRefusesMethodsItCannotDecode) {
    // The two LZMA entries differ in the end marker, so the reader meets both forms: one where the
    // marker closes the data and one where it has to stop without it.
    SevenZip("lzma.txt", "LZMA:eos=off");
    SevenZip("lzma-eos.txt", "LZMA");
    SevenZip("bzip2.txt", "BZip2");
    SevenZip("deflate64.txt", "Deflate64");
    SevenZip("ppmd.txt", "PPMd");
    std::map<std::string, testing::EntryInfo> before = EntriesByName();
    EXPECT_EQ(before.at("lzma.txt").flags & 0x2u, 0u) << "7-Zip writes LZMA without the end marker";
    EXPECT_EQ(before.at("deflate64.txt").method, 9);
    EXPECT_EQ(before.at("ppmd.txt").method, 98);
    EXPECT_NE(before.at("lzma-eos.txt").flags & 0x2u, 0u);
    for (const char* name : {"lzma.txt", "lzma-eos.txt", "bzip2.txt"}) EXPECT_EQ(Extract(name), m_content) << name;
    // The extractions above left files in out/. It is emptied here so that the is_empty check
    // below proves that a refused entry creates no file.
    fs::remove_all(Dir() / "out");
    fs::create_directories(Dir() / "out");
    EXPECT_EQ(Extract("deflate64.txt"), "<failed>");
    EXPECT_EQ(Extract("ppmd.txt"), "<failed>");
    EXPECT_TRUE(fs::is_empty(Dir() / "out"));

    // Entries we cannot decode are still carried over as they were.
    AddOurEntry();
    // Five entries from 7-Zip plus ours make six; taking bzip2.txt out leaves the five counted
    // below.
    EXPECT_TRUE(RemoveFromZip(ArchiveString(), "bzip2.txt"));
    std::map<std::string, testing::EntryInfo> after = EntriesByName();
    EXPECT_EQ(after.size(), 5u);
    EXPECT_EQ(after.at("deflate64.txt").method, 9);
    EXPECT_EQ(after.at("ppmd.txt").method, 98);
    // 7-Zip can decode Deflate64 and PPMd, so its test also checks the data of the entries that
    // our own reader refuses.
    testing::ToolResult test = RunTool({testing::SevenZipCommand(), "t", Archive().string()});
    EXPECT_EQ(test.exitCode, 0) << test.output;
}

TEST_F(InteropTest, ReadsAnInfoZipEntryWithADataDescriptor) {
    // Zip writes data descriptors when it streams the archive into a pipe.
    testing::ToolResult run =
        RunTool({"python3", "-c",
                 "import subprocess, sys\n"
                 "data = open(sys.argv[2], 'rb').read()\n"
                 "out = subprocess.run(['zip', '-q', '-fz-', '-', '-'], input=data, stdout=subprocess.PIPE, check=True)\n"
                 "open(sys.argv[1], 'wb').write(out.stdout)\n",
                 Archive().string(), (Dir() / "sample.txt").string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Flag bit 3 (0x8) says that checksum and sizes follow the data, as they were unknown when the
    // local header went out. Zip names an entry read from standard input "-".
    ASSERT_NE(EntriesByName().at("-").flags & 0x8u, 0u) << "the entry has a data descriptor";
    EXPECT_EQ(Extract("-"), m_content);
    AddOurEntry();
    testing::ToolResult test = RunTool({"unzip", "-tq", Archive().string()});
    EXPECT_EQ(test.exitCode, 0) << test.output;
    // Read a second time because AddOurEntry has changed the archive since the first extraction.
    EXPECT_EQ(Extract("-"), m_content);
}

TEST_F(InteropTest, OurArchivesPassUnzipAndPython) {
    WriteBytes(Dir() / "empty.txt", "");
    // Text from another seed followed by 5,000 zero bytes gives content with a long run and NUL
    // characters, which a string-based copy would cut short.
    WriteBytes(Dir() / "random.bin", testing::SampleText(70000, 7) + std::string(5000, '\0'));
    ASSERT_TRUE(AddToZip(ArchiveString(), m_temp.File("sample.txt"), "docs\\sample.txt"));
    ASSERT_TRUE(AddToZip(ArchiveString(), m_temp.File("empty.txt"), "empty.txt"));
    ASSERT_TRUE(AddToZip(ArchiveString(), m_temp.File("random.bin"), "random.bin"));
    testing::ToolResult test = RunTool({"unzip", "-tq", Archive().string()});
    EXPECT_EQ(test.exitCode, 0) << test.output;
    EXPECT_EQ(testing::PythonTestZip(Archive()), "");
    testing::ToolResult unzip = RunTool({"unzip", "-q", Archive().string(), "-d", (Dir() / "unzipped").string()});
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output;
    // The entry was added as "docs\sample.txt"; unzip finds it in a docs folder because the stored
    // name has a forward slash.
    EXPECT_EQ(ReadBytes(Dir() / "unzipped" / "docs" / "sample.txt"), m_content);
    EXPECT_EQ(ReadBytes(Dir() / "unzipped" / "random.bin"), ReadBytes(Dir() / "random.bin"));
    // Empty content still differs from "<failed>", so this also checks that the call reported
    // success.
    EXPECT_EQ(Extract("empty.txt"), "");
}

}  // namespace
}  // namespace zipper
