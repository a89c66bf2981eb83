// Archives that are damaged, lie about their contents or name entries so as
// to reach outside the current folder: a clear false, nothing written where
// it should not be, and never a crash.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>

#include "testing/temp_dir.h"
#include "zip_test_support.h"
#include "zipper/zipper.h"

namespace zipper {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

void Put16(std::string& bytes, size_t offset, uint16_t value) {
    bytes.at(offset) = static_cast<char>(value & 0xFF);
    bytes.at(offset + 1) = static_cast<char>(value >> 8);
}

void Put32(std::string& bytes, size_t offset, uint32_t value) {
    Put16(bytes, offset, static_cast<uint16_t>(value & 0xFFFF));
    Put16(bytes, offset + 2, static_cast<uint16_t>(value >> 16));
}

uint32_t Get32(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    for (size_t i = 4; i-- > 0;) value = value << 8 | static_cast<uint8_t>(bytes.at(offset + i));
    return value;
}

// What MakeArchive stores for the name.
std::string Repeated(const std::string& name) {
    std::string data;
    for (int i = 0; i < 50; ++i) data += name;
    return data;
}

size_t EndRecord(const std::string& bytes) { return bytes.rfind(std::string("PK\x05\x06", 4)); }

// The central header of the n-th entry (from 0).
size_t CentralHeader(const std::string& bytes, int n) {
    size_t at = Get32(bytes, EndRecord(bytes) + 16);
    for (int i = 0; i < n; ++i) at = bytes.find(std::string("PK\x01\x02", 4), at + 4);
    return at;
}

class HostileArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(Out()); }

    fs::path Dir() const { return m_temp.Path(); }
    fs::path Out() const { return Dir() / "work" / "out"; }
    fs::path Archive() const { return Dir() / "d.zip"; }
    CString ArchiveString() const { return CString(Archive().string()); }

    // Writes d.zip with Python's zipfile: one entry per name, each holding
    // its own name as data, Deflate-compressed; `setup` runs first, `finish`
    // (with the archive as z, indented) last.
    void MakeArchive(const std::vector<std::string>& names, const std::string& setup = "",
                     const std::string& finish = "") const {
        std::vector<std::string> args = {Archive().string()};
        args.insert(args.end(), names.begin(), names.end());
        const std::string program = "import sys, zipfile\n" + setup +
                                    "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                                    "    for name in sys.argv[2:]:\n"
                                    "        z.writestr(name, name * 50)\n" +
                                    finish;
        testing::ToolResult run = testing::RunPython(program, args);
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }

    std::set<fs::path> FilesBeneathDir() const {
        std::set<fs::path> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Dir())) files.insert(entry.path());
        return files;
    }

    // Extracts in Out() and gives what was written there, or "<failed>";
    // nothing may appear anywhere else beneath Dir().
    std::string Extract(const std::string& name, const std::string& expectedFile) const {
        std::set<fs::path> before = FilesBeneathDir();
        bool extracted;
        {
            testing::ScopedCurrentFolder here(Out());
            extracted = ExtractFromZip(ArchiveString(), "", CString(name));
        }
        std::vector<fs::path> written;
        for (const fs::path& file : FilesBeneathDir())
            if (!before.count(file)) written.push_back(file);
        std::string content = "<failed>";
        if (!extracted)
            EXPECT_TRUE(written.empty()) << name << " left " << written.front();
        else if (written == std::vector<fs::path>{Out() / expectedFile})
            content = ReadBytes(written.front());
        else
            ADD_FAILURE() << name << " was not written as " << expectedFile << " into the current folder";
        for (const fs::path& file : written) fs::remove(file);
        return content;
    }

    host::testing::TempDir m_temp;
};

TEST_F(HostileArchiveTest, NamesThatClimbOutLandInTheCurrentFolder) {
    struct Case {
        const char* name;
        const char* file;  // empty: no file can be named so, extraction fails
    };
    const Case cases[] = {
        {"../evil.txt", "evil.txt"},
        {"a/../../../up.txt", "up.txt"},
        {"/etc/abs.txt", "abs.txt"},
        {"..\\..\\bs.txt", "..\\..\\bs.txt"},  // a backslash is no separator here
        {"..", ""},
        {"a/..", ""},
        {"a/.", ""},
        {"deep/", ""},
    };
    std::vector<std::string> names;
    for (const Case& c : cases) names.push_back(c.name);
    MakeArchive(names);
    for (const Case& c : cases) {
        EXPECT_EQ(Extract(c.name, c.file), *c.file ? Repeated(c.name) : "<failed>") << c.name;
    }
}

TEST_F(HostileArchiveTest, EntriesNeedingANewerZipVersionAreNotExtracted) {
    struct Case {
        uint16_t versionNeeded;
        bool extracts;
    };
    // The high byte is no part of the version; writers put their system there.
    const Case cases[] = {{20, true}, {63, true}, {0x033F, true}, {64, false}, {0x0345, false}};
    MakeArchive({"a.txt", "b.txt"});
    const std::string good = ReadBytes(Archive());
    for (const Case& c : cases) {
        std::string patched = good;
        Put16(patched, CentralHeader(patched, 1) + 6, c.versionNeeded);
        WriteBytes(Archive(), patched);
        EXPECT_TRUE(IsInZip(ArchiveString(), "b.txt")) << c.versionNeeded;
        EXPECT_EQ(Extract("b.txt", "b.txt") != "<failed>", c.extracts) << c.versionNeeded;
        EXPECT_NE(Extract("a.txt", "a.txt"), "<failed>") << c.versionNeeded;
    }
}

