// The professional design file as the translator reads it: every record
// kind field by field, through the cipher, and the kinds of input files.
#include <gtest/gtest.h>

#include <fstream>

#include "design_fixtures.h"
#include "in_crypt.h"
#include "kortconv_run.h"
#include "testing/temp_dir.h"
#include "translation.h"

namespace kortconv::testing {
namespace {

// Builds the file in memory and parses it straight away, so the tests below go through the fixture
// builder and the real reader. header.second later tells which of the two magics the file carried.
kvfile::TContainer Read(const FFile& file) {
    return kvfile::ReadContainer(kvfile::fixture::Build(file).bytes, {kDesignMagic, kSchematicMagic, true});
}

// Neighbouring fields get values that mostly differ, so a reader that swaps two of them or loses a
// sign is caught by EveryFieldSurvivesTheCipherForAnySeed, which spells out the expected numbers.
// Change a value here and its counterpart there together.
FSymbol RichDesign() {
    FSymbol design = Design();
    // An origin other than zero, and with unlike signs, shows which coordinates the reader makes
    // relative: value position, pads and nodes are, texts and infos are not.
    design.originX = 100;
    design.originY = -200;
    design.valueX = 150;
    design.valueY = -150;
    design.symbolNumber = 77;
    FText text = Text(-5, 7, 4, "R=C5");
    text.height = 3;
    text.layer = 15;
    text.width = 2;
    text.quarterTurns = 3;
    text.mirrored = true;
    // An empty text and one of 4095 characters stand after the ordinary one, so a wrong text
    // length would also shift what is read next.
    design.texts = {text, Text(0, 0, 0, ""), Text(1, 1, 0, std::string(4095, 'q'))};
    FPad pad;
    pad.x = 300;
    pad.y = 400;
    pad.nameAlign = 200;
    pad.nameDx = -12;
    pad.nameDy = 13;
    pad.valueAlign = -3;
    pad.valueDx = 14;
    pad.valueDy = -15;
    pad.shape = 9;
    pad.size = 4;
    pad.secondSize = 5;
    pad.drill = 6;
    pad.layer = 2;
    pad.quarterTurns = 2;
    const FPad via = ViaPad(0, 0);
    // Differs from the via in its drill code alone, 14 instead of 15, and must therefore be read
    // as an ordinary pad.
    FPad almostVia = via;
    almostVia.drill = 14;
    design.pads = {pad, via, almostVia};
    // The extremes of a signed 16-bit number: they come back unchanged, which would fail if the
    // origin were subtracted here as it is for pads.
    FInfo info = Info(-32768, 32767, 1, 2, 3);
    info.placement = 11;
    info.quarterTurns = 1;
    info.mirrored = true;
    design.infos = {info};
    FNode arc = Node(110, -190, 7, 2, 3);
    arc.arc = true;
    // The top four bits are set on purpose. ArcValue() must drop them: 0x123 - 0x456 is 291 - 1110
    // = -819.
    arc.arcFirst = 0xF123;
    arc.arcSecond = 0x0456;
    arc.width = 9;
    arc.routed = true;
    arc.fixed = true;
    FTrack track = Track(5, {arc, Node(120, -180, 8), Node(130, -170, 8)}, 1, 1);
    track.unrouted = true;
    // The track's nodes are counted in two parts, and the reader has to add them to find all
    // three.
    track.secondCount = 2;
    design.tracks = {track};
    return design;
}

TEST(DesignReaderTest, DecipherKnownAnswers) {
    kvfile::TInCrypt crypt;
    // Worked through: the key 0x0102 has the low byte 0x02, then rotates to 0x0081, 0x8040 and
    // 0x4020, giving the low bytes 0x81, 0x40 and 0x20 for positions 1 to 3.
    crypt.SetSeed(0x0102);
    crypt.Reset();
    std::uint8_t bytes[3] = {0, 0, 0};
    crypt.Decipher(bytes, 3);
    // position XOR low key byte, the key rotated right after each byte
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 3), (std::vector<std::uint8_t>{0x02, 0x01 ^ 0x81, 0x02 ^ 0x40}));
    std::uint8_t next = 0xFF;
    crypt.Decipher(&next, 1);  // the stream runs on until the next reset
    EXPECT_EQ(next, 0xFF ^ 0x03 ^ 0x20);
    // Reset takes both the position and the key back to their start, so the next byte is XORed
    // with 0 and 0x02. The variable still holds the previous result, hence the chain of XORs in
    // the expectation.
    crypt.Reset();
    crypt.Decipher(&next, 1);
    EXPECT_EQ(next, 0xFF ^ 0x03 ^ 0x20 ^ 0x02);

    kvfile::TInCrypt plain;  // seed 0: the bytes stay as stored
    plain.SetSeed(0);
    plain.Reset();
    std::uint8_t stored[2] = {0x41, 0x42};
    // Seed 0 switches off the position as well as the key: with position 1 still applied, 0x42
    // would come out as 0x43.
    plain.Decipher(stored, 2);
    EXPECT_EQ(stored[0], 0x41);
    EXPECT_EQ(stored[1], 0x42);
}

