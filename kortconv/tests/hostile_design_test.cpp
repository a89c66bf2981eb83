// Damaged and crafted design files: each is refused with a message that
// names the problem, and nothing is written for it. Texts that would break
// the transfer text's lines are kept inside their records.
#include <gtest/gtest.h>

#include <functional>

#include "design_fixtures.h"
#include "kortconv_run.h"
#include "translation.h"

namespace kortconv::testing {
namespace {

// A design with one of everything, for the cases below to spoil.
FFile Sound() {
    // The indexes count from 1. Text 1 is the attribute text, 2 the label and 3 the pin names;
    // definition 2 is the second symbol, FOOT. A node's owner 1 means the design's own pads and
    // owner 2 its first component. The cases below rely on these list sizes.
    FSymbol design = Design();
    design.texts = {Text(0, 0, 4, "R=U1"), Label("NET"), Text(0, 0, 0, "pins")};
    design.pads = {FPad()};
    design.infos = {Info(0, 0, 1, 2, 3)};
    FNode arc = Node(5, 5, 1, 2, 1);
    arc.arc = true;
    design.tracks = {Track(1, {Node(0, 0, 1, 1, 1), arc}, 1, 2)};
    return PcbFile(design, {Definition("FOOT")});
}

// Writes little-endian; the caller makes sure that four bytes exist at that place.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Cuts the file to size bytes and makes its length field agree.
void Cut(std::vector<std::uint8_t>& bytes, std::size_t size) {
    bytes.resize(size);
    // With the old length left in place, the length check would refuse the file and the cases for
    // cut records would not get their own messages. Below 17 bytes the field at 13 to 16 is not
    // complete.
    if (size >= 17) PutU32(bytes, 13, static_cast<std::uint32_t>(size));
}

// Returns the message of a refusal or the word "accepted". Exceptions of other types are let
// through and fail the calling test.
std::string Failure(const std::vector<std::uint8_t>& bytes) {
    try {
        TranslateDesignFile(bytes, "/d/x.pcb");
    } catch (const kvfile::ContainerError& e) {
        return e.what();
    } catch (const TranslationError& e) {
        return e.what();
    }
    return "accepted";
}

// The ground for the cases below: each spoils this same file, so a refusal there comes from the
// damage and not from the file itself.
TEST(HostileDesignTest, SoundFileIsAccepted) { EXPECT_EQ(Failure(kvfile::fixture::Build(Sound()).bytes), "accepted"); }

TEST(HostileDesignTest, DamagedRecordsOfEveryKind) {
    struct Case {
        const char* what;
        // Damage comes in two stages. This one changes the model, so the builder still writes a
        // file around the wrong value; spoilBytes works on the finished bytes and can use the
        // offsets that the builder reports.
        std::function<void(FFile&)> spoilModel;
        std::function<void(kvfile::fixture::Built&)> spoilBytes;
        // A part of the expected message. The empty string is found in every message, so that row
        // asks only for a refusal.
        const char* message;
    };
    const auto none = [](FFile&) {};
    const auto asBuilt = [](kvfile::fixture::Built&) {};
    // The cuts follow the layout: 1000 bytes end inside the 1812-byte header, and 1812 + 12 leaves
    // one directory entry of 8 bytes and half of the second. For the arc node the definition is
    // dropped first, so that the design's arc is the last thing in the file and losing one byte
    // damages it.
    const std::vector<Case> cases = {
        {"header cut short", none, [](kvfile::fixture::Built& b) { Cut(b.bytes, 1000); }, "truncated file header"},
        {"length field", [](FFile& f) { f.lengthDelta = -1; }, asBuilt, "file length"},
        {"entry count beyond the file", [](FFile& f) { f.count = 65535; }, asBuilt, "directory entries"},
        {"directory cut short", none, [](kvfile::fixture::Built& b) { Cut(b.bytes, 1812 + 12); }, "truncated directory entry"},
        {"symbol record beyond the end", none,
         [](kvfile::fixture::Built& b) { PutU32(b.bytes, 1812 + 8, 0x00FFFFFF); }, "symbol record offset"},
        {"symbol record cut short", none,
         [](kvfile::fixture::Built& b) { Cut(b.bytes, b.symbolOffsets[1] + 100); }, "truncated symbol record"},
        {"text count beyond the file", [](FFile& f) { f.symbols[0].textCount = 65535; }, asBuilt, "text table"},
        {"text string beyond the file", [](FFile& f) { f.symbols[0].texts[2].lengthField = 4095; }, asBuilt, ""},
        {"text offset beyond the end", [](FFile& f) { f.symbols[0].textOffset = 0xFFFFFFF0u; }, asBuilt, "text offset"},
        {"pad count beyond the file", [](FFile& f) { f.symbols[0].padCount = 65535; }, asBuilt, "pad table"},
        {"info count beyond the file", [](FFile& f) { f.symbols[0].infoCount = 65535; }, asBuilt, "symbol info table"},
        {"track count beyond the file", [](FFile& f) { f.symbols[0].trackCount = 65535; }, asBuilt, "track table"},
        {"node counts beyond the file",
         [](FFile& f) {
             // Both counts at their largest add up to 131070, which no longer fits in 16 bits; the
             // message must show the full sum.
             f.symbols[0].tracks[0].firstCount = 65535;
             f.symbols[0].tracks[0].secondCount = 65535;
         },
         asBuilt, "131070 nodes"},
        {"arc node cut short", [](FFile& f) { f.symbols.resize(1); }, [](kvfile::fixture::Built& b) { Cut(b.bytes, b.bytes.size() - 1); },
         "truncated arc node"},
    };
    for (const Case& c : cases) {
        FFile file = Sound();
        c.spoilModel(file);
        kvfile::fixture::Built built = kvfile::fixture::Build(file);
        c.spoilBytes(built);
        const std::string failure = Failure(built.bytes);
        // Needed beside the search for the message, as the row with an empty message would
        // otherwise pass for an accepted file.
        EXPECT_NE(failure, "accepted") << c.what;
        EXPECT_NE(failure.find(c.message), std::string::npos) << c.what << ": " << failure;
    }
}

TEST(HostileDesignTest, ATinyFileCannotAskForHugeTables) {
    // Every count at its largest in a file of a few kilobytes.
    FFile file = Sound();
    file.symbols[0].tracks[0].firstCount = 65535;
    file.symbols[0].tracks[0].secondCount = 65535;
    file.symbols[0].trackCount = 65535;
    const std::string failure = Failure(kvfile::fixture::Build(file).bytes);
    // The refusal names the track table and not the 131070 nodes, so the table is measured against
    // the file before the node counts matter.
    EXPECT_NE(failure.find("track table"), std::string::npos) << failure;
}

TEST(HostileDesignTest, IndexesOutsideTheirListsAreErrors) {
    struct Case {
        const char* what;
        std::function<void(FSymbol&)> spoil;
        const char* message;
    };
    // Sound() has one track, three texts, two symbols, one pad and one component, and the indexes
    // here fall outside those lists. The last case sets the owner to 0 while the node still names
    // pin 1.
    const std::vector<Case> cases = {
        {"net owner", [](FSymbol& d) { d.tracks[0].netOwner = 2; }, "names track 2 as its net owner"},
        {"label text", [](FSymbol& d) { d.tracks[0].labelText = 4; }, "names text 4 as its label"},
        {"attribute text two past the end", [](FSymbol& d) { d.infos[0].attributeText = 5; }, "attribute text 5"},
        {"definition 0", [](FSymbol& d) { d.infos[0].definition = 0; }, "definition 0"},
        {"definition past the end", [](FSymbol& d) { d.infos[0].definition = 3; }, "definition 3"},
        {"pin-name text", [](FSymbol& d) { d.infos[0].pinNameText = 9; }, "pin-name text 9"},
        {"free pad", [](FSymbol& d) { d.tracks[0].nodes[0].pin = 2; }, "pad 2"},
        {"component", [](FSymbol& d) { d.tracks[0].nodes[1].owner = 3; }, "component 3"},
        {"owner 0", [](FSymbol& d) { d.tracks[0].nodes[1].owner = 0; }, "component 0"},
    };
    for (const Case& c : cases) {
        FFile file = Sound();
        c.spoil(file.symbols[0]);
        const std::string failure = Failure(kvfile::fixture::Build(file).bytes);
        EXPECT_NE(failure.find(c.message), std::string::npos) << c.what << ": " << failure;
    }
}

TEST(HostileDesignTest, LongFieldsKeepEveryLineWithinTheImportersWindow) {
    FFile file = Sound();
    FSymbol& design = file.symbols[0];
    const std::string longValue(1300, 'v');  // the attribute text stays within 4095
    // Three values of 1300 characters and 11 characters of marks make 3911, so the text itself is
    // legal and only the written lines could grow too long.
    design.texts[0].text = "R=U1/N=" + longValue + "/D=" + longValue + "/" + longValue;
    design.texts[1].text = longValue;  // a net label
    design.texts.push_back(Text(0, 0, 0, std::string(4095, 't')));
    const std::string text = Translate(file);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        // The two characters of the line break count towards the 499, so a line holds at most 497
        // of its own. The last line has no break but is measured the same way.
        EXPECT_LE(end - start + 2, 499u) << text.substr(start, 40);
        start = end + 2;
    }
    EXPECT_NE(text.find("\r\n0 0 0 60 8 0 0 tttt"), std::string::npos);
    EXPECT_NE(text.find("\r\n__values 1\r\nvvvv"), std::string::npos);
    // Net names, references and pin-name tokens keep to their lengths.
    EXPECT_NE(text.find("\r\n__segments 1 " + std::string(31, 'v') + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n__net " + std::string(31, 'v') + " 2\r\n"), std::string::npos);
    // The end record closes the text without a line break after it.
    EXPECT_EQ(text.substr(text.size() - 7), "\r\n__end");
}

TEST(HostileDesignTest, LineBreaksAndZerosInsideTextsCannotStartRecords) {
    FFile file = Sound();
    file.symbols[0].texts[2].kind = 0;
    // The length of 12 is given because the literal holds a zero byte, which would otherwise end
    // the string after "b".
    file.symbols[0].texts.push_back(Text(0, 0, 0, std::string("a\r\n__end\nb\0c", 12)));
    file.symbols[1].name = "F\nX";
    const std::string text = Translate(file);
    // find returns the first match, so finding it 7 characters before the end proves that there is
    // no earlier end record. The next check does the same for a bare line feed.
    EXPECT_EQ(text.find("\r\n__end"), text.size() - 7);
    EXPECT_EQ(text.find("\n__end"), text.size() - 6);
    // Each carriage return, line feed and zero has become one space, hence the two spaces after
    // "a". The definition's name gets an underscore instead.
    EXPECT_NE(text.find("\r\n0 0 0 60 8 0 0 a  __end b c\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n__definition F_X\r\n"), std::string::npos);

    // The path is written into the text too, so its line breaks need the same treatment.
    const std::string named = Translate(Sound(), "/d/a\r\n__end\n.pcb");
    EXPECT_EQ(named.find("\n__end"), named.size() - 6);
    EXPECT_NE(named.find("\r\n__name /d/a  __end .pcb\r\n"), std::string::npos);
}

}  // namespace
}  // namespace kortconv::testing
