// The transfer text that the translator writes: a whole small design, then
// the naming, reference and part rules one by one.
#include <gtest/gtest.h>

#include "design_fixtures.h"
#include "transfer_scrambler.h"
#include "translation.h"

namespace kortconv::testing {
namespace {

// Builds small designs in memory, has Translate turn each into transfer text and checks what comes
// out. WholeSmallDesign compares a complete text, while other tests pick out sections, names or
// fragments, so that one rule can be pinned without fixing the rest. The fixtures refer to each
// other by numbers that count from one: an Info names its attribute text and then its symbol,
// where 1 is the design itself and 2 the first definition. Lines end in CR LF, and this helper
// drops the CRs so that expected text can be written with bare line feeds.
std::string Readable(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '\r') continue;
        out += c;
    }
    return out;
}

// The origin of 10, 20 is taken off texts, pads, vias and track nodes, so the text at 110, 220 is
// written at 100 200. The places of the component and of its attribute text stay as given, 1000
// 2000 and 0 0.
FSymbol GoldenDesign() {
    FSymbol design = Design();
    design.originX = 10;
    design.originY = 20;
    // Other members point at these texts by number, so their order matters: the Info takes text 2
    // as attributes and text 4 as pin names, and the copper track takes text 3, GND, as its net
    // name. The attribute text and the label are left out of the written text list, which
    // therefore counts two.
    design.texts = {Text(110, 220, 0, "hello world"), Text(0, 0, 4, "R=IC1b/N=7400/D=DIL14/fast/5V*R"), Label("GND"),
                    Text(5, 5, 0, "A\xF0" "B C\xF9\xEE" "D")};
    design.texts[0].quarterTurns = 1;
    design.texts[0].mirrored = true;
    design.texts[0].layer = 15;
    // Height and width are added to the standard 60 and 8 of __stdtext, so 2 and 3 come out as 62
    // and 11.
    design.texts[0].height = 2;
    design.texts[0].width = 3;
    FInfo info = Info(1000, 2000, 2, 2, 4);
    info.placement = 5;
    info.quarterTurns = 2;
    info.mirrored = true;
    design.infos = {info};
    design.pads = {FreePad(40, 50, 1, 2, 1), ViaPad(60, 70)};
    // A segment takes its layer and its arc, routed and fixed values from the node it starts at.
    // The one from 110, 20 is therefore written on layer 1 with 128 1 1, although it ends at a
    // node of layer 2. The layer change puts a via at that end, 100 100 once the origin is off.
    FNode arc = Node(110, 20, 1);
    arc.arc = true;
    arc.arcFirst = 0x1090;
    arc.arcSecond = 0x2010;
    arc.routed = true;
    arc.fixed = true;
    // The last two arguments of a node are its connection: 2, 1 comes out as pin 1 of IC1b, while
    // 1, 1 and 1, 2 are the design's two pads. Pad 2 is a via pad, so the net lists it as a via at
    // 50 50 and __freepads counts only one.
    design.tracks = {Track(1, {Node(10, 20, 1, 2, 1), arc, Node(110, 120, 2), Node(210, 120, 2, 1, 1), Node(310, 120, 2, 1, 2)}, 1, 3),
                     Track(0, {Node(10, 20, 0), Node(15, 25, 0)}), Track(7, {Node(0, 0, 0), Node(0, 100, 0)})};
    return design;
}

