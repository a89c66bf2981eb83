// The netlist reader: the file test, blocks and their names, pins, nets and
// attributes, the errors it reports, and the round trip with the writer.
#include <gtest/gtest.h>

#include "linkroll_support.h"
#include "runtime/journal.h"
#include "runtime/script.h"

namespace linkroll::testing {
namespace {

using host::testing::DesignBuilder;

// Gates are counted from 0 and terminals from 1 in these lookups. Read uses the same in.net each
// time, so a second call within a test overwrites the first file.
class NetlistReaderTest : public LinkrollTest {
protected:
    // Reads netlist text into the board; gives the result.
    int Read(const std::string& text, CDesign& board) {
        WriteText(Dir() / "in.net", text);
        return ImportNetlist(File("in.net"), board);
    }
    // A missing part, gate or pad gives null just as an unconnected pad does; a test that must
    // tell them apart has to look the part up itself.
    static CNet* NetOf(const CDesign& design, const char* instance, int gate, int terminal) {
        const CComponentInstance* part = design.FindComponentInstance(instance);
        const CSymbolInstance* symbol = part ? part->GetSymbolInstance(gate) : nullptr;
        const CPadInstance* pad = symbol ? symbol->FindPad(terminal) : nullptr;
        return pad ? pad->GetNet() : nullptr;
    }
    // The dash stands for no net and for no such pin alike, so a wrong lookup fails the comparison
    // with a readable text.
    static std::string NetNameOf(const CDesign& design, const char* instance, int gate, int terminal) {
        CNet* net = NetOf(design, instance, gate, terminal);
        return net ? net->GetName().str() : "-";
    }
};

// --- round trip ---------------------------------------------------------------

struct RoundTripDesign {
    const char* what;
    // A plain function pointer, so the builders can capture nothing and work only on the design
    // they are given, which already holds the library.
    void (*build)(CDesign& design);
};

const RoundTripDesign kRoundTrips[] = {
    {"resistors in a chain",
     [](CDesign& d) {
         // The three nets close the chain into a ring, each with two pins, so none of them is
         // reported as a single-pin net.
         for (const char* name : {"R1", "R2", "R10"}) PlacePart(d, name, "RES", CPoint());
         JoinPins(d, "IN", {{"R1", 0, 1}, {"R10", 0, 2}});
         JoinPins(d, "MID", {{"R1", 0, 2}, {"R2", 0, 1}});
         JoinPins(d, "OUT", {{"R2", 0, 2}, {"R10", 0, 1}});
     }},
    {"parts of two gates with a power pin",
     [](CDesign& d) {
         PlacePart(d, "U1", "7400", CPoint());
         PlacePart(d, "U2", "7400", CPoint());
         PlacePart(d, "R1", "RES", CPoint());
         JoinPins(d, "+5V", {{"U1", 0, 4}, {"U2", 0, 4}, {"R1", 0, 1}});
         // Joins two gates of the same part: pin 3 of U1 through gate a and pin 4 through gate b,
         // with pin 5 of U2. The reader has to bring both gate blocks back to one U1.
         JoinPins(d, "GATE", {{"U1", 0, 3}, {"U1", 1, 1}, {"U2", 1, 2}});
         JoinPins(d, "Q", {{"U2", 1, 3}, {"R1", 0, 2}});
     }},
    {"digits in several places of the names",
     [](CDesign& d) {
         PlacePart(d, "LED1_R", "LED", CPoint());
         PlacePart(d, "U10B", "RES", CPoint());   // one gate: B is part of the name
         PlacePart(d, "R2D2", "RES", CPoint());
         // Gate b of this part and the one-gate part U10B differ in the file only by the case of
         // the letter and the part in brackets.
         PlacePart(d, "U10", "7400", CPoint());   // two gates: written U10a, U10b
         PlacePart(d, "X1A", "7400", CPoint());   // written X1Aa, X1Ab
         JoinPins(d, "N1", {{"LED1_R", 0, 1}, {"U10B", 0, 2}, {"U10", 1, 3}});
         JoinPins(d, "N2", {{"R2D2", 0, 1}, {"X1A", 1, 1}, {"X1A", 0, 4}});
         JoinPins(d, "N3", {{"LED1_R", 0, 2}, {"U10", 0, 1}});
     }},
    {"single-pin nets and attributes",
     [](CDesign& d) {
         CComponentInstance* r1 = PlacePart(d, "R1", "RES", CPoint());
         r1->AddAttribute("Value", "4k7");
         // The value has a colon of its own, so only the first colon on the line may end the
         // attribute's name.
         r1->AddAttribute("Note", "see: sheet 2");
         CComponentInstance* u1 = PlacePart(d, "U1", "7400", CPoint());
         u1->AddAttribute("Family", "HC");
         JoinPins(d, "ALONE", {{"R1", 0, 1}});
         JoinPins(d, "TP", {{"U1", 1, 2}});
         JoinPins(d, "N", {{"R1", 0, 2}, {"U1", 0, 1}});
     }},
};

// Two comparisons are made because each sees what the other does not: the view checks the design
// in memory but leaves the package attribute out, and the second export checks the whole text of
// the file.
TEST_F(NetlistReaderTest, ADesignWrittenAndReadIntoAnEmptyBoardKeepsItsPartsGatesAndNets) {
    for (const RoundTripDesign& row : kRoundTrips) {
        SCOPED_TRACE(row.what);
        DesignBuilder source = LibraryBoard();
        row.build(source.Design());
        ASSERT_EQ(ExportNetlist(File("trip.net"), source.Design()), ConduixCompleted);

        DesignBuilder target = LibraryBoard();
        ASSERT_EQ(ImportNetlist(File("trip.net"), target.Design()), ConduixCompleted) << ShownText();
        EXPECT_EQ(ConnectivityView(target.Design()), ConnectivityView(source.Design()));
        // Single-pin nets are reported as well, so the test looks for the word Error and does not
        // ask for silence.
        EXPECT_EQ(ShownText().find("Error"), std::string::npos) << ShownText();

        // Written again, the read design gives the same file.
        ASSERT_EQ(ExportNetlist(File("again.net"), target.Design()), ConduixCompleted);
        // The design read back carries _DESTPACK as an attribute where the source had none, so
        // equal text also shows that the package line is not written twice.
        EXPECT_EQ(ReadText(Dir() / "again.net"), ReadText(Dir() / "trip.net"));
    }
}

// R1 has one connected pin and R2 has none, so the parts must be arranged whether or not a net
// leads to them.
TEST_F(NetlistReaderTest, NewPartsAreArrangedInARowAndSinglePinNetsReported) {
    DesignBuilder board = LibraryBoard();
    ASSERT_EQ(Read("/R1[RES]\n1[=LONE]\n#\n/R2[RES]\n#\n", board.Design()), ConduixCompleted);
    const CSymbolInstance* r1 = board.Design().FindComponentInstance("R1")->GetSymbolInstance(0);
    const CSymbolInstance* r2 = board.Design().FindComponentInstance("R2")->GetSymbolInstance(0);
    EXPECT_TRUE(r1->IsPlaced());
    EXPECT_TRUE(r2->IsPlaced());
    // The comparison is strict: parts whose extents merely touch would fail.
    EXPECT_TRUE(r1->GetExtents().Right() < r2->GetExtents().Left()) << "side by side, apart";
    EXPECT_EQ(board.Design().GetDesignSource(), 12008);
    EXPECT_EQ(board.Design().m_ImportMarker, kDesignImportMarker);
    EXPECT_NE(ShownText().find("Net LONE has only one pin."), std::string::npos) << ShownText();
}

// --- block and pin lines ------------------------------------------------------

TEST_F(NetlistReaderTest, BlockNamesSplitByThePartsGates) {
    struct Row {
        const char* block;
        const char* pin;
        const char* instance;
        int gate;
    };
    // Each pin line names terminal 1 of its gate, which is pin 1 on gate a and pin 4 on gate b, so
    // the loop can look up terminal 1 for every row.
    const Row rows[] = {
        {"/U1A[7400]", "1[=SIG]", "U1", 0},  // a gate letter in upper case
        {"/U1b[7400]", "4[=SIG]", "U1", 1},
        {"/R12[RES]", "1[=SIG]", "R12", 0},
        {"/U10B[RES]", "1[=SIG]", "U10B", 0},  // one gate: the letter belongs to the name
        {"/LED1_R[LED]", "1[=SIG]", "LED1_R", 0},
        {"R7[RES]", "1[=SIG]", "R7", 0},  // the leading '/' may be left out after the first block
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.block);
        DesignBuilder board = LibraryBoard();
        // A file whose first data line lacks the slash is refused as a whole, so such a row is put
        // after a small R99 block.
        const std::string first = row.block[0] == '/' ? "" : "/R99[RES]\n#\n";
        ASSERT_EQ(Read(first + row.block + "\n" + row.pin + "\n#\n", board.Design()), ConduixCompleted) << ShownText();
        EXPECT_EQ(NetNameOf(board.Design(), row.instance, row.gate, 1), "SIG");
    }
}

TEST_F(NetlistReaderTest, AGateLetterIsTakenOnlyWhenThePartHasSeveralGates) {
    // U10 of two gates is on the board already; U10B names a part of one gate.
    DesignBuilder board = LibraryBoard();
    PlacePart(board.Design(), "U10", "7400", CPoint());
    // The part in brackets decides. RES has one gate, so the first U10B is a whole name; 7400 has
    // two, so the second means gate b of U10, whose pin 4 is terminal 1. By then a part named U10B
    // is on the board, and it must not be taken for the second block.
    ASSERT_EQ(Read("/U10B[RES]\n1[=N]\n#\n/U10B[7400]\n4[=M]\n#\n", board.Design()), ConduixCompleted) << ShownText();
    EXPECT_EQ(NetNameOf(board.Design(), "U10B", 0, 1), "N");
    EXPECT_EQ(NetNameOf(board.Design(), "U10", 1, 1), "M");
}

// A number before the bracket picks the pin, otherwise the name before the equals sign does. Both
// gates have a pin B, so [B=IN] must be sought in the gate of its own block: terminal 2 of gate b,
// not of gate a.
TEST_F(NetlistReaderTest, PinsAreFoundByNumberOrElseByName) {
    DesignBuilder board = LibraryBoard();
    ASSERT_EQ(Read("/U1a[7400]\n3[=GND]\n[VCC=PWR]\n#\n/U1b[7400]\n[B=IN]\n#\n", board.Design()), ConduixCompleted);
    EXPECT_EQ(NetNameOf(board.Design(), "U1", 0, 3), "GND");
    EXPECT_EQ(NetNameOf(board.Design(), "U1", 0, 4), "PWR");
    EXPECT_EQ(NetNameOf(board.Design(), "U1", 1, 2), "IN");
}

TEST_F(NetlistReaderTest, AttributesAreKeptOnceAndThePackageLineBecomesOne) {
    DesignBuilder board = LibraryBoard();
    ASSERT_EQ(Read("/U1a[7400]\nFamily:HC\n_DESTPACK:DIP14\n#\n/U1b[7400]\nFamily:HC\n_DESTPACK:DIP14\nEmpty:\n#\n",
                   board.Design()),
              ConduixCompleted);
    const CComponentInstance* u1 = board.Design().FindComponentInstance("U1");
    ASSERT_NE(u1, nullptr);
    // Family and _DESTPACK come in both gate blocks but count once each, and Empty, which has no
    // value, is not kept: 2 in all.
    EXPECT_EQ(u1->CountAttributes(), 2);
    EXPECT_EQ(u1->FindAttribute("Family")->GetValue(), "HC");
    EXPECT_EQ(u1->FindAttribute("_DESTPACK")->GetValue(), "DIP14");
}

// Two parts named RES differ only in package, and 0805 was added first. The line naming 1206
// follows the pin, so settling on a part at the block's first line or at its first pin would give
// the wrong one.
TEST_F(NetlistReaderTest, ThePackageLineAfterThePinsChoosesThePart) {
    DesignBuilder board = LibraryBoard();
    board.Design().AddComponent("RES", "1206")->SetPcbSymbol("R2P");
    ASSERT_EQ(Read("/R1[RES]\n1[=A]\n_DESTPACK:1206\n#\n", board.Design()), ConduixCompleted);
    EXPECT_EQ(board.Design().FindComponentInstance("R1")->GetComponent()->GetPackage(), "1206");
}

TEST_F(NetlistReaderTest, CrLfLinesBlankLinesCommentsAndLongLinesAreRead) {
    DesignBuilder board = LibraryBoard();
    const std::string longValue(2000, 'v');
    ASSERT_EQ(Read("* a comment\r\n\r\n/R1[RES]\r\n1[=A]\r\nLong:" + longValue + "\r\n#\r\n\r\n* more\r\n   \r\n/R2[RES]\r\n2[=A]\r\n#\r\n",
                   board.Design()),
              ConduixCompleted)
        << ShownText();
    EXPECT_EQ(NetNameOf(board.Design(), "R1", 0, 1), "A");
    EXPECT_EQ(NetNameOf(board.Design(), "R2", 0, 2), "A");
    // The whole value is compared, so a line cut or split at some buffer length would fail here.
    EXPECT_EQ(board.Design().FindComponentInstance("R1")->FindAttribute("Long")->GetValue().str(), longValue);
    // Two parts and no more: the comments, the empty lines and the line of blanks must not start a
    // block.
    EXPECT_EQ(board.Design().CountComponentInstances(), 2);
}

// --- errors ---------------------------------------------------------------------

struct ErrorFile {
    const char* what;
    const char* text;
    // Sought as a part of the shown text, so other reports may stand around it.
    const char* message;
};

const ErrorFile kErrorFiles[] = {
    {"unknown part", "/Q1[NOSUCH]\n1[=A]\n_DESTPACK:TO92\n#\n", "No package \"NOSUCH\" type \"TO92\".\n\"Q1\" not added."},
    {"unknown pin number", "/R1[RES]\n9[X=A]\n#\n", "\"R1\" does not have a pin called \"X\"."},
    {"unknown pin name", "/R1[RES]\n[X=A]\n#\n", "\"R1\" does not have a pin called \"X\"."},
    {"unknown gate", "/U1c[7400]\n1[=A]\n#\n", "Cannot find gate \"c\", for component \"U1\"."},
    {"pin already on another net", "/R1[RES]\n1[=A]\n#\n/R1[RES]\n1[=B]\n#\n",
     "R1-1 attempted to add to net B, but already on net A"},
    {"empty part name", "* a comment\n/[RES]\n1[=A]\n#\n", "Line 2: \"/[RES]\" names no component; its block was not read."},
    {"blank part name", "/ [RES]\n1[=A]\n#\n", "Line 1: \"/ [RES]\" names no component; its block was not read."},
};

TEST_F(NetlistReaderTest, FaultsAreReportedAndTheReadingGoesOn) {
    for (const ErrorFile& row : kErrorFiles) {
        SCOPED_TRACE(row.what);
        // Without this, a message left by an earlier row could satisfy the search for this one.
        host::Journal::Clear();
        DesignBuilder board = LibraryBoard();
        // A good block after the faulty one is still read.
        EXPECT_EQ(Read(std::string(row.text) + "/R9[RES]\n1[=LATER]\n#\n", board.Design()), ConduixCompleted);
        EXPECT_NE(ShownText().find(row.message), std::string::npos) << ShownText();
        EXPECT_EQ(NetNameOf(board.Design(), "R9", 0, 1), "LATER");
        POSITION pos;
        for (CComponentInstance* instance = board.Design().FirstComponentInstance(pos); instance;
             instance = board.Design().NextComponentInstance(pos))
        {
            // A name made of blanks counts as missing too, hence the trimming, which is done on a
            // copy.
            CString name = instance->GetName();
            EXPECT_FALSE(name.Trim().IsEmpty()) << "a part without a name";
        }
    }
}

// The second block goes on with the same R1. Its pin 1 is refused for net B and then named for net
// A, where it already is. B would have had only the refused pin, so the net must not remain.
TEST_F(NetlistReaderTest, APinOnAnotherNetStaysWhereItIs) {
    DesignBuilder board = LibraryBoard();
    ASSERT_EQ(Read("/R1[RES]\n1[=A]\n#\n/R1[RES]\n1[=B]\n1[=A]\n#\n", board.Design()), ConduixCompleted);
    EXPECT_EQ(NetNameOf(board.Design(), "R1", 0, 1), "A");
    EXPECT_EQ(board.Design().FindNet("B"), nullptr) << "no empty net is left behind";
}

struct FileTestRow {
    const char* what;
    const char* text;
    bool valid;
};

// A file without any data line passes, as nothing in it speaks against a netlist. Otherwise the
// first data line needs the slash and a closing bracket; blanks after the bracket do no harm, and
// a semicolon starts a comment as the asterisk does.
const FileTestRow kFileTests[] = {
    {"block first", "/R1[RES]\n#\n", true},
    {"comments and blank lines first", "* header\n\n; note\n   \n/R1[RES]  \n#\n", true},
    {"only comments and blank lines", "* header\n\n; note\n", true},
    {"empty file", "", true},
    {"CR LF lines", "* header\r\n\r\n/R1[RES]\r\n#\r\n", true},
    {"data line first", "R1,RES,10,20\n", false},
    {"block start without a closing bracket", "/R1[RES\n#\n", false},
    {"block start without its slash", "R1[RES]\n#\n", false},
    {"bracket right after the slash only", "/[\n", false},
};

TEST_F(NetlistReaderTest, TheFileTestLooksAtTheFirstDataLine) {
    for (const FileTestRow& row : kFileTests) {
        SCOPED_TRACE(row.what);
        WriteText(Dir() / "test.net", row.text);
        EXPECT_EQ(IsValidNetlist(File("test.net")), row.valid);
    }
}

// Read goes straight to the import without the separate file test, so this shows that the import
// refuses an unfit file by itself, with ConduixNone.
TEST_F(NetlistReaderTest, ARefusedFileChangesNothing) {
    DesignBuilder board = LibraryBoard();
    EXPECT_EQ(Read("R1,RES\n", board.Design()), ConduixNone);
    EXPECT_EQ(board.Design().CountComponentInstances(), 0);
}

// The cancel is set up before the read and takes effect at the second check. R1 must be there by
// then and R3 must not; what becomes of R2 is left open, so the test does not depend on where
// within a block the reader checks.
TEST_F(NetlistReaderTest, ACancelledImportSaysSoAndKeepsWhatWasRead) {
    DesignBuilder board = LibraryBoard();
    host::Script::CancelAtCheck(2);
    EXPECT_EQ(Read("/R1[RES]\n1[=A]\n#\n/R2[RES]\n1[=A]\n#\n/R3[RES]\n1[=A]\n#\n", board.Design()), ConduixAborted);
    EXPECT_NE(board.Design().FindComponentInstance("R1"), nullptr);
    EXPECT_EQ(board.Design().FindComponentInstance("R3"), nullptr);
    const std::vector<host::JournalEntry> boxes = host::Journal::OfKind(host::JournalKind::MessageBox);
    ASSERT_FALSE(boxes.empty());
    // The last box shown has to carry the abort message, with the full path of the file.
    EXPECT_NE(boxes.back().text.find("Import of \"" + File("in.net").str() + "\" aborted."), std::string::npos);
}

}  // namespace
}  // namespace linkroll::testing