TEST_F(HostileArchiveTest, AnEndRecordInsideTheCommentDoesNotMislead) {
    MakeArchive({"a.txt", "b.txt"}, "",
                "    z.comment = b'PK\\x05\\x06' + bytes(12) + "
                "b'\\x01\\x00\\x00\\x00' + bytes(2)\n");
    const std::string bytes = ReadBytes(Archive());
    ASSERT_NE(EndRecord(bytes), bytes.find(std::string("PK\x05\x06", 4))) << "the comment holds a second record";
    EXPECT_EQ(Extract("b.txt", "b.txt"), Repeated("b.txt"));
}

TEST_F(HostileArchiveTest, ZipVersionIsFoundThroughZip64EndRecords) {
    // zipfile writes the Zip64 end records when it believes the directory
    // lies past the 32-bit limit; the plain end record then defers to them.
    MakeArchive({"a.txt", "b.txt"}, "zipfile.ZIP64_LIMIT = 0\n");
    std::string bytes = ReadBytes(Archive());
    ASSERT_NE(bytes.find(std::string("PK\x06\x06", 4)), std::string::npos);
    size_t central = CentralHeader(bytes, 1);
    size_t end = EndRecord(bytes);
    Put32(bytes, end + 12, 0xFFFFFFFF);
    Put32(bytes, end + 16, 0xFFFFFFFF);
    WriteBytes(Archive(), bytes);
    EXPECT_NE(Extract("b.txt", "b.txt"), "<failed>");
    Put16(bytes, central + 6, 64);
    WriteBytes(Archive(), bytes);
    EXPECT_EQ(Extract("b.txt", "b.txt"), "<failed>");
}

TEST_F(HostileArchiveTest, DamagedArchivesFailWithoutLosingAnything) {
    struct Case {
        const char* label;
        std::function<void(std::string&)> damage;
        bool listed;    // the entry is still found by name
        bool extracts;  // its data still decodes to the stated size and CRC-32
        bool rewrites;  // every entry can be carried over as it is
    };
    const auto b1 = [](const std::string& b) { return CentralHeader(b, 1); };
    const Case cases[] = {
        {"central directory cut short", [&](std::string& b) { b.erase(b1(b) + 20, EndRecord(b) - b1(b) - 20); }, false,
         false, false},
        {"entry count past the directory",
         [](std::string& b) {
             Put16(b, EndRecord(b) + 8, 60000);
             Put16(b, EndRecord(b) + 10, 60000);
         },
         false, false, false},
        {"directory offset past the file", [](std::string& b) { Put32(b, EndRecord(b) + 16, 0x7FFFFFF0); }, false,
         false, false},
        {"directory size past the file", [](std::string& b) { Put32(b, EndRecord(b) + 12, 0x7FFFFFF0); }, false, false,
         false},
        {"name length past the directory", [&](std::string& b) { Put16(b, b1(b) + 28, 0xFFFF); }, false, false, false},
        {"local header past the file", [&](std::string& b) { Put32(b, b1(b) + 42, 0x7FFFFFF0); }, true, false, false},
        // The Deflate stream ends before the data runs out: it still checks out.
        {"compressed size past the file", [&](std::string& b) { Put32(b, b1(b) + 20, 0xFFFFFFF0); }, true, true, false},
        // The lie is carried over as it stands, and nothing is lost.
        {"huge stated size", [&](std::string& b) { Put32(b, b1(b) + 24, 0xFFFFFFF0); }, true, false, true},
        {"file cut inside the data", [](std::string& b) { b.erase(40, 60); }, false, false, false},
    };
    MakeArchive({"a.txt", "b.txt", "c.txt"});
    const std::string good = ReadBytes(Archive());
    WriteBytes(Dir() / "new.txt", "new");
    for (const Case& c : cases) {
        std::string damaged = good;
        c.damage(damaged);
        WriteBytes(Archive(), damaged);
        EXPECT_EQ(IsInZip(ArchiveString(), "b.txt"), c.listed) << c.label;
        EXPECT_EQ(Extract("b.txt", "b.txt") != "<failed>", c.extracts) << c.label;
        EXPECT_EQ(AddToZip(ArchiveString(), m_temp.File("new.txt"), "new.txt"), c.rewrites) << c.label;
        if (c.rewrites) {
            EXPECT_TRUE(IsInZip(ArchiveString(), "b.txt")) << c.label;
            EXPECT_EQ(Extract("new.txt", "new.txt"), "new") << c.label;
        } else {
            EXPECT_EQ(ReadBytes(Archive()), damaged) << c.label;
        }
        EXPECT_TRUE(testing::FilesBeside(Archive()).empty()) << c.label;
    }
}

}  // namespace
}  // namespace zipper