TEST(TransferWriterTest, WholeSmallDesign) {
    // A definition has an origin of its own, here 1, 2, which is taken off its value place, texts,
    // pads and tracks: the value at 11, 22 is written as 10 20. The offsets of a pad's name and
    // value are written unchanged.
    FSymbol definition = Definition("DIL 14.3");
    definition.originX = 1;
    definition.originY = 2;
    definition.valueX = 11;
    definition.valueY = 22;
    definition.texts = {Text(3, 4, 0, "pin")};
    definition.pads[0].nameDx = 7;
    definition.pads[0].nameDy = -8;
    definition.pads[0].nameAlign = 2;
    definition.pads[0].valueDx = 9;
    definition.pads[0].valueDy = -10;
    definition.pads[0].valueAlign = -1;
    definition.pads[0].quarterTurns = 3;
    definition.tracks = {Track(0, {Node(1, 2, 0), Node(11, 2, 0), Node(11, 12, 0)})};
    FFile file = PcbFile(GoldenDesign(), {definition});
    file.colours[3] = 200;  // the palette has 16 colours: the low four bits
    // The outline track is stored last but written before copper and silk. Automatic net names
    // follow the stored order instead, so the silk track, stored second, is N0001 and the outline
    // N0002. The colour 200 appears as 8, the fourth entry of the palette.
    const std::string expected =
        ".pcb\n__version 4\n__build 40\n__buildtime 25-02-1998\n__origin XFER04 VLMKORT\n__units 0.0000254 \n"
        "__name /d/board.pcb\n__colours 17\n0\n1\n2\n8\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n0\n\n"
        "__viadef 6 150 151 152\n__stdtext 60 8\n__items 2\n"
        "\n__definition DIL_14_3\n10 20\n__text 1\n2 2 0 60 8 0 0 pin\n"
        "__pads 1\n-1 -2 7 -8 2 9 -10 -1 1 20 1 32 A 270\n"
        "__tracks 1\n__segments 2\n0 0 10 0 5 0 0\n10 0 10 10 5 0 0\n"
        "\n__pinnameindex 1\n__pinnames 3\nA\nB_C\n_D\n"
        "\n__parts 1\n__part 7400-DIL14\nDIL_14_3     1   2   1\n"
        "\n__design\n__text 2\n100 200 15 62 11 90 1 hello world\n-5 -15 0 60 8 0 0 A\xF0" "B C\xF9\xEE" "D\n"
        "__references 1\n__reference IC1b\n7400-DIL14\n__values 2\nfast\n5V*R\n1000 2000 5 180 1 0\n0 0 0 1\n"
        "__freepads 1\n30 30 1 20 1 2 1 0\n"
        "__nets 3\n__net GND 4\n__con IC1b 1\n__pad 1\n__via 1 100 100 A\n__via 1 50 50 A\n"
        "__net N0001 0\n__net N0002 0\n"
        "\n__outlines 1\n__segments 1 N0002\n-10 -20 -10 80 5 0 0 0 0\n"
        "\n__coppertracks 1\n__segments 4 GND\n0 0 100 0 5 1 0 0 0\n100 0 100 100 5 1 128 1 1\n"
        "100 100 200 100 5 2 0 0 0\n200 100 300 100 5 2 0 0 0\n"
        "\n__silktracks 1\n__segments 1 N0001\n0 0 5 5 5 0 0 0 0\n__end";
    EXPECT_EQ(Readable(Translate(file)), expected);
}

// A board design translated under a .sch path starts with .sch, so the first line comes from the
// path. The text stops right after __end, without a closing line break.
TEST(TransferWriterTest, TheStoredFileIsScrambledFromItsFirstByte) {
    const std::string plain = Translate(PcbFile(Design()), "/d/x.sch");
    ASSERT_EQ(plain.substr(0, 6), ".sch\r\n");
    EXPECT_EQ(plain.substr(plain.size() - 7), "\r\n__end");
    std::string stored = Scramble(plain);
    EXPECT_NE(stored[0], '.');
    vlmport::CTransferScrambler scrambler;
    // Applying a new scrambler to the stored bytes gives the plain text back, so one operation
    // serves both directions as long as it starts at the first byte.
    scrambler.Apply(stored.data(), stored.size());
    EXPECT_EQ(stored, plain);
}