TEST(DesignReaderTest, EveryFieldSurvivesTheCipherForAnySeed) {
    // The seeds try the rotation at its edges: 0 leaves the bytes as stored, 0x0001 wraps its only
    // bit round to 0x8000, 0x8001 has a bit at both ends, and 0xFFFF looks the same after every
    // rotation.
    for (std::uint16_t seed : {0x0000, 0x0001, 0x8001, 0xFFFF}) {
        FFile file = PcbFile(RichDesign(), {Definition("DIL14")});
        file.seed = seed;
        const kvfile::TContainer model = Read(file);
        ASSERT_EQ(model.symbols.size(), 2u);
        EXPECT_FALSE(model.header.second);
        EXPECT_EQ(model.header.textHeights[15], 75);
        EXPECT_EQ(model.header.textWidths[1], 9);
        EXPECT_EQ(model.header.layers[15].colour, 15);
        const kvfile::TSymbolHeader& design = model.symbols[0];
        EXPECT_EQ(design.name, "BOARD");
        EXPECT_EQ(design.valueX, 50);  // relative to the origin
        EXPECT_EQ(design.valueY, 50);
        EXPECT_EQ(design.symbolNumber, 77);
        EXPECT_EQ(design.drills[15], 152);

        ASSERT_EQ(design.texts.size(), 3u);
        const kvfile::TTextItem& text = design.texts[0];
        // The text keeps its stored position of -5, 7; the design's origin is not taken off.
        EXPECT_EQ(std::tuple(text.x, text.y, text.kind, text.heightCode, text.layerCode, text.widthCode, text.quarterTurns, text.mirrored, text.text),
                  std::tuple(std::int16_t{-5}, std::int16_t{7}, std::uint8_t{4}, std::uint8_t{3}, std::uint8_t{15}, std::uint8_t{2}, 3, true,
                             std::string("R=C5")));
        EXPECT_EQ(design.texts[1].text, "");
        EXPECT_EQ(design.texts[2].text, std::string(4095, 'q'));

        ASSERT_EQ(design.pads.size(), 3u);
        const kvfile::TPadItem& pad = design.pads[0];
        // The pad's position is relative to the origin, 300 - 100 = 200 and 400 + 200 = 600, while
        // the offsets of its name and value stay as stored.
        EXPECT_EQ(std::tuple(pad.x, pad.y, pad.nameAlign, pad.nameDx, pad.nameDy, pad.valueAlign, pad.valueDx, pad.valueDy),
                  std::tuple(200, 600, std::uint8_t{200}, std::int16_t{-12}, std::int16_t{13}, std::int8_t{-3}, std::int16_t{14},
                             std::int16_t{-15}));
        EXPECT_EQ(std::tuple(pad.shapeCode, pad.sizeCode, pad.secondSizeCode, pad.drillCode, pad.layerCode, pad.allLayers, pad.quarterTurns),
                  std::tuple(std::uint8_t{9}, std::uint8_t{4}, std::uint8_t{5}, std::uint8_t{6}, std::uint8_t{2}, false, 2));
        EXPECT_FALSE(pad.via);
        EXPECT_TRUE(design.pads[1].via);
        EXPECT_FALSE(design.pads[2].via);

        ASSERT_EQ(design.infos.size(), 1u);
        const kvfile::TSymbolInfo& info = design.infos[0];
        EXPECT_EQ(std::tuple(info.x, info.y, info.attributeText, info.definition, info.pinNameText, info.placement, info.quarterTurns, info.mirrored),
                  std::tuple(std::int16_t{-32768}, std::int16_t{32767}, std::uint16_t{1}, std::uint16_t{2}, std::uint16_t{3}, std::uint8_t{11}, 1,
                             true));

        ASSERT_EQ(design.tracks.size(), 1u);
        const kvfile::TTrackHeader& track = design.tracks[0];
        EXPECT_EQ(track.Kind(), 5u);
        EXPECT_TRUE(track.Unrouted());
        EXPECT_EQ(track.netOwner, 1);
        EXPECT_EQ(track.labelText, 1);
        ASSERT_EQ(track.nodes.size(), 3u);  // first count 1 plus second count 2
        const kvfile::TTrackNode& node = track.nodes[0];
        // Relative to the origin the node lies at 110 - 100 = 10 and -190 + 200 = 10.
        EXPECT_EQ(std::tuple(node.x, node.y, node.owner, node.pin, node.WidthCode(), node.LayerCode(), node.Routed(), node.Arc(), node.Fixed()),
                  std::tuple(10, 10, std::uint16_t{2}, std::uint16_t{3}, 9u, 7u, true, true, true));
        EXPECT_EQ(node.ArcValue(), 0x123 - 0x456);
        EXPECT_EQ(track.nodes[1].x, 20);  // the node after an arc node follows at once
        EXPECT_EQ(track.nodes[2].ArcValue(), 0);
        EXPECT_EQ(model.symbols[1].name, "DIL14");
        EXPECT_EQ(model.symbols[1].pads.size(), 1u);
    }
}

