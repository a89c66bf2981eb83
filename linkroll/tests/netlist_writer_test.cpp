// The netlist writer: order of the parts, blocks per gate, pin and
// attribute lines, and names that could not be read back.
#include <gtest/gtest.h>

#include "afx/app_name.h"
#include "linkroll_support.h"
#include "runtime/journal.h"
#include "utility/version.h"

namespace linkroll::testing {
namespace {

using host::testing::DesignBuilder;

// Each test builds a design, exports it and compares the text that comes back. The application
// version is shared by the whole process and is printed in the file's header, so the constructor
// saves it and the destructor puts it back; without that, a version set by one test would show up
// in later ones.
class NetlistWriterTest : public LinkrollTest {
protected:
    NetlistWriterTest() { GetApplicationVersion(m_version); }
    ~NetlistWriterTest() override { host::SetApplicationVersion(m_version); }

    CString m_version;

    // The result is checked with EXPECT, so after a failed export the file is still read and the
    // caller's comparison runs too. Callers compare "\r\n" byte for byte, so the text has to come
    // back without newline translation.
    std::string Written(CDesign& design) {
        EXPECT_EQ(ExportNetlist(File("out.net"), design), ConduixCompleted);
        return ReadText(Dir() / "out.net");
    }
};

// Collects the first line of each block in file order. A slash counts only straight after a line
// feed, so one inside a line is ignored; the first block is found because the header lines stand
// before it. "\r\n/C2[RES]\r\n" gives "/C2[RES]".
std::vector<std::string> BlockStarts(const std::string& text) {
    std::vector<std::string> starts;
    std::size_t at = 0;
    while ((at = text.find("\n/", at)) != std::string::npos) {
        // Stepping past the line feed makes the copy start at the slash and moves the next search
        // on; without it the loop would find the same place forever.
        ++at;
        starts.push_back(text.substr(at, text.find('\r', at) - at));
    }
    return starts;
}

TEST_F(NetlistWriterTest, PartsComeInStemOrderIgnoringCaseThenByNumber) {
    DesignBuilder board = LibraryBoard();
    // Placed out of order, so that the expected list can't come from placing order. C2 precedes
    // c10 because 2 is less than 10 as a number, r1 falls among the capitals, and the bare R comes
    // after the numbered ones.
    for (const char* name : {"R10", "C2", "R", "r1", "R2", "c10"}) PlacePart(board.Design(), name, "RES", CPoint());
    EXPECT_EQ(BlockStarts(Written(board.Design())),
              (std::vector<std::string>{"/C2[RES]", "/c10[RES]", "/r1[RES]", "/R2[RES]", "/R10[RES]", "/R[RES]"}));
}

TEST_F(NetlistWriterTest, WritesTheWholeFileWithCrLfLines) {
    // A fixed version makes the header predictable, since the whole file is compared below.
    host::SetApplicationVersion("4.2");
    DesignBuilder board = LibraryBoard();
    CComponentInstance* r1 = PlacePart(board.Design(), "R1", "RES", CPoint());
    r1->AddAttribute("Value", "10k");
    PlacePart(board.Design(), "R2", "RES", CPoint());
    JoinPins(board.Design(), "VIN", {{"R1", 0, 1}});
    JoinPins(board.Design(), "MID", {{"R1", 0, 2}, {"R2", 0, 1}});

    const std::string text = Written(board.Design());
    const std::string expected =
        "* Written by " + std::string(AfxGetAppName()) + " 4.2\r\n\r\n"
        "/R1[RES]\r\n1[=VIN]\r\n2[=MID]\r\nValue:10k\r\n_DESTPACK:0805\r\n#\r\n\r\n"
        // A pad without a net writes no pin line.
        "/R2[RES]\r\n1[=MID]\r\n_DESTPACK:0805\r\n#\r\n\r\n";
    EXPECT_EQ(text, expected);
}

TEST_F(NetlistWriterTest, AnUnknownVersionLeavesTheHeaderWithTheNameAlone) {
    host::SetApplicationVersion("");
    DesignBuilder board = LibraryBoard();
    // With no parts the header is the whole file, so this also shows that no space is left behind
    // the name.
    EXPECT_EQ(Written(board.Design()), "* Written by " + std::string(AfxGetAppName()) + "\r\n\r\n");
}

TEST_F(NetlistWriterTest, EveryGateGetsABlockWithThePartsAttributesAndPackage) {
    DesignBuilder board = LibraryBoard();
    CComponentInstance* u1 = PlacePart(board.Design(), "U1", "7400", CPoint());
    u1->AddAttribute("Family", "HC");
    // The second value is the gate, counted from 0, and the third picks a pad within that gate,
    // not the printed pin number: gate 0, pad 4 is written as pin 14, and gate 1, pad 1 as pin 4.
    JoinPins(board.Design(), "+5V", {{"U1", 0, 4}});
    JoinPins(board.Design(), "N1", {{"U1", 0, 3}, {"U1", 1, 1}});
    PlacePart(board.Design(), "M1", "MARK", CPoint());  // no pads: no block

    const std::string text = Written(board.Design());
    // The searched text runs from the block's first line to its "#", so an extra or misplaced line
    // in between would make it fail. Family was added once to the part but is expected in both
    // gates' blocks.
    EXPECT_NE(text.find("/U1a[7400]\r\n3[Y=N1]\r\n14[VCC=+5V]\r\nFamily:HC\r\n_DESTPACK:DIP14\r\n#\r\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("/U1b[7400]\r\n4[A=N1]\r\nFamily:HC\r\n_DESTPACK:DIP14\r\n#\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("M1"), std::string::npos);
}

// One way to spoil a design that already holds R1. The lambdas capture nothing, which lets them
// convert to the plain function pointer; fault is the wording expected after "Netlist not written:
// the ".
struct UnwritableName {
    const char* what;
    void (*make)(CDesign& design);
    const char* fault;
};

// The bad characters are the ones that give the lines their shape: "/gate[part]", "pin[name=net]"
// and "name:value". "x[y=z]" is refused as a value because it has the shape of a pin line.
const UnwritableName kUnwritable[] = {
    {"net name with a closing bracket", [](CDesign& d) { JoinPins(d, "A]B", {{"R1", 0, 1}}); }, "net name"},
    {"pin name with an equals sign",
     [](CDesign& d) {
         // The pad must also be joined to a net, because a pad without one writes no pin line and
         // its name would not reach the file.
         d.FindComponentInstance("R1")->GetSymbolInstance(0)->FindPad(1)->SetPinName("X=Y");
         JoinPins(d, "N", {{"R1", 0, 1}});
     },
     "pin name"},
    {"pin number with a bracket",
     [](CDesign& d) {
         d.FindComponentInstance("R1")->GetSymbolInstance(0)->FindPad(1)->SetPinNum("1[");
         JoinPins(d, "N", {{"R1", 0, 1}});
     },
     "pin number"},
    {"attribute name with a colon", [](CDesign& d) { d.FindComponentInstance("R1")->AddAttribute("a:b", "v"); },
     "attribute name"},
    {"attribute that reads as a pin line",
     [](CDesign& d) { d.FindComponentInstance("R1")->AddAttribute("Note", "x[y=z]"); }, "attribute value"},
    {"attribute value with a line break", [](CDesign& d) { d.FindComponentInstance("R1")->AddAttribute("Note", "a\nb"); },
     "attribute value"},
    {"part name with a closing bracket", [](CDesign& d) { d.FindComponentInstance("R1")->GetComponent()->SetName("R]ES"); },
     "part name"},
    {"gate name with an opening bracket", [](CDesign& d) { d.FindComponentInstance("R1")->SetName("R[1"); }, "gate name"},
};

TEST_F(NetlistWriterTest, NamesThatWouldNotReadBackAreRefusedAndNoFileIsMade) {
    for (const UnwritableName& row : kUnwritable) {
        SCOPED_TRACE(row.what);
        // The error count below is for one row only, so entries from the row before must go first.
        host::Journal::Clear();
        DesignBuilder board = LibraryBoard();
        PlacePart(board.Design(), "R1", "RES", CPoint());
        row.make(board.Design());
        std::filesystem::remove(Dir() / "bad.net");
        EXPECT_EQ(ExportNetlist(File("bad.net"), board.Design()), ConduixAborted);
        EXPECT_FALSE(std::filesystem::exists(Dir() / "bad.net"));
        const std::vector<host::JournalEntry> errors = host::Journal::OfKind(host::JournalKind::Error);
        // Fatal, because errors[0] is read next; a failure here also ends the test before the
        // remaining rows.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].text.find("Netlist not written: the " + std::string(row.fault)), std::string::npos)
            << errors[0].text;
    }
}

TEST_F(NetlistWriterTest, PinsOnAnUnnamedNetAreLeftOutAndNamedAndTheRestIsWritten) {
    DesignBuilder board = LibraryBoard();
    PlacePart(board.Design(), "R1", "RES", CPoint());
    PlacePart(board.Design(), "R2", "RES", CPoint());
    // Each resistor has one pad on the unnamed net and the other on "N", so both blocks must lose
    // one pin line and keep one.
    JoinPins(board.Design(), "", {{"R1", 0, 1}, {"R2", 0, 2}});
    JoinPins(board.Design(), "N", {{"R1", 0, 2}, {"R2", 0, 1}});

    const std::string text = Written(board.Design());
    // The match runs on from the block's first line through pin 2 to the package, which leaves no
    // room for a line for pin 1.
    EXPECT_NE(text.find("/R1[RES]\r\n2[=N]\r\n_DESTPACK:"), std::string::npos) << text;
    EXPECT_NE(text.find("/R2[RES]\r\n1[=N]\r\n_DESTPACK:"), std::string::npos) << text;
    EXPECT_EQ(text.find("[=]"), std::string::npos) << text;
    const std::vector<host::JournalEntry> errors = host::Journal::OfKind(host::JournalKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    // Left-out pins are gathered into one message as gate-pin pairs, while the export itself still
    // counts as completed.
    EXPECT_EQ(errors[0].text, "Connections on nets without a name were left out of the netlist: R1-1, R2-2");
}

TEST_F(NetlistWriterTest, AFileThatCannotBeMadeGivesNothingDone) {
    DesignBuilder board = LibraryBoard();
    PlacePart(board.Design(), "R1", "RES", CPoint());
    // The missing folder is not created on the way, and the result differs from the ConduixAborted
    // given for unwritable names.
    EXPECT_EQ(ExportNetlist(File("missing-folder/out.net"), board.Design()), ConduixNone);
}

}  // namespace
}  // namespace linkroll::testing