// Empty names are numbered among themselves as symb1 and symb2. A space or a dot becomes an
// underscore, and a name that needs no change is written as it is.
TEST(TransferWriterTest, DefinitionNamesAreFixedUp) {
    const std::string text = Translate(PcbFile(Design(), {Definition(""), Definition(""), Definition("R 0.25"), Definition("OK_1")}));
    EXPECT_NE(text.find("\r\n__definition symb1\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n__definition symb2\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n__definition R_0_25\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n__definition OK_1\r\n"), std::string::npos);
}

// References written for attribute texts given in order; every component
// uses the one definition.
std::vector<std::string> References(const std::vector<std::string>& attributes) {
    FSymbol design = Design();
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        design.texts.push_back(Text(0, 0, 4, attributes[i]));
        // Attribute texts count from one, hence i + 1, and symbol 2 is the single definition. Each
        // component gets its own text, so the references come back in the order of the attributes.
        design.infos.push_back(Info(0, 0, static_cast<int>(i) + 1, 2));
    }
    const std::string text = Translate(PcbFile(design, {Definition("SYM")}));
    std::vector<std::string> references;
    // The blank at the end of the search text keeps the section line __references from matching.
    // The search text is 14 characters long, which is why the name starts at at + 14.
    for (std::size_t at = text.find("\r\n__reference "); at != std::string::npos; at = text.find("\r\n__reference ", at + 1)) {
        const std::size_t start = at + 14;
        references.push_back(text.substr(start, text.find("\r\n", start) - start));
    }
    return references;
}

// A duplicate becomes DUP, a number and whatever follows the last digit of the reference: U3a
// gives DUP1a, C5 gives DUP1, and X, which has no digit, gives DUP1X. Names present anywhere in
// the design count beforehand, so DUP7 leads to DUP8, and a component without a reference placed
// before U12 becomes U13. In the long case C1 has moved the counter to 2, so the next duplicate of
// U3a skips DUP2a and becomes DUP3a, the first of U3b becomes DUP3b, and the last U3a goes on to
// DUP4a.
TEST(TransferWriterTest, ReferencesResolveDuplicatesAndGetAutomaticNames) {
    const struct {
        std::vector<std::string> attributes;
        std::vector<std::string> references;
    } cases[] = {
        {{"R=C5", "R=C5"}, {"C5", "DUP1"}},
        {{"R=C5", "R=C5", "R=C5"}, {"C5", "DUP1", "DUP2"}},
        {{"R=U3a", "R=U3a"}, {"U3a", "DUP1a"}},
        {{"R=U3a", "R=U3a", "R=U3a"}, {"U3a", "DUP1a", "DUP2a"}},
        {{"R=DUP7", "R=C1", "R=C1"}, {"DUP7", "C1", "DUP8"}},
        {{"N=X", "R=U12", "N=Y"}, {"U13", "U12", "U14"}},
        {{"R=U5", "R=U2", ""}, {"U5", "U2", "U6"}},
        {{"R=R 1", "R=R_1"}, {"R_1", "DUP1"}},
        // References keep to eleven characters before duplicates are resolved.
        {{"R=ABCDEFGHIJ12345", "R=ABCDEFGHIJ12399"}, {"ABCDEFGHIJ1", "DUP1"}},
        // The mended case: a repeated reference without any digit.
        {{"R=X", "R=X", "R=X"}, {"X", "DUP1X", "DUP2X"}},
        // Each suffix goes on from the number it took last, never below the
        // duplicate counter.
        {{"R=U3a", "R=U3a", "R=C1", "R=C1", "R=C1", "R=U3a", "R=U3b", "R=U3b", "R=U3a"},
         {"U3a", "DUP1a", "C1", "DUP1", "DUP2", "DUP3a", "U3b", "DUP3b", "DUP4a"}},
        {{"R=U3a", "R=DUP1a", "R=U3a", "R=U3a"}, {"U3a", "DUP1a", "DUP2a", "DUP3a"}},
    };
    for (const auto& c : cases) EXPECT_EQ(References(c.attributes), c.references) << c.attributes[0];
}