TEST(DesignReaderTest, SchematicMagicAndRejectedMagics) {
    FFile schematic = PcbFile(Design());
    schematic.magic = "Kv_4_SCH";
    EXPECT_TRUE(Read(schematic).header.second);
    // Each is a near miss: one character too many, the magic of the older container, the wrong
    // case, one character too few. The match has to be exact, its end included.
    for (const char* magic : {"Kv_4_PCBx", "Kv_4LPCB", "Kv_4_pcb", "Kv_4_PC"}) {
        FFile file = PcbFile(Design());
        file.magic = magic;
        EXPECT_THROW(Read(file), kvfile::ContainerError) << magic;
    }
}

TEST(DesignReaderTest, EightEntriesReadOneLinkAndFollowIt) {
    std::vector<FSymbol> definitions;
    // Seven definitions and the design itself make the eight symbols.
    for (int i = 1; i < 8; ++i) definitions.push_back(Definition("D" + std::to_string(i)));
    FFile file = PcbFile(Design(), definitions);
    // Points far beyond the end of the file, which must not keep the eight symbols from loading.
    file.lastLink = 0x7FFFFFFFu;
    kvfile::fixture::Built built = kvfile::fixture::Build(file);
    ASSERT_EQ(built.linkOffsets.size(), 1u);
    // The link follows the 1812-byte header and eight directory entries of 8 bytes, 8 * 8 = 64.
    EXPECT_EQ(built.linkOffsets[0], 1812u + 64u);
    const kvfile::TContainer model = kvfile::ReadContainer(built.bytes, {kDesignMagic, kSchematicMagic, true});
    ASSERT_EQ(model.symbols.size(), 8u);
    EXPECT_EQ(model.symbols[7].name, "D7");
}

TEST(DesignReaderTest, AZeroOffsetLeavesAListEmptyWhateverItsCount) {
    FSymbol design = Design();
    // The counts claim records although the lists are empty. In a design whose lists are present,
    // a count such as 65535 is refused as running beyond the file; here it must be ignored.
    design.padCount = 12;
    design.textCount = 3;
    design.trackCount = 65535;
    design.infoCount = 9;
    const kvfile::TContainer model = Read(PcbFile(design));
    EXPECT_TRUE(model.symbols[0].pads.empty());
    EXPECT_TRUE(model.symbols[0].texts.empty());
    EXPECT_TRUE(model.symbols[0].tracks.empty());
    EXPECT_TRUE(model.symbols[0].infos.empty());
}

TEST(DesignReaderTest, FileKindsByTheirFirstFourBytes) {
    host::testing::TempDir dir;
    const struct {
        // A std::string with a given length rather than a C string, because some heads contain
        // zero bytes that would otherwise end them early. Heads under four bytes count as
        // unreadable, four bytes that match nothing as unknown.
        std::string head;
        FileKind kind;
    } cases[] = {
        {"Kv_4_PCB", kProfessional}, {"Kv_4", kProfessional},     {"\x1ALPR....", kDosEra}, {"KVRT", kDosEra},
        {"Kv.4xyz", kDosEra},        {"Kv.3", kDosEra},           {"Kv.2", kGeneration2},   {"Kv.5", kUnknown},
        {std::string("Kv\0_4", 5), kUnknown}, {std::string("\0\0\0\0", 4), kUnknown}, {"kv_4", kUnknown},
        {"Kv_", kUnreadable},        {"", kUnreadable},
    };
    for (const auto& c : cases) {
        const std::filesystem::path path = dir.Path() / "in.pcb";
        // The stream is a temporary, so the file is closed and complete before DetectFileKind
        // opens it. Truncating matters because the cases share one path: "Kv_" must not keep bytes
        // of a longer head.
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(c.head.data(), static_cast<std::streamsize>(c.head.size()));
        EXPECT_EQ(DetectFileKind(path), c.kind) << c.head;
    }
    // A file that cannot be opened is reported like one that is too short.
    EXPECT_EQ(DetectFileKind(dir.Path() / "missing.pcb"), kUnreadable);
}

// Only an extension of the last path component is replaced, whatever its case. The dot in the
// directory b.d is not taken for one, so "plain" gets the extension appended.
TEST(DesignReaderTest, TransferFileNameReplacesTheExtension) {
    EXPECT_EQ(TransferPathFor("/a/b/board.pcb"), std::filesystem::path("/a/b/board.qtx"));
    EXPECT_EQ(TransferPathFor("/a/b.d/sheet.SCH"), std::filesystem::path("/a/b.d/sheet.qtx"));
    EXPECT_EQ(TransferPathFor("/a/b.d/plain"), std::filesystem::path("/a/b.d/plain.qtx"));
}

}  // namespace
}  // namespace kortconv::testing
