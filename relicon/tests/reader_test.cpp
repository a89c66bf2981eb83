// The reader on generated files: the five magics, the ciphers, the masks of
// the header counts, and the record layouts' edge cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos_file_builder.h"
#include "dos_records.h"
#include "relicon_test_support.h"

namespace relicon::testing {
namespace {

// EXPECT is used because ASSERT needs a function returning void. After a failed read the caller
// goes on with whatever the design holds, so check a vector's size before indexing it.
TDosDesign Read(const DosPlan& plan) {
    TDosDesign design;
    EXPECT_EQ(ReadDosBytes(BuildDosFile(plan).bytes, design), kReadOk);
    return design;
}

// The version is the number the reader must report for the magic; the header size is the offset at
// which the node counts begin.
struct MagicCase {
    std::array<std::uint8_t, 4> magic;
    int version;
    std::size_t headerSize;
};

TEST(ReaderTest, EveryMagicReadsTheSameDesign) {
    const MagicCase cases[] = {
        {{'K', 'v', '.', '3'}, 1, 24}, {{'K', 'v', '.', '2'}, 3, 24},  {{'K', 'v', '.', '4'}, 0, 16},
        {{'K', 'V', 'R', 'T'}, 1, 24}, {{0x1A, 'L', 'P', 'R'}, 0, 16},
    };
    for (const MagicCase& c : cases) {
        SCOPED_TRACE(c.version);
        // Only the magic differs between the cases, so the expectations below hold for all five,
        // whatever the header size and cipher.
        DosPlan plan = SmallBoard();
        plan.magic = c.magic;
        const DosFile file = BuildDosFile(plan);
        ASSERT_EQ(file.sectionStart[NodeCounts], c.headerSize);
        // Node counts 3 and 2 stand in the plain only in version 0 files.
        const bool plainBody = file.bytes[c.headerSize] == 3 && file.bytes[c.headerSize + 1] == 2;
        EXPECT_EQ(plainBody, c.version == 0);

        TDosDesign design;
        ASSERT_EQ(ReadDosBytes(file.bytes, design), kReadOk);
        EXPECT_EQ(design.header.version, c.version);
        ASSERT_EQ(design.tracks.size(), 2u);
        ASSERT_EQ(design.tracks[0].nodes.size(), 3u);
        EXPECT_EQ(design.tracks[0].nodes[2].xWord, 30);
        EXPECT_EQ(design.tracks[0].nodes[2].yWord, 40);
        // The shift binds tighter than the or, so this is 2 + 16 = 18.
        EXPECT_EQ(design.tracks[0].nodes[2].flags, 2 | 1 << 4);
        ASSERT_EQ(design.texts.size(), 1u);
        EXPECT_EQ(design.texts[0].string, "HELLO");
        ASSERT_EQ(design.refs.size(), 1u);
        EXPECT_EQ(design.refs[0].name, "U7");
        // The reader hands the word on raw: the top bit stays set beside the coordinate, 3000 +
        // 32768 = 35768.
        EXPECT_EQ(design.refs[0].xWord, 3000 | 0x8000);
        ASSERT_EQ(design.pads.size(), 1u);
        EXPECT_EQ(design.pads[0].flags, 2 | 0x40 | 0x80);
        ASSERT_EQ(design.defs.size(), 1u);
        EXPECT_EQ(design.defs[0].name, "DIP2");
        ASSERT_EQ(design.defs[0].pads.size(), 2u);
        EXPECT_EQ(design.defs[0].pads[1].code, 5 | 0x40);
        EXPECT_EQ(design.defaults.padSizes[3], 30);
    }
}

TEST(ReaderTest, BodyCipherOfPeriodOneAndOfSixtyFour) {
    // The builder writes the body with this word and the reader must undo it with the same one.
    // HELLO and U7 lie in the enciphered part, so they come back only if both sides agree.
    for (std::uint16_t word : {std::uint16_t{0xC0AB}, std::uint16_t{0x3F00}, std::uint16_t{0x0000}}) {
        DosPlan plan = SmallBoard();
        plan.bodyWord = word;
        const TDosDesign design = Read(plan);
        EXPECT_EQ(design.header.bodyWord, word);
        ASSERT_EQ(design.texts.size(), 1u);
        EXPECT_EQ(design.texts[0].string, "HELLO");
        EXPECT_EQ(design.refs[0].name, "U7");
    }
}

TEST(ReaderTest, HeaderCountsKeepOnlyTheirLowBits) {
    DosPlan plan = SmallBoard();
    // Each count has all the bits above its mask set: tracks keep 13 bits, pads 12, texts 10,
    // references 11 and definitions 7. So 0xE002 must read as 2 tracks; a wider mask would ask for
    // more records than the file holds and the read would fail.
    plan.trackCount = 0xE000 | 2;
    plan.padCount = 0xF000 | 1;
    plan.textCount = 0xFC00 | 1;
    plan.refCount = 0xF800 | 1;
    plan.defCount = 0x80 | 1;
    const TDosDesign design = Read(plan);
    EXPECT_EQ(design.tracks.size(), 2u);
    EXPECT_EQ(design.pads.size(), 1u);
    EXPECT_EQ(design.texts.size(), 1u);
    EXPECT_EQ(design.refs.size(), 1u);
    EXPECT_EQ(design.defs.size(), 1u);
    EXPECT_EQ(design.defs[0].name, "DIP2");
}

// Each node's y is twice its x, so the last node alone tells whether the reader kept in step: with
// 200 nodes it must have y 398. The remainder keeps the third field within 0 to 7.
std::vector<DosNode> Nodes(int count, int layer) {
    std::vector<DosNode> nodes;
    for (int i = 0; i < count; ++i) nodes.push_back({i, 2 * i, i % 8, layer});
    return nodes;
}

// Counts from 128 to 255 are read with their nodes, so the records after
// them stay in step.
TEST(ReaderTest, TracksOfEveryNodeCountReadTheirNodes) {
    // 127 and 128 lie on either side of the count byte's top bit, and 255 is the most the byte can
    // hold.
    for (int count : {0, 1, 127, 128, 200, 255}) {
        SCOPED_TRACE(count);
        DosPlan plan = SmallBoard();
        plan.tracks = {{.nodes = Nodes(count, 1)}, {.nodes = {{7, 8, 1, 2}, {9, 10, 1, 2}}}};
        const TDosDesign design = Read(plan);
        ASSERT_EQ(design.tracks.size(), 2u);
        EXPECT_EQ(design.tracks[0].nodeCount, count);
        ASSERT_EQ(design.tracks[0].nodes.size(), static_cast<std::size_t>(count));
        // A track without nodes is valid, but back() on an empty vector is undefined.
        if (count) {
            EXPECT_EQ(design.tracks[0].nodes.back().yWord, 2 * (count - 1));
        }
        // The second track and the text come after the long track in the file, so a wrong number
        // of bytes taken for its nodes would garble them.
        ASSERT_EQ(design.tracks[1].nodes.size(), 2u);
        EXPECT_EQ(design.tracks[1].nodes[1].xWord, 9);
        EXPECT_EQ(design.texts[0].string, "HELLO");
    }
}

TEST(ReaderTest, ReferenceNameOfLengthZeroStillTakesOneByte) {
    DosPlan plan = SmallBoard();
    // The empty name comes first on purpose: if its one byte were not consumed, R2 would be read
    // one byte too early.
    plan.refs = {{.x = 1, .name = ""}, {.x = 2, .name = "R2"}};
    const TDosDesign design = Read(plan);
    ASSERT_EQ(design.refs.size(), 2u);
    EXPECT_EQ(design.refs[0].name, "");
    EXPECT_EQ(design.refs[1].name, "R2");
    EXPECT_EQ(design.defs[0].name, "DIP2");  // the plain sections after still line up
}

TEST(ReaderTest, DefinitionRecordsAndNames) {
    DosPlan plan = SmallBoard();
    DosDefinition single;
    // A blank ends a definition's name, so only AB is expected back.
    single.name = "AB CD";
    single.tracks = {{{-5, -6, 9}}};  // count byte 0: one node
    DosDefinition longName;
    // Twelve letters fill the name field without a terminator; eleven of them survive.
    longName.name = "ABCDEFGHIJKL";
    // The coordinates are the two ends of the signed 16-bit range, which shows that the sign
    // survives the reading.
    longName.pads = {{.x = -32768, .y = 32767, .padCode = 9, .size = 0xFF, .drill = 0x81}};
    plan.defs = {single, longName};
    const TDosDesign design = Read(plan);
    ASSERT_EQ(design.defs.size(), 2u);
    EXPECT_EQ(design.defs[0].name, "AB");
    ASSERT_EQ(design.defs[0].tracks.size(), 1u);
    EXPECT_EQ(design.defs[0].tracks[0].count, 0);
    ASSERT_EQ(design.defs[0].tracks[0].nodes.size(), 1u);
    EXPECT_EQ(design.defs[0].tracks[0].nodes[0].x, -5);
    EXPECT_EQ(design.defs[0].tracks[0].nodes[0].width, 9);
    EXPECT_EQ(design.defs[1].name, "ABCDEFGHIJK");  // the twelfth byte counts as the end
    ASSERT_EQ(design.defs[1].pads.size(), 1u);
    EXPECT_EQ(design.defs[1].pads[0].x, -32768);
    EXPECT_EQ(design.defs[1].pads[0].y, 32767);
    EXPECT_EQ(design.defs[1].pads[0].size, 0xFF);
    // The default tables follow the definitions, so a right first width shows that both
    // definitions were consumed to their exact length.
    EXPECT_EQ(design.defaults.trackWidths[0], 4);
}

// A line break inside a name or text would start a record of its own in the
// transfer text, and a zero would cut the line.
TEST(ReaderTest, LineBreaksAndZerosInsideTextsBecomeBlanks) {
    DosPlan plan = SmallBoard();
    // The length is given because the string would otherwise stop at the zero. Each of the three
    // bad characters turns into one blank, so the six characters stay six.
    plan.texts[0].string = std::string("A\r\nB\0C", 6);
    plan.refs[0].name = "X\nY";
    plan.defs[0].texts[0].string = "P\rQ";
    plan.defs[0].name = std::string("N\nM", 3);
    const TDosDesign design = Read(plan);
    EXPECT_EQ(design.texts[0].string, "A  B C");
    EXPECT_EQ(design.refs[0].name, "X Y");
    EXPECT_EQ(design.defs[0].texts[0].string, "P Q");
    // A blank in the file would end this name, but the one made from the line break does not. The
    // end has to be found before breaks are replaced, or the result would be just N.
    EXPECT_EQ(design.defs[0].name, "N M");
}

TEST(ReaderTest, TextOfLength255IsReadWhole) {
    DosPlan plan = SmallBoard();
    // The second text proves that the reader stops right after the 255 characters of the first.
    plan.texts = {{.string = std::string(255, 'x')}, {.string = "after"}};
    const TDosDesign design = Read(plan);
    ASSERT_EQ(design.texts.size(), 2u);
    EXPECT_EQ(design.texts[0].string, std::string(255, 'x'));
    EXPECT_EQ(design.texts[1].string, "after");
}

TEST(ReaderTest, BytesAfterTheDefaultTablesAreLeftAlone) {
    DosFile file = BuildDosFile(SmallBoard());
    // Trailing bytes must neither fail the read nor shift the tables before them.
    file.bytes.insert(file.bytes.end(), {1, 2, 3});
    TDosDesign design;
    EXPECT_EQ(ReadDosBytes(file.bytes, design), kReadOk);
    EXPECT_EQ(design.defaults.drillSizes[15], 38);
}

TEST(ReaderTest, EmptyDesignIsAFileOfHeaderAndTables) {
    DosPlan plan;
    plan.magic = {'K', 'v', '.', '4'};
    const DosFile file = BuildDosFile(plan);
    // This magic has the 16-byte header, and a section whose count is zero takes no bytes, so the
    // 40 bytes of tables follow at once: 56 in all.
    EXPECT_EQ(file.bytes.size(), 16u + 40u);
    TDosDesign design;
    EXPECT_EQ(ReadDosBytes(file.bytes, design), kReadOk);
    EXPECT_TRUE(design.tracks.empty());
    EXPECT_TRUE(design.defs.empty());
}

}  // namespace
}  // namespace relicon::testing