TEST(TransferWriterTest, AttributeValuesGatesAndParts) {
    FSymbol design = Design();
    // IC1a, IC1b and IC1c make three gates of IC1, whatever order they are stored in. R7 has no
    // name and Q1A neither name nor package, to show what is put in their place.
    design.texts = {Text(1, 2, 4, "R=IC1b/N=7400/D=DIL14/fast/5V"), Text(0, 0, 4, "R=IC1a/N=7400/D=DIL14"),
                    Text(0, 0, 4, "R=IC1c/N=7400/D=DIL14/*N*D"), Text(0, 0, 4, "R=R7/D=0 805"), Text(0, 0, 4, "R=Q1A")};
    design.infos = {Info(0, 0, 1, 2), Info(0, 0, 2, 2), Info(0, 0, 3, 2), Info(0, 0, 4, 2), Info(0, 0, 5, 2)};
    const std::string text = Translate(PcbFile(design, {Definition("DIP")}));
    // Equal name, package and symbol with another gate are kept apart; the
    // gate count counts IC1 followed by a letter.
    EXPECT_EQ(Readable(Section(text, "__parts")), "\n__parts 5");
    // The columns after the symbol are the pin name index, the gate and the gate count: IC1b has
    // no pin names and is gate 2 of 3.
    EXPECT_NE(text.find("__part 7400-DIL14\r\nDIP     0   2   3"), std::string::npos) << Readable(text);
    EXPECT_NE(text.find("__part 7400-DIL14\r\nDIP     0   1   3"), std::string::npos);
    EXPECT_NE(text.find("__part 7400-DIL14\r\nDIP     0   3   3"), std::string::npos);
    // The symbol's name stands in for a missing part name, and DSC for a missing package. The
    // blank in the package 0 805 becomes an underscore, since the part name must stay one token.
    EXPECT_NE(text.find("__part DIP-0_805\r\nDIP     0   1   1"), std::string::npos);
    // An upper-case gate letter is a letter too: Q1A is gate 1 of 1.
    EXPECT_NE(text.find("__part DIP-DSC\r\nDIP     0   1   1"), std::string::npos);
    // The second row of numbers starts with the place of the attribute text, 1 2 here, and not
    // that of the component.
    EXPECT_NE(text.find("__reference IC1b\r\n7400-DIL14\r\n__values 2\r\nfast\r\n5V\r\n0 0 0 0 0 0\r\n1 2 0 0"), std::string::npos);
    // The markers *N and *D together set the last column to 6, just as *R sets it to 1 in the
    // whole design. The text holding them is still listed as a value.
    EXPECT_NE(text.find("__reference IC1c\r\n7400-DIL14\r\n__values 1\r\n*N*D\r\n0 0 0 0 0 0\r\n0 0 0 6"), std::string::npos);
}

TEST(TransferWriterTest, APartOfAnotherSymbolTakesItsSymbolAsPackage) {
    FSymbol design = Design();
    design.texts = {Text(0, 0, 4, "R=R1/N=RES/D=AX"), Text(0, 0, 4, "R=R2/N=RES/D=AX"), Text(0, 0, 4, "R=R3/N=RES/D=AX")};
    // R1 uses symbol S1, R2 and R3 use S2. RES-AX already belongs to S1 when R2 comes, so R2 moves
    // to RES-S2, and R3 finds that part and shares it, which leaves two parts for three
    // components.
    design.infos = {Info(0, 0, 1, 2), Info(0, 0, 2, 3), Info(0, 0, 3, 3)};
    const std::string text = Translate(PcbFile(design, {Definition("S1"), Definition("S2")}));
    EXPECT_EQ(Readable(Section(text, "__parts")), "\n__parts 2");
    EXPECT_NE(text.find("__part RES-AX\r\nS1 "), std::string::npos);
    EXPECT_NE(text.find("__part RES-S2\r\nS2 "), std::string::npos);
    EXPECT_NE(text.find("__reference R1\r\nRES-AX\r\n"), std::string::npos);
    EXPECT_NE(text.find("__reference R2\r\nRES-S2\r\n"), std::string::npos);
    EXPECT_NE(text.find("__reference R3\r\nRES-S2\r\n"), std::string::npos);
}

