// The transfer text written from generated files: one whole file against the
// text worked out by hand, then the values of each record kind in tables.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "relicon_test_support.h"

namespace relicon::testing {
namespace {

// The line that follows the first occurrence of `marker`, without its line end.
std::string LineAfter(const std::string& text, const std::string& marker) {
    // Only the first occurrence counts. Definitions and the design share keywords such as __text
    // and __tracks, so a caller after the design's section needs a marker long enough to pass over
    // the definition's.
    const std::size_t at = text.find(marker);
    // A missing marker comes back as a readable text, so the comparison in the test fails and
    // names what was not found.
    if (at == std::string::npos) return "<" + marker + " missing>";
    const std::size_t from = at + marker.size();
    // On the last line find gives npos; the huge count that results is cut by substr to the rest
    // of the text.
    return text.substr(from, text.find("\r\n", from) - from);
}

// Splits at CR LF and drops the line ends. Whatever follows the last one is added as a line too,
// so the closing __end, which has no line end, is kept and an empty text gives one empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(text.substr(from, end - from));
    lines.push_back(text.substr(from));
    return lines;
}

TEST(WriterTest, SmallBoardAsWorkedOutByHand) {
    // Some of the numbers: the definition's pad size 10 gives 2*10+3 = 23 and its drill 5 gives
    // 13, while its track width 3 gives 2*3+1 = 7. Text height code 1 gives 24*(1+1) = 48 and
    // width code 2 gives 2*2+3 = 7. The reference is called U7 in the plan but is written as U1,
    // by its place in the list.
    const std::string expected =
        ".pcb\r\n__version 4\r\n__origin XFER04 VELMORA\r\n__units 0.00005292\r\n__name /in/BOARD.PCB\r\n"
        "__viadef 6 19 19 14\r\n__stdtext 15 3\r\n__items 2\r\n"
        "\r\n__definition DIP2\r\n50 50"
        "\r\n__text 1\r\n-10 20 0 24 5 270 0 IC"
        "\r\n__pads 2\r\n0 0 25 25 0 -25 -25 0 0 23 23 13 A 0\r\n100 0 25 25 0 -25 -25 0 8 23 45 13 1 90\r\n"
        "__tracks 1\r\n__segments 1\r\n0 50 100 50 7 0 0\r\n"
        "\r\n__pinnameindex 1\r\n__pinnames 2\r\n1 1\r\n2 2\r\n"
        "\r\n__parts 1\r\n__part DIP2-DSC\r\nDIP2 1 1 1\r\n"
        "\r\n__design\r\n"
        "__text 1\r\n1000 2000 3 48 7 360 0 HELLO\r\n"
        "\r\n__references 1\r\n__reference U1\r\nDIP2-DSC\r\n__values 0\r\n3000 4000 0 270 1 0\r\n3025 4025 0 0\r\n"
        "\r\n__freepads 1\r\n500 600 1 61 122 29 2 0\r\n"
        "\r\n__nets 2\r\n__net net1 0\r\n__net net2 0\r\n"
        "\r\n__outlines 0\r\n"
        "\r\n__coppertracks 1\r\n__segments 2 net1\r\n10 20 30 20 9 1 0 1 1\r\n30 20 30 40 9 1 0 1 1\r\n"
        "\r\n__polygons 0\r\n"
        "\r\n__silktracks 1\r\n__segments 1 net2\r\n1 2 3 4 13 9 0 1 1\r\n"
        "__end";
    EXPECT_EQ(TransferTextOf(SmallBoard()), expected);
}

TEST(WriterTest, SchematicTracksAreOneSectionWithoutCopperOrSilk) {
    const std::string text = TransferTextOf(SmallBoard(), "/in/Sheet.Sch");
    // Searching backwards from position 0 can only match at the start, so this tests that the text
    // begins with the schematic keyword.
    EXPECT_EQ(text.rfind(".sch\r\n", 0), 0u);
    // Both tracks follow one count in their stored order, the copper one on layer 1 and the silk
    // one on layer 9 alike. The expected piece starts at the last net, since the definition has a
    // __tracks line of its own.
    EXPECT_NE(text.find("\r\n__net net2 0\r\n__tracks 2\r\n\r\n__segments 2 net1\r\n10 20 30 20 9 1 0 1 1\r\n"
                        "30 20 30 40 9 1 0 1 1\r\n\r\n__segments 1 net2\r\n1 2 3 4 13 9 0 1 1\r\n__end"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("__coppertracks"), std::string::npos);
}

// Net numbers are given over all tracks before these are sorted into copper and silk, so a section
// may start at net2 or skip a number. Layer 8 still counts as copper, while layers 9 and 0 go to
// silk.
TEST(WriterTest, EveryTrackIsANetNamedByItsPosition) {
    DosPlan plan = SmallBoard();
    // silk, copper, silk: the copper track keeps net2.
    plan.tracks = {{.nodes = {{1, 1, 0, 9}, {2, 2, 0, 9}}},
                   {.nodes = {{3, 3, 0, 8}, {4, 4, 0, 8}}},
                   {.nodes = {{5, 5, 0, 0}, {6, 6, 0, 0}}}};
    const std::string text = TransferTextOf(plan);
    EXPECT_NE(text.find("__nets 3\r\n__net net1 0\r\n__net net2 0\r\n__net net3 0\r\n"), std::string::npos);
    EXPECT_EQ(LineAfter(text, "__coppertracks "), "1");
    EXPECT_EQ(LineAfter(text, "__coppertracks 1\r\n"), "__segments 1 net2");
    EXPECT_EQ(LineAfter(text, "__silktracks "), "2");
    EXPECT_EQ(LineAfter(text, "__silktracks 2\r\n"), "__segments 1 net1");
    // The third track is the second one in the silk section but keeps net3. Its layer 0 is written
    // as it is, after the width 9 that width code 0 stands for.
    EXPECT_NE(text.find("__segments 1 net3\r\n5 5 6 6 9 0 0 1 1\r\n"), std::string::npos);
}

// A track without nodes has no first node to be told copper or silk by; it
// keeps its net but gets no segment block.
TEST(WriterTest, TrackWithoutNodesKeepsItsNetOnly) {
    DosPlan plan = SmallBoard();
    // The empty track goes between the copper and the silk one, so it takes net2 and pushes the
    // silk track on to net3.
    plan.tracks.insert(plan.tracks.begin() + 1, DosTrack{});
    for (const char* input : {"/in/B.pcb", "/in/S.sch"}) {
        const std::string text = TransferTextOf(plan, input);
        EXPECT_NE(text.find("__nets 3\r\n"), std::string::npos);
        // A track has one segment fewer than it has nodes, so an empty track would be counted as
        // -1 if it were not left out.
        EXPECT_EQ(text.find("__segments -1"), std::string::npos) << text;
        // A segment block ends its first line with the net's name, while the net list writes "net2
        // 0". This pattern therefore finds a segment block of net2 but not its entry in the list.
        EXPECT_EQ(text.find(" net2\r\n"), std::string::npos);
        EXPECT_NE(text.find("__segments 1 net3\r\n"), std::string::npos);
    }
    const std::string schematic = TransferTextOf(plan, "/in/S.sch");
    // Three nets but two tracks: the empty track is left out of the section's count as well, so
    // the count agrees with the blocks that follow.
    EXPECT_EQ(LineAfter(schematic, "__net net3 0\r\n__tracks "), "2");
}

// One reference and the placement line expected for it. The skip options are given as skipFlip,
// then skipMirror.
struct ReferenceCase {
    int quarterTurns;
    bool flipped, mirrored;
    TSkipOptions options;
    const char* position;  // x y 0 rotation mirrored flipped
};

// An unflipped reference is written at 360 - 90 * quarterTurns, with 360 itself as 0: one turn
// gives 270, two give 180. A flipped one is written at 90 * quarterTurns, so one turn gives 90 and
// three give 270. Skipping the flip clears the flag and also brings back the unflipped rule;
// skipping the mirror clears its flag and leaves the rotation alone.
TEST(WriterTest, ReferenceRotationAndFlagsWithTheSkipSwitches) {
    const ReferenceCase cases[] = {
        {0, false, false, {}, "3000 4000 0 0 0 0"},
        {1, false, false, {}, "3000 4000 0 270 0 0"},
        {2, false, true, {}, "3000 4000 0 180 1 0"},
        {1, true, false, {}, "3000 4000 0 90 0 1"},  // flipped: turned as stored
        {3, true, true, {}, "3000 4000 0 270 1 1"},
        {1, true, true, {true, false}, "3000 4000 0 270 1 0"},  // skipped flip: one quarter turn is 270
        {1, true, true, {false, true}, "3000 4000 0 90 0 1"},
        {1, true, true, {true, true}, "3000 4000 0 270 0 0"},
    };
    for (const ReferenceCase& c : cases) {
        DosPlan plan = SmallBoard();
        plan.refs = {{.x = 3000,
                      .y = 4000,
                      .mirrored = c.mirrored,
                      .partIndex = 1,
                      .quarterTurns = c.quarterTurns,
                      .flipped = c.flipped,
                      .name = "R"}};
        // The placement is the line right after the reference's empty value list, which is what
        // the marker ends with.
        EXPECT_EQ(LineAfter(TransferTextOf(plan, "/in/B.pcb", c.options), "__values 0\r\n"), c.position)
            << c.quarterTurns << c.flipped << c.mirrored << c.options.skipFlip << c.options.skipMirror;
    }
}

// Part indexes count from 1, and 0 also means the first definition. With two definitions, index 2
// gives SO8 and 0 gives DIP2, while 3 and 127 are past the end and give the part name epartnf.
TEST(WriterTest, ReferencePartLinesByIndex) {
    DosPlan plan = SmallBoard();
    DosDefinition second;
    second.name = "SO8";
    plan.defs.push_back(second);
    plan.refs = {{.partIndex = 2, .name = "A"},
                 {.partIndex = 0, .name = "B"},
                 {.partIndex = 3, .name = "C"},
                 {.partIndex = 127, .name = "D"}};
    const std::vector<std::string> lines = Lines(TransferTextOf(plan));
    std::vector<std::string> partLines;
    // The bound leaves out the last line, so reading lines[i + 1] stays inside the list.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].rfind("__reference U", 0) == 0) partLines.push_back(lines[i + 1]);
    EXPECT_EQ(partLines, (std::vector<std::string>{"SO8-DSC", "DIP2-DSC", "epartnf", "epartnf"}));
}

// Definitions of one name (in any case) would be one symbol and one part
// to the reader, and a tab would cut the name: each gets a name of its own.
TEST(WriterTest, DefinitionNamesAreDistinctTokens) {
    DosPlan plan = SmallBoard();
    plan.defs.resize(1);
    // With SmallBoard's own DIP2 in front there are five definitions: three that differ at most in
    // case, and two that become equal once the tab is replaced by an underscore.
    for (const char* name : {"DIP2", "dip2", "SO\t8", "SO_8"}) plan.defs.push_back({.name = name, .tracks = {}, .texts = {}, .pads = {}});
    plan.refs = {{.partIndex = 1, .name = "A"}, {.partIndex = 2, .name = "B"}, {.partIndex = 4, .name = "C"}};
    const std::string text = TransferTextOf(plan);
    const std::vector<std::string> lines = Lines(text);
    std::vector<std::string> definitions;
    std::vector<std::string> partLines;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        // 13 is the length of "__definition " with its blank, so the bare name is left.
        if (lines[i].rfind("__definition ", 0) == 0) definitions.push_back(lines[i].substr(13));
        if (lines[i].rfind("__reference U", 0) == 0) partLines.push_back(lines[i + 1]);
    }
    // The third name cannot be dip2_2, which equals DIP2_2 when case is ignored, so it moves on to
    // _3. The name with the tab turns into SO_8, but a later definition really has that name and
    // keeps it, so the changed one gets the suffix.
    EXPECT_EQ(definitions, (std::vector<std::string>{"DIP2", "DIP2_2", "dip2_3", "SO_8_2", "SO_8"}));
    EXPECT_NE(text.find("__part dip2_3-DSC\r\ndip2_3 3 1 1\r\n"), std::string::npos) << text;
    // References have to follow the renaming: index 2 leads to DIP2_2 and index 4 to SO_8_2, the
    // names under which those parts are written.
    EXPECT_EQ(partLines, (std::vector<std::string>{"DIP2-DSC", "DIP2_2-DSC", "SO_8_2-DSC"}));
}

// With no definitions there is no first part for index 0 to take.
TEST(WriterTest, ReferenceOfADesignWithoutDefinitions) {
    DosPlan plan = SmallBoard();
    plan.defs.clear();
    plan.refs = {{.partIndex = 0, .name = "A"}};
    const std::string text = TransferTextOf(plan);
    EXPECT_EQ(LineAfter(text, "__reference U1\r\n"), "epartnf");
    // The item count is one more than the number of definitions: 1 here, and 2 for SmallBoard with
    // its single definition.
    EXPECT_EQ(LineAfter(text, "__items "), "1");
    EXPECT_NE(text.find("\r\n__pinnameindex 0\r\n\r\n__parts 0\r\n\r\n__design\r\n"), std::string::npos);
}

// Shared by the design's texts and the definitions' texts. The definition test leaves layer at 0
// and mirrored at false and does not pass them on, as a definition's text takes neither from here.
struct TextCase {
    int layer, widthCode, quarterTurns, heightCode;
    bool mirrored;
    const char* line;
};

// Height is 24 * (heightCode + 1) and width 2 * widthCode + 3, so codes 3 and 7 give 96 and 17. An
// unmirrored text turns to 360 - 90 * quarterTurns, where zero turns stay 360; a mirrored one
// turns to 90 * quarterTurns, so three turns give 270.
TEST(WriterTest, DesignTextValues) {
    const TextCase cases[] = {
        {0, 0, 0, 0, false, "1 2 0 24 3 360 0 T"},  // unrotated and not mirrored: 360
        {15, 7, 1, 3, false, "1 2 15 96 17 270 0 T"},
        {9, 1, 1, 0, true, "1 2 9 24 5 90 1 T"},  // mirrored: turned as stored
        {4, 2, 3, 2, true, "1 2 4 72 7 270 1 T"},
        {1, 0, 2, 1, false, "1 2 1 48 3 180 0 T"},
    };
    for (const TextCase& c : cases) {
        DosPlan plan = SmallBoard();
        plan.texts = {{.x = 1,
                       .y = 2,
                       .layer = c.layer,
                       .widthCode = c.widthCode,
                       .quarterTurns = c.quarterTurns,
                       .heightCode = c.heightCode,
                       .mirrored = c.mirrored,
                       .string = "T"}};
        EXPECT_EQ(LineAfter(TransferTextOf(plan), "\r\n__design\r\n__text 1\r\n"), c.line) << c.line;
    }
}

// Height and width follow the design text's rules, but the rotation is 360 - 90 * quarterTurns
// whether or not the mirrored flag is set, and a full turn is written as 0. Width code 7 has bit 2
// set, so it gives width 17 and flag 1, and its three turns give 90.
TEST(WriterTest, DefinitionTextValues) {
    const TextCase cases[] = {
        {0, 0, 0, 0, false, "-1 2 0 24 3 0 0 T"},     // unrotated: 0, unlike a design text
        {0, 4, 1, 3, false, "-1 2 0 96 11 270 1 T"},  // width code bit 2 is also the mirrored flag
        {0, 3, 2, 1, false, "-1 2 0 48 9 180 0 T"},
        {0, 7, 3, 2, false, "-1 2 0 72 17 90 1 T"},
    };
    for (const TextCase& c : cases) {
        DosPlan plan = SmallBoard();
        plan.defs[0].texts = {{.x = -1,
                               .y = 2,
                               .widthCode = c.widthCode,
                               .quarterTurns = c.quarterTurns,
                               .heightCode = c.heightCode,
                               .string = "T"}};
        EXPECT_EQ(LineAfter(TransferTextOf(plan), "\r\n__definition DIP2\r\n50 50\r\n__text 1\r\n"), c.line) << c.line;
    }
}

// The expected line holds what follows the pad's fixed values: shape, size, second size, drill,
// layer and rotation. The layer is 1 for a single-layer pad and A otherwise.
struct PadCase {
    int padCode;
    bool singleLayer;
    int size, drill;
    const char* line;
};

// Codes 12 to 15 lie beyond the DOS-era code table: they are written as
// round pads, unturned, with the second size of code 0.
TEST(WriterTest, DefinitionPadValuesForEveryCode) {
    // Size 10 gives 23. The second size is 23 for the round and square forms, 2*23-1 = 45 for
    // codes 4 to 7 and 3*23-2 = 67 for codes 8 to 11. In the last row 0xFF keeps 127, giving
    // 2*127+3 = 257, and drill 0x80 keeps 0, giving 3.
    const PadCase cases[] = {
        {0, false, 10, 5, "0 23 23 13 A 0"},       {1, false, 10, 5, "6 23 23 13 A 0"},
        {2, false, 10, 5, "1 23 23 13 A 0"},       {3, false, 10, 5, "7 23 23 13 A 0"},
        {4, false, 10, 5, "3 23 45 13 A 90"},      {5, true, 10, 5, "8 23 45 13 1 90"},
        {6, false, 10, 5, "3 23 45 13 A 0"},       {7, false, 10, 5, "8 23 45 13 A 0"},
        {8, false, 10, 5, "4 23 67 13 A 270"},     {9, false, 10, 5, "4 23 67 13 A 180"},
        {10, false, 10, 5, "4 23 67 13 A 90"},     {11, false, 10, 5, "4 23 67 13 A 0"},
        {12, false, 10, 5, "0 23 23 13 A 0"},      {15, true, 10, 5, "0 23 23 13 1 0"},
        {0, false, 0xFF, 0x80, "0 257 257 3 A 0"},  // size and drill keep their low 7 bits
    };
    for (const PadCase& c : cases) {
        DosPlan plan = SmallBoard();
        plan.defs[0].pads = {
            {.x = -7, .y = 8, .padCode = c.padCode, .singleLayer = c.singleLayer, .size = c.size, .drill = c.drill}};
        EXPECT_EQ(LineAfter(TransferTextOf(plan), "__pads 1\r\n-7 8 25 25 0 -25 -25 0 "), c.line) << c.padCode;
    }
}

struct FreePadCase {
    int layer, padCode, sizeCode;
    bool singleLayer;
    const char* line;
};

// One size code picks both size and drill. Code 0 stands for 20 and 8, which gives 41 and 17. The
// second size is twice the first for each pad code here, round ones too, unlike a definition's
// pads. Shape and rotation follow the pad code as they do there.
TEST(WriterTest, FreePadValuesFromTheDefaultTables) {
    // Pad sizes 20 ... 80 and drills 8 ... 38 stand for 2v + 1.
    const FreePadCase cases[] = {
        {1, 0, 0, false, "5 6 0 41 82 17 A 0"},
        {8, 8, 15, true, "5 6 4 161 322 77 8 270"},
        {3, 4, 6, true, "5 6 3 81 162 41 3 90"},
        {1, 13, 1, false, "5 6 0 49 98 21 A 0"},
    };
    for (const FreePadCase& c : cases) {
        DosPlan plan = SmallBoard();
        plan.pads = {{.x = 5,
                      .y = 6,
                      .layer = c.layer,
                      .padCode = c.padCode,
                      .sizeCode = c.sizeCode,
                      .singleLayer = c.singleLayer}};
        EXPECT_EQ(LineAfter(TransferTextOf(plan), "__freepads 1\r\n"), c.line) << c.line;
    }
}

TEST(WriterTest, TrackWidthsAndLayersFromTheNodes) {
    DosPlan plan = SmallBoard();
    plan.trackWidths = {0, 1, 2, 3, 4, 5, 6, 255};
    // A segment takes width and layer from the node it starts at. The first one has width code 7,
    // which is 255 in the table and gives 2*255+1 = 511, on layer 3; the second has code 0, giving
    // 1, on layer 4. The last node adds only its position.
    plan.tracks = {{.nodes = {{8191, 0, 7, 3}, {0, 8191, 0, 4}, {1, 1, 1, 5}}}};
    const std::string text = TransferTextOf(plan);
    EXPECT_NE(text.find("__segments 2 net1\r\n8191 0 0 8191 511 3 0 1 1\r\n0 8191 1 1 1 4 0 1 1\r\n"),
              std::string::npos)
        << text;
}

TEST(WriterTest, DefinitionTrackWidthsKeepSevenBits) {
    DosPlan plan = SmallBoard();
    // A definition's node holds the width itself, not an index. 0x85 keeps 5 and gives 2*5+1 = 11;
    // width 0 gives 1. Negative coordinates are written with their sign.
    plan.defs[0].tracks = {{{-100, -200, 0x85}, {300, 400, 0}, {0, 0, 0}}};
    const std::string text = TransferTextOf(plan);
    EXPECT_NE(text.find("__tracks 1\r\n__segments 2\r\n-100 -200 300 400 11 0 0\r\n300 400 0 0 1 0 0\r\n"),
              std::string::npos)
        << text;
}

// Each definition gets its own pin list, numbered from 1, even when it has no pads. The first
// number after the definition's name in the parts section is the place of that list, so TRI, the
// second definition, refers to 2.
TEST(WriterTest, PinNamesNumberEveryPadOfEveryDefinition) {
    DosPlan plan = SmallBoard();
    DosDefinition empty;
    empty.name = "NOPADS";
    DosDefinition three;
    three.name = "TRI";
    three.pads.resize(3);
    plan.defs = {empty, three};
    const std::string text = TransferTextOf(plan);
    EXPECT_NE(text.find("\r\n__pinnameindex 2\r\n__pinnames 0\r\n__pinnames 3\r\n1 1\r\n2 2\r\n3 3\r\n"
                        "\r\n__parts 2\r\n__part NOPADS-DSC\r\nNOPADS 1 1 1\r\n__part TRI-DSC\r\nTRI 2 1 1\r\n"),
              std::string::npos)
        << text;
}

// The transfer reader holds at most 499 bytes of a line with its line end.
TEST(WriterTest, EveryLineFitsTheReader) {
    DosPlan plan = SmallBoard();
    plan.texts[0].string = std::string(255, 'w');
    plan.defs[0].texts[0].string = std::string(255, 'v');
    const std::string longPath = "/in/" + std::string(1000, 'd') + "/BOARD.PCB";
    const std::string text = TransferTextOf(plan, longPath);
    for (const std::string& line : Lines(text)) EXPECT_LE(line.size() + 2, 499u) << line.substr(0, 40);
    // "__name " takes 7 bytes and the line end 2, so 490 bytes of the path fill the reader's 499
    // exactly.
    EXPECT_EQ(LineAfter(text, "__name "), longPath.substr(0, 490));
    // A text of 255 characters fits together with its values, so it has to come through uncut.
    EXPECT_NE(text.find(std::string(255, 'w') + "\r\n"), std::string::npos);
}

// The extension runs from the last dot of the file name and is lowered; a dot in a folder name
// does not count. Only the exact .pcb splits tracks into copper and silk, so .pcbx gets no copper
// section.
TEST(WriterTest, ExtensionDecidesTheKind) {
    EXPECT_EQ(TTransferWriter::LowerExtension("/a.b/BOARD.PCB"), ".pcb");
    EXPECT_EQ(TTransferWriter::LowerExtension("/a.b/BOARD"), "");
    EXPECT_EQ(TTransferWriter::LowerExtension("x.tar.Sch"), ".sch");
    EXPECT_EQ(Lines(TransferTextOf(SmallBoard(), "/in/x.PcB"))[0], ".pcb");
    EXPECT_NE(TransferTextOf(SmallBoard(), "/in/x.PcB").find("__coppertracks"), std::string::npos);
    EXPECT_EQ(TransferTextOf(SmallBoard(), "/in/x.pcbx").find("__coppertracks"), std::string::npos);
}

}  // namespace
}  // namespace relicon::testing
