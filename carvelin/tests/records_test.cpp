// Reading steps 1 to 10: each record kind decoded from bytes the builder
// writes field by field.
#include <gtest/gtest.h>

#include "afx/file.h"
#include "bm_bytes.h"
#include "bm_design.h"
#include "bm_file_builder.h"
#include "import_support.h"

namespace carvelin::testing {
namespace {

// Each test fills in a BmFile, turns it into bytes, stores them as a real file and reads that
// back, so the checks cover the whole way from disk to record. The design is not built afterwards,
// so the fields hold what the block reader put there.
class RecordsTest : public CarvelinTest {
protected:
    // Reads every block of the file (no build).
    std::unique_ptr<TBMakerDesign> Read(const BmFile& file, const std::string& name = "board.pcb") {
        return ReadBytes(file.Build(), name);
    }
    std::unique_ptr<TBMakerDesign> ReadBytes(const std::string& bytes, const std::string& name = "board.pcb") {
        const std::string path = WriteFile(name, bytes);
        CFile in(path.c_str(), CFile::modeRead | CFile::typeBinary);
        TBytes reader(in);
        // The file and the reader end with this function while the design goes on to the caller,
        // so the design must not depend on either of them after the read.
        auto design = std::make_unique<TBMakerDesign>();
        // The header is an argument of the call, so it is read before ReadBlocks starts. Both
        // steps share one reader and its position.
        design->ReadBlocks(reader, ReadHeader(reader, path));
        return design;
    }
};

TEST_F(RecordsTest, FreePadsDecodeTheirPackedFieldsAndDropDeletedOnes) {
    BmFile file;
    // One table holds both values of a style: pad sizes from entry 8, drills from entry 24. Style
    // 5 uses entries 13 and 29, and each byte comes back as twice its value plus one: 20 gives 41,
    // 7 gives 15.
    file.sizes[8 + 5] = 20;   // pad size of style 5: 41
    file.sizes[24 + 5] = 7;   // drill of style 5: 15
    file.pads = {
        {.x = 100, .y = 200, .layerBits = 2, .styleIndex = 5, .type = 9, .surface = true},
        {.x = 1, .y = 2, .deleted = true},
        {.x = 8191, .y = 8191, .layerBits = 7, .styleIndex = 0, .type = 4},
    };
    auto design = Read(file);
    // The deleted record leaves no hole, so the third pad written becomes index 1. The count is
    // asserted because the lines below index the list and would run past its end if it were short.
    ASSERT_EQ(design->Pads().size(), 2u);
    const TPad& pad = design->Pads()[0];
    EXPECT_EQ(pad.X(), 100);
    EXPECT_EQ(pad.Y(), 200);
    // Layers are stored from 0 and read from 1: stored 2 gives layer 3, and the three-bit maximum
    // 7 gives layer 8 for the corner pad.
    EXPECT_EQ(pad.Layer(), 3);
    EXPECT_EQ(pad.StyleIndex(), 5);
    EXPECT_TRUE(pad.Surface());
    EXPECT_EQ(pad.size, 41);
    EXPECT_EQ(pad.drill, 15);
    EXPECT_EQ(pad.shape, 4);  // type 9: shape 4, one quarter turn
    EXPECT_EQ(pad.angle, 90);
    EXPECT_EQ(pad.length, 41 * 6);
    const TPad& corner = design->Pads()[1];
    // 8191 is thirteen set bits. With both coordinates and the layer bits full, a mask or shift
    // that is off by one tends to show in a neighbouring field.
    EXPECT_EQ(corner.X(), 8191);
    EXPECT_EQ(corner.Layer(), 8);
    EXPECT_FALSE(corner.Surface());
}

TEST_F(RecordsTest, TextsAndTrackNodesFollowTheirTables) {
    BmFile file;
    // The attribute is 128 + 32 + 16 + 5 = 181. Its low three bits give size index 5 and the next
    // two give 2 quarter turns.
    file.texts = {{.x = 10, .y = 20, .attribute = 0x80 | 0x20 | (2 << 3) | 5, .text = "HELLO", .xTopBits = 3,
                   .yHigh = true}};
    file.tracks = {{{1, 2, 3, 8}, {4, 5, 3, 8}}, {}};
    auto design = Read(file);
    ASSERT_EQ(design->Texts().size(), 1u);
    const TText& text = design->Texts()[0];
    EXPECT_EQ(text.text, "HELLO");
    EXPECT_EQ(text.Layer(), 7);
    EXPECT_EQ(text.SizeIndex(), 5);
    EXPECT_EQ(text.QuarterTurns(), 2);
    EXPECT_TRUE(text.Mirrored());
    EXPECT_EQ(text.LineWidthIndex(), 2);
    ASSERT_EQ(design->Tracks().size(), 2u);
    ASSERT_EQ(design->Tracks()[0].nodes.size(), 2u);
    EXPECT_EQ(design->Tracks()[0].nodes[1].X(), 4);
    EXPECT_EQ(design->Tracks()[0].nodes[1].WidthCode(), 3);
    EXPECT_EQ(design->Tracks()[0].nodes[1].Layer(), 8);
    // A track without nodes keeps its place in the list, so track positions still match the file.
    EXPECT_TRUE(design->Tracks()[1].nodes.empty());
}

TEST_F(RecordsTest, ReferenceTextBlocksGiveNameOffsetAndValue) {
    BmFile file;
    file.defs = {DefSpec{}};
    // Size index 4 (120 thou): the corner moves by trunc(trunc(0.12 * 480) / 2) = 28.
    file.refs = {{.name = "U12  ", .dx = 100, .dy = -50, .attribute = 0x100 | (1 << 3) | 4 | (2 << 6),
                  .value = "74HC00-TOO-LONG", .leadingHighByte = true},
                 {.name = "R1", .attribute = 0}, {.emptyBlock = true}};
    auto design = Read(file);
    ASSERT_EQ(design->References().size(), 3u);
    // The attribute adds up to 0x18C: size index 4 in the low three bits, one quarter turn in the
    // next two, line width 2 from bit 6 on, and 0x100 to display the name.
    const TRef& u12 = design->References()[0];
    EXPECT_EQ(u12.name, "U12");
    EXPECT_EQ(u12.dx, 100 + 28);  // one quarter turn: dx + f, dy - f
    EXPECT_EQ(u12.dy, -50 - 28);
    EXPECT_EQ(u12.nameTurns, 1);
    EXPECT_TRUE(u12.nameDisplayed);
    EXPECT_EQ(u12.value, "74HC00-TOO-L");  // at most 12 characters
    EXPECT_FALSE(design->References()[1].nameDisplayed);
    // An empty block still yields a reference, without a name. Net nodes point at references by
    // number, so dropping it would shift those that follow.
    EXPECT_EQ(design->References()[2].name, "");
    // The maximum runs over all references, so the attribute 0 of R1 must not replace the 4 of
    // U12.
    EXPECT_EQ(design->LargestNameSize(), 4);
    EXPECT_EQ(design->LargestNameLineWidth(), 2);
}

TEST_F(RecordsTest, DefinitionsReadTracksTextsAndPadsBehindAGap) {
    DefSpec def;
    def.name = "DIP/8:*";
    def.tracks = {{{{{0, 0, 4, 0}, {100, 0, 4, 0}, {100, 100, 4, 1}}}}};
    def.texts = {PlainDefText("LABEL", 5, 6, 3, 2), PinNameDefText("A", 0, 0),
                 PinNameDefText("B", 200, 0, "CLK")};
    // Seven filler bytes stand between the texts and the pads. The reader has to pass over them;
    // taking them for pads would upset the count of 2 checked below.
    def.gap = std::string(7, '\x55');
    def.pads = {{.x = 1, .y = 1, .d = 7, .p = 0x40 | 12, .o = 0x85, .i = 2}, {.x = 201, .y = 0, .p = 0}};
    BmFile file;
    file.defs = {def};
    auto design = Read(file);
    ASSERT_EQ(design->Definitions().size(), 1u);
    const TDef& read = design->Definitions()[0];
    // The slash, the colon and the star each become a hyphen, so the name keeps its seven
    // characters.
    EXPECT_EQ(read.name, "DIP-8--");
    ASSERT_EQ(read.tracks.size(), 1u);
    EXPECT_EQ(read.tracks[0].nodes.size(), 3u);
    EXPECT_EQ(read.tracks[0].nodes[0].Width(), 9);
    ASSERT_EQ(read.texts.size(), 3u);
    EXPECT_EQ(read.texts[0].kind, DefTextPlain);
    EXPECT_EQ(read.texts[0].text, "LABEL");
    EXPECT_EQ(read.texts[2].pinName, "CLK");
    EXPECT_EQ(read.texts[2].px, 200);
    ASSERT_EQ(read.pads.size(), 2u);
    const TDefPad& first = read.pads[0];
    EXPECT_EQ(first.layer, 8);
    EXPECT_TRUE(first.surface);
    EXPECT_EQ(first.size, 11);            // (0x85 & 0x7F) * 2 + 1
    EXPECT_EQ(first.drill, 7);            // 2 * 2 + 3
    EXPECT_EQ(first.length, 27);          // trunc(11 * 2.5)
    EXPECT_EQ(first.angle, 90);
    // Pin names find their pads by place, and a near miss is enough: A at (0, 0) names the pad at
    // (1, 1), B at (200, 0) the pad at (201, 0).
    EXPECT_EQ(first.pinNumber, "A");
    EXPECT_EQ(first.pinIndex, 1);
    // The second pin-name text keeps its first name as the number text.
    EXPECT_EQ(read.pads[1].pinNumber, "B");
    EXPECT_EQ(read.pads[1].pinName, "CLK");
    EXPECT_EQ(read.pads[1].number, 2);
}

// Named pads take the first pin indexes and unnamed ones follow, while the list keeps the file's
// order. SIG lies 5 units from the second pad, which gets index 1; the first pad gets index 2,
// which also becomes its number text.
TEST_F(RecordsTest, UnnamedPadsAreNumberedAfterTheNamedOnesOrDropped) {
    DefSpec def;
    def.texts = {PinNameDefText("SIG", 100, 0)};
    def.pads = {{.x = 0, .y = 0}, {.x = 100, .y = 5}};
    BmFile file;
    file.defs = {def};
    auto design = Read(file);
    const TDef& kept = design->Definitions()[0];
    ASSERT_EQ(kept.pads.size(), 2u);
    EXPECT_EQ(kept.pads[1].pinIndex, 1);
    EXPECT_EQ(kept.pads[0].pinIndex, 2);
    EXPECT_EQ(kept.pads[0].pinNumber, "2");

    // Set between the two reads, so the same bytes are decoded once under each setting.
    SetPreference("BmDelUnnamedPads", "1");
    auto dropped = Read(file);
    ASSERT_EQ(dropped->Definitions()[0].pads.size(), 1u);
    EXPECT_EQ(dropped->Definitions()[0].pads[0].pinNumber, "SIG");
    EXPECT_EQ(dropped->Definitions()[0].pad, 1);
}

// The limit lies between 14 and 15 units. FAR comes first in the text list, so if 15 still counted
// as near, a reader taking the first match would name the pad FAR.
TEST_F(RecordsTest, PinPointsFifteenUnitsAwayNameNoPad) {
    DefSpec def;
    def.texts = {PinNameDefText("FAR", 15, 0), PinNameDefText("NEAR", 0, 14)};
    def.pads = {{.x = 0, .y = 0}};
    BmFile file;
    file.defs = {def};
    auto design = Read(file);
    EXPECT_EQ(design->Definitions()[0].pads[0].pinNumber, "NEAR");
}

TEST_F(RecordsTest, NetsTakeTypeAndSizesFromTheirFlags) {
    BmFile file;
    file.nets = {{.name = "GND", .par = 0x14, .par2 = 0x321, .nodes = {{1, 2}, {3, 4}}},
                 {.name = "D0", .par = 0x1E}, {.name = "X", .par = 0x0A}, {.name = "Y", .par = 0}};
    auto design = Read(file);
    ASSERT_EQ(design->Nets().size(), 4u);
    EXPECT_EQ(design->Nets()[0].type, NetPower);
    // The second flag word holds three codes of four bits, lowest first: 0x321 gives 1, 2 and 3.
    EXPECT_EQ(design->Nets()[0].minimumCode, 1);
    EXPECT_EQ(design->Nets()[0].nominalCode, 2);
    EXPECT_EQ(design->Nets()[0].viaCode, 3);
    ASSERT_EQ(design->Nets()[0].nodes.size(), 2u);
    // References count from 1 in the file and from 0 in the design, so 3 becomes 2, while pin 4
    // stays 4.
    EXPECT_EQ(design->Nets()[0].nodes[1].reference, 2);
    EXPECT_EQ(design->Nets()[0].nodes[1].pin, 4);
    EXPECT_EQ(design->Nets()[1].type, NetBus);
    EXPECT_EQ(design->Nets()[2].type, NetSignal);
    EXPECT_EQ(design->Nets()[3].type, NetUnspecified);
}

TEST_F(RecordsTest, PcbFileEndingAfterTheStyleSizesHasNoNets) {
    BmFile file;
    // Running out of bytes where the net block would start means a board without nets, not a file
    // error.
    file.withNetBlock = false;
    EXPECT_TRUE(Read(file)->Nets().empty());
    // A schematic never reads a net block.
    BmFile schematic;
    // The bytes are built without a file name, so it is the path given to ReadHeader that makes
    // this a schematic. The net is in the bytes and stays unread.
    schematic.nets = {{.name = "N"}};
    EXPECT_TRUE(Read(schematic, "drawing.sch")->Nets().empty());
}

TEST_F(RecordsTest, DefinitionSmallerThanItsContentIsAFileError) {
    DefSpec def;
    def.tracks = {{{{{0, 0, 1, 0}}}}};
    def.texts = {PlainDefText("T", 0, 0, 0, 2)};
    def.pads = {{}};
    // The declared size ends inside the content, so the definition contradicts itself. The
    // exception leaves Read before a design is returned.
    def.sizeOverride = 20;  // 8 + 7 + 8 * 2 = 31 at least
    BmFile file;
    file.defs = {def};
    EXPECT_THROW(Read(file), TFormatError);
}

}  // namespace
}  // namespace carvelin::testing