TEST(TransferWriterTest, APartSearchThatWouldNotEndEnds) {
    // RES-S3 under symbol S1 already stands when a new RES part of symbol
    // S3 is sent on to the package S3: a part name names one component, so
    // the new part takes a package of its own.
    FSymbol design = Design();
    design.texts = {Text(0, 0, 4, "R=R1/N=RES/D=AX"), Text(0, 0, 4, "R=R2/N=RES/D=S3"), Text(0, 0, 4, "R=R3/N=RES/D=AX"),
                    Text(0, 0, 4, "R=R4/N=RES/D=AX")};
    // R1 makes RES-AX and R2 makes RES-S3, both of symbol S1. R3 is of symbol S3: RES-AX is taken
    // by S1, the fallback RES-S3 is taken by S1 too, and so it ends at RES-S3_.
    design.infos = {Info(0, 0, 1, 2), Info(0, 0, 2, 2), Info(0, 0, 3, 4), Info(0, 0, 4, 4)};
    const std::string text = Translate(PcbFile(design, {Definition("S1"), Definition("S2"), Definition("S3")}));
    EXPECT_EQ(Readable(Section(text, "__parts")), "\n__parts 3");
    EXPECT_NE(text.find("__part RES-AX\r\nS1 "), std::string::npos);
    EXPECT_NE(text.find("__part RES-S3\r\nS1 "), std::string::npos);
    EXPECT_NE(text.find("__part RES-S3_\r\nS3 "), std::string::npos) << Readable(text);
    EXPECT_NE(text.find("__reference R2\r\nRES-S3\r\n"), std::string::npos);
    EXPECT_NE(text.find("__reference R3\r\nRES-S3_\r\n"), std::string::npos) << Readable(text);
    // R4 takes the same way as R3 and must land on the part already made there. A further
    // underscore would give a fourth part.
    EXPECT_NE(text.find("__reference R4\r\nRES-S3_\r\n"), std::string::npos);
}

// The reader splits a part at its last '-': "A-B" of package "C" and "A" of
// package "B-C" are one name to it, and so one part.
TEST(TransferWriterTest, PartsWhoseWrittenNamesMeetStayApart) {
    FSymbol design = Design();
    // Both would be written as A-B-C. The second, of another symbol, falls back to its symbol as
    // package and becomes A-S2.
    design.texts = {Text(0, 0, 4, "R=R1/N=A-B/D=C"), Text(0, 0, 4, "R=R2/N=A/D=B-C")};
    design.infos = {Info(0, 0, 1, 2), Info(0, 0, 2, 3)};
    const std::string text = Translate(PcbFile(design, {Definition("S1"), Definition("S2")}));
    EXPECT_NE(text.find("__part A-B-C\r\nS1 "), std::string::npos) << Readable(text);
    EXPECT_NE(text.find("__part A-S2\r\nS2 "), std::string::npos) << Readable(text);
    EXPECT_NE(text.find("__reference R2\r\nA-S2\r\n"), std::string::npos);
}

