// Truncated, miscounted and foreign files: each ends with its error code,
// writes no transfer file and never reads past what the file holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dos_records.h"
#include "relicon.h"
#include "relicon_test_support.h"

namespace relicon::testing {
namespace {

int ReadCode(const std::vector<std::uint8_t>& bytes) {
    TDosDesign design;
    return ReadDosBytes(bytes, design);
}

std::vector<std::uint8_t> Cut(const DosFile& file, std::size_t length) {
    return {file.bytes.begin(), file.bytes.begin() + static_cast<std::ptrdiff_t>(length)};
}

struct CutCase {
    int section;
    std::ptrdiff_t offset;  // from the section's start
    int code;
};

// Every section of the small board holds records; the file ends at or just
// inside each. Texts that are not there are passed over, so the references
// after them report the end.
const CutCase kCuts[] = {
    {Header, 0, 1010},         {Header, 3, 1010},         {Header, 4, 1050},         {Header, 23, 1050},
    {NodeCounts, 0, 1060},     {NodeCounts, 1, 1060},     {FreePads, 0, 1075},       {FreePads, 4, 1075},
    {Texts, 0, 1160},          {Texts, 5, 1160},          {References, 0, 1160},     {References, 7, 1160},
    {TrackNodes, 0, 1130},     {TrackNodes, 24, 1130},    {TextStrings, 0, 1140},    {TextStrings, 4, 1140},
    {ReferenceNames, 0, 1170}, {ReferenceNames, 1, 1170}, {Definitions, 0, 1180},    {Definitions, 21, 1180},
    {Definitions, 30, 1180},   {DefaultTables, 0, 1180},  {DefaultTables, 39, 1180},
};

TEST(HostileTest, FileEndingInEachSectionGivesItsCode) {
    const DosFile file = BuildDosFile(SmallBoard());
    for (const CutCase& c : kCuts) {
        const std::size_t length = file.sectionStart[c.section] + static_cast<std::size_t>(c.offset);
        ASSERT_LT(length, file.bytes.size());
        EXPECT_EQ(ReadCode(Cut(file, length)), c.code) << "section " << c.section << " + " << c.offset;
    }
}

// Every prefix of a file is an error, whichever byte it ends on; under the
// sanitizers this also shows that no read goes past the end.
TEST(HostileTest, EveryShorterFileIsAnError) {
    for (const auto& magic :
         {std::array<std::uint8_t, 4>{'K', 'v', '.', '3'}, std::array<std::uint8_t, 4>{'K', 'v', '.', '4'}}) {
        DosPlan plan = SmallBoard();
        plan.magic = magic;
        const DosFile file = BuildDosFile(plan);
        for (std::size_t length = 0; length < file.bytes.size(); ++length)
            EXPECT_NE(ReadCode(Cut(file, length)), kReadOk) << length;
        EXPECT_EQ(ReadCode(file.bytes), kReadOk);
    }
}

TEST(HostileTest, UnknownMagics) {
    for (const char* magic : {"Kv.5", "kv.3", "KVR", "\x1ALPQ", "PK\x03\x04"}) {
        std::vector<std::uint8_t> bytes = BuildDosFile(SmallBoard()).bytes;
        std::copy(magic, magic + 4, bytes.begin());
        EXPECT_EQ(ReadCode(bytes), 1040) << magic;
    }
    EXPECT_EQ(ReadCode({'K', 'v', '.'}), 1010);
}

struct CountCase {
    const char* what;
    void (*change)(DosPlan&);
    int code;
};

// Counts that claim more than the file holds are caught before anything is
// sized by them.
const CountCase kCounts[] = {
    {"8191 tracks", [](DosPlan& s) { s.trackCount = 0x1FFF; }, 1060},
    {"4095 free pads", [](DosPlan& s) { s.padCount = 0x0FFF; }, 1075},
    {"1023 texts", [](DosPlan& s) { s.textCount = 0x03FF; }, 1160},
    {"2047 references", [](DosPlan& s) { s.refCount = 0x07FF; }, 1160},
    {"127 definitions", [](DosPlan& s) { s.defCount = 0x7F; }, 1180},
    {"255 nodes stored as 3", [](DosPlan& s) { s.tracks[0].countByte = 255; }, 1130},
    {"text of 250 bytes", [](DosPlan& s) { s.texts[0].length = 250; }, 1140},
    {"name of 250 bytes", [](DosPlan& s) { s.refs[0].nameLength = 250; }, 1170},
};

TEST(HostileTest, CountsPastTheEnd) {
    for (const CountCase& c : kCounts) {
        DosPlan plan = SmallBoard();
        c.change(plan);
        EXPECT_EQ(ReadCode(BuildDosFile(plan).bytes), c.code) << c.what;
    }
}

// The definitions are plain: their counts are patched in place.
TEST(HostileTest, DefinitionCountsPastTheEnd) {
    struct Patch {
        const char* what;
        std::size_t offset;  // from the first definition's head
        std::vector<std::uint8_t> bytes;
    };
    const Patch patches[] = {
        {"8191 tracks", 14, {0xFF, 0x1F}},    {"1023 texts", 16, {0xFF, 0x03}},    {"4095 pads", 18, {0xFF, 0x0F}},
        {"a track of 256 nodes", 22, {0xFF}}, {"a text of 255 bytes", 34, {0xFF}},
    };
    const DosFile file = BuildDosFile(SmallBoard());
    // The footprint's one line has two nodes (count byte 1), its one text is "IC".
    ASSERT_EQ(file.bytes[file.sectionStart[Definitions] + 22], 1);
    ASSERT_EQ(file.bytes[file.sectionStart[Definitions] + 34], 2);
    for (const Patch& p : patches) {
        std::vector<std::uint8_t> bytes = file.bytes;
        std::copy(p.bytes.begin(), p.bytes.end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(file.sectionStart[Definitions] + p.offset));
        EXPECT_EQ(ReadCode(bytes), 1180) << p.what;
    }
}

class HostileFileTest : public ReliconTest {};

TEST_F(HostileFileTest, EachFailureIsLoggedAndLeavesTheFileBesideAlone) {
    const DosFile file = BuildDosFile(SmallBoard());
    for (const CutCase& c : kCuts) {
        const std::size_t length = file.sectionStart[c.section] + static_cast<std::size_t>(c.offset);
        const std::string input = (Dir() / "cut.pcb").string();
        WriteFileBytes(input, Cut(file, length));
        WriteFileBytes((Dir() / "cut.qtx").string(), std::vector<std::uint8_t>{'o', 'l', 'd'});
        getVELM(input.c_str());
        EXPECT_EQ(ReadBytes(Dir() / "cut.qtx"), "old") << length;
        EXPECT_EQ(ErrorLog(), "VELM FILE ERROR\r\n\r\nERROR: " + std::to_string(c.code) + "\r\n\r\n") << length;
    }
}

TEST_F(HostileFileTest, FolderInPlaceOfTheInputIsAnError) {
    std::filesystem::create_directory(Dir() / "folder.pcb");
    getVELM((Dir() / "folder.pcb").c_str());
    EXPECT_FALSE(std::filesystem::exists(Dir() / "folder.qtx"));
    EXPECT_NE(ErrorLog().find("ERROR: 10"), std::string::npos);
}

}  // namespace
}  // namespace relicon::testing