// Names the reader takes as one token: white space would cut them, and
// names it cannot tell apart (they differ in case only, or become equal)
// would be one net or one symbol.
TEST(TransferWriterTest, NetAndSymbolNamesReadBackWholeAndDistinct) {
    FSymbol design = Design();
    // SIG 1 would become SIG_1, which the third label already has unchanged, so it is numbered
    // SIG_1_2. SIG 2 finds SIG_2 free. CLK differs from the earlier clk in case only and becomes
    // CLK_2.
    design.texts = {Label("SIG 1"), Label("SIG 2"), Label("SIG_1"), Label("clk"), Label("CLK"), Label("A\tB")};
    // Track i takes label i and lies at y = i, so the first coordinates of a written block tell
    // which track it came from.
    for (std::uint16_t i = 1; i <= 6; ++i) design.tracks.push_back(Track(1, {Node(0, i, 1), Node(100, i, 1)}, i, i));
    design.tracks.push_back(Track(1, {Node(0, 9, 1), Node(100, 9, 1)}, 1, 1));  // SIG 1 again: the same net
    const std::string text = Translate(PcbFile(design, {Definition("R 1"), Definition("R.1"), Definition("r_1")}));
    // Names that need no change keep it; the others get a number of their stem.
    EXPECT_NE(text.find("__nets 6\r\n__net SIG_1_2 0\r\n__net SIG_2 0\r\n__net SIG_1 0\r\n__net clk 0\r\n__net CLK_2 0\r\n"
                        "__net A_B 0\r\n"),
              std::string::npos)
        << Readable(text);
    for (const char* block : {"__segments 1 SIG_1_2\r\n0 1 ", "__segments 1 SIG_2\r\n0 2 ", "__segments 1 SIG_1\r\n0 3 ",
                              "__segments 1 CLK_2\r\n0 5 ", "__segments 1 A_B\r\n0 6 ", "__segments 1 SIG_1_2\r\n0 9 "})
        EXPECT_NE(text.find(block), std::string::npos) << block << "\n" << Readable(text);
    // Here the first definition takes the plain stem, and r_1 is numbered although its characters
    // need no change. It gets 3 because r_1_2 would differ from R_1_2 in case only.
    for (const char* definition : {"__definition R_1\r\n", "__definition R_1_2\r\n", "__definition r_1_3\r\n"})
        EXPECT_NE(text.find(definition), std::string::npos) << definition << "\n" << Readable(text);
}

TEST(TransferWriterTest, AnAttributeTextJustPastTheEndIsMade) {
    FSymbol design = Design();
    design.infos = {Info(7, 8, 1, 2), Info(9, 9, 0, 2)};  // 0 counts as 1
    const std::string text = Translate(PcbFile(design, {Definition("SYM")}));
    EXPECT_NE(text.find("__reference U1\r\nSYM-DSC\r\n__values 0\r\n7 8 0 0 0 0\r\n0 0 0 0"), std::string::npos) << Readable(text);
    EXPECT_NE(text.find("__reference U2\r\nSYM-DSC\r\n"), std::string::npos);
    // The made attribute text must not show up among the design's own texts, whose count stays 0.
    EXPECT_NE(text.find("\r\n__text 0\r\n__references"), std::string::npos);
}

TEST(TransferWriterTest, NetNamesFromLabelsSharedConnectionsAndTheCounter) {
    FSymbol design = Design();
    // NOTALABEL has the place -1000, -1000 but kind 0, and NOTATTHEPLACE has kind 1 but lies at 0,
    // 0. Neither may become a net name, even though tracks refer to both by number.
    design.texts = {Label("VCC"), Text(-1000, -1000, 0, "NOTALABEL"), Text(0, 0, 1, "NOTATTHEPLACE")};
    design.pads = {FPad(), FPad()};
    design.tracks = {
        Track(1, {Node(0, 0, 1, 1, 1), Node(5, 0, 1)}, 1, 1),       // VCC by its label
        Track(1, {Node(0, 0, 1, 1, 2), Node(5, 0, 1)}, 2, 2),       // not a label: N0001
        Track(1, {Node(9, 9, 1, 1, 1), Node(5, 5, 1)}, 3, 3),       // shares pad 1 with track 1: VCC
        Track(1, {Node(9, 9, 1), Node(5, 5, 1)}, 1, 0),             // owner track 1: VCC
        Track(1, {Node(9, 9, 1), Node(1, 1, 1)}, 0, 0),             // no label, no connection: N0002
        Track(1, {Node(8, 8, 1), Node(8, 8, 2), Node(7, 7, 2)}, 0, 0),  // a via at 8,8: N0003
        Track(1, {Node(1, 1, 2), Node(8, 8, 2)}, 0, 0),             // 8,8 without a layer change: N0004
        Track(1, {Node(3, 3, 2), Node(8, 8, 2), Node(8, 8, 1)}, 0, 0),  // a via at 8,8: joins N0003
    };
    const std::string text = Translate(PcbFile(design));
    std::vector<std::string> names;
    // The line reads "__segments ", a count, a blank and the net name. The count starts 11
    // characters in, so the first blank from there on comes just before the name.
    for (std::size_t at = text.find("__segments "); at != std::string::npos; at = text.find("__segments ", at + 1)) {
        const std::size_t blank = text.find(' ', at + 11);
        names.push_back(text.substr(blank + 1, text.find("\r\n", blank) - blank - 1));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"VCC", "N0001", "VCC", "VCC", "N0002", "N0003", "N0004", "N0003"}));
    // Pad 1 is listed once under VCC although two tracks touch it, while the via at 8 8 is listed
    // once for each of the two tracks that change layer there. Sharing a bare coordinate joins
    // nothing: the fifth and the seventh track both pass 1, 1 and keep separate nets.
    EXPECT_NE(text.find("__nets 5\r\n__net VCC 1\r\n__pad 1\r\n__net N0001 1\r\n__pad 2\r\n__net N0002 0\r\n__net N0003 2\r\n"
                        "__via 1 8 8 A\r\n__via 1 8 8 A\r\n__net N0004 0"),
              std::string::npos)
        << Readable(text);
}

// Kind 0 goes to the silk section, 5 to the polygons and 1 to the copper. A schematic makes no
// such division and writes the four tracks, kind 3 included, in one section.
TEST(TransferWriterTest, TrackSectionsOfPcbDesignsAndSchematics) {
    FSymbol design = Design();
    design.tracks = {Track(0, {Node(0, 0), Node(1, 1)}), Track(5, {Node(0, 0), Node(2, 2)}), Track(3, {Node(0, 0), Node(3, 3)}),
                     Track(1, {Node(0, 0), Node(4, 4)})};
    const std::string pcb = Translate(PcbFile(design));
    // A board section without tracks is left out together with its heading.
    EXPECT_EQ(pcb.find("__outlines"), std::string::npos);
    EXPECT_LT(pcb.find("__coppertracks 1"), pcb.find("__polygons 1"));
    EXPECT_LT(pcb.find("__polygons 1"), pcb.find("__silktracks 1"));
    EXPECT_EQ(pcb.find("0 0 3 3"), std::string::npos);  // kind 3 is not written

    FFile schematic = PcbFile(design);
    schematic.magic = "Kv_4_SCH";
    const std::string sch = Translate(schematic, "/d/s.sch");
    EXPECT_NE(sch.find("\r\n\r\n__tracks 4\r\n__segments 1 N0001\r\n0 0 1 1 5 1 0 0 0\r\n"), std::string::npos) << Readable(sch);
    EXPECT_EQ(sch.find("__silktracks"), std::string::npos);
    FFile empty = PcbFile(Design());
    empty.magic = "Kv_4_SCH";
    // The schematic's track section is written even when it is empty, unlike the outlines of a
    // board.
    EXPECT_NE(Translate(empty, "/d/s.sch").find("\r\n\r\n__tracks 0\r\n__end"), std::string::npos);
}

TEST(TransferWriterTest, SchematicPinNameTokens) {
    FSymbol design = Design();
    design.texts = {Text(0, 0, 0, "A B\xEE" "C\xAF" "D\xED\xF7" "E")};
    // The attribute number 2 lies one past the only text and so is made, while the last argument
    // takes text 1 as pin names. The two separators in a row before E must not yield an empty name
    // between them.
    design.infos = {Info(0, 0, 2, 1, 1)};
    FFile schematic = PcbFile(design);
    schematic.magic = "Kv_4_SCH";
    EXPECT_EQ(Readable(Section(Translate(schematic, "/d/s.sch"), "__pinnames")), "\n__pinnames 2\nA_B_C_D\nE\n");
}

}  // namespace
}  // namespace kortconv::testing
