// A small schematic imported item by item, text records and name ranges.
#include <gtest/gtest.h>

#include "design/bus.h"
#include "import/import_ulti.h"
#include "import/name_range.h"
#include "ulti_support.h"

namespace ultimate::testing {
namespace {

class SchematicImportTest : public UltiTest {};

TEST_F(SchematicImportTest, SmallSchematicItemByItem) {
    CScmDesign design;
    ASSERT_EQ(ImportText(design, SmallSchematic()), ConduixCompleted);

    CSymbol* symbol = design.FindSymbol("AND2");
    ASSERT_NE(symbol, nullptr);
    ASSERT_EQ(symbol->CountPads(), 2);
    // The pin records end in -20 50 and 140 50, yet the pads are expected at x 0 and 100, on the
    // sides of the 100 by 100 outline.
    EXPECT_EQ(symbol->FindPad(1)->GetPosition(), SchAt(0, 50));
    EXPECT_EQ(symbol->FindPad(2)->GetPosition(), SchAt(100, 50));
    // Outline, two pin lines; the inverted pin (kind 1) carries its bubble.
    ASSERT_EQ(symbol->CountCopper(), 3);
    POSITION pos;
    CFreeCopper* outline = symbol->FirstCopper(pos);
    EXPECT_EQ(outline->GetWidth(), CDesign::ThouToDsu(6));
    EXPECT_TRUE(outline->GetShape().IsClosed());
    // This steps over the line of the first pin; the copper comes as outline, then pins in file
    // order.
    symbol->NextCopper(pos);
    CFreeCopper* inverted = symbol->NextCopper(pos);
    EXPECT_EQ(inverted->GetShape().GetCount(), 3);

    POSITION cpos;
    CComponent* component = design.FirstComponent(cpos, "AND2");
    ASSERT_NE(component, nullptr);
    // The question mark of refdes=U? is only a placeholder for the number, so the default
    // reference is the bare U.
    EXPECT_EQ(component->GetDefaultReference(), "U");
    EXPECT_EQ(component->GetDefaultPackage(), "DIP8");
    // Gates and pins count from 0 here, while FindPad above counts from 1. The numbers and names
    // come from the symbol's # and label texts, each written near the pin it belongs to: those at
    // 10 40 go to the left pin, those at 90 40 to the right one.
    EXPECT_EQ(component->GetPinNum(0, 0), "1");
    EXPECT_EQ(component->GetPinNum(0, 1), "2");
    EXPECT_EQ(component->GetPinName(0, 0), "A");
    EXPECT_EQ(component->GetPinName(0, 1), "Y");

    CComponentInstance* u1 = design.FindComponentInstance("U1");
    ASSERT_NE(u1, nullptr);
    CSymbolInstance* gate = u1->GetSymbolInstance(0);
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->IsPlaced());
    EXPECT_EQ(gate->GetPosition(), SchAt(1000, 1000));
    ASSERT_NE(u1->FindAttribute("VALUE"), nullptr);
    EXPECT_EQ(u1->FindAttribute("VALUE")->GetValue(), "fast");
    // The record's flags are 128, the bit that makes a text visible.
    EXPECT_TRUE(u1->FindAttribute("VALUE")->GetDisplayed());

    // The label named the wire's net, which reaches the gate's first pin.
    CNet* in = design.FindNet("IN");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(gate->FindPad(1)->GetNet(), in);
    EXPECT_TRUE(gate->FindPad(1)->GetNode()->HasNetName());
    ASSERT_EQ(in->CountConnections(), 1);

    // The bus wire became a bus carrying the range label's nets.
    ASSERT_EQ(design.CountBuses(), 1);
    CBus* bus = design.FirstBus(pos);
    EXPECT_EQ(bus->GetShape().GetStart(), SchAt(500, 500));
    EXPECT_EQ(bus->GetShape().GetEnd(), SchAt(500, 800));
    // The range is expanded in rising order and the bus keeps its nets in that order, so the names
    // are compared as a list.
    std::vector<CString> names;
    for (CNet* net : bus->GetNets()) names.push_back(net->GetName());
    EXPECT_EQ(names, (std::vector<CString>{"D0", "D1", "D2"}));

    // Labels that named something are gone; the bus label and the free text stay.
    std::vector<CString> texts;
    for (CFreeText* t = design.FirstText(pos); t; t = design.NextText(pos)) texts.push_back(t->GetText());
    EXPECT_EQ(texts, (std::vector<CString>{"D[0..2]", "Title~~1"}));
}

TEST_F(SchematicImportTest, TextRecordFlags) {
    // Bit 0x80 makes the text visible and 0x10 turns it by 90 degrees. Without 0x20 the low four
    // bits hold both alignments in base three: 4 is 3 + 1, so vertical 1, and the remainders 0, 1,
    // 2 stand for horizontal 0, 2, 1. With 0x20 set the same low bits are read differently: 2
    // gives 0, 0 where 0x12 gives 1, 0.
    struct Case {
        int flags;
        int angle;
        bool visible;
        int horizontal;
        int vertical;
    } cases[] = {
        {0x12, 90000, false, 1, 0}, {0x00, 0, false, 0, 0}, {0x80, 0, true, 0, 0}, {0x01, 0, false, 2, 0},
        {0x04, 0, false, 2, 1},     {0x08, 0, false, 1, 2}, {0x22, 0, false, 0, 0}, {0x23, 0, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        CScmDesign design;
        CImportUlti worker;
        worker.SetDesign(&design);
        worker.SetText("1 2 0 0 20 0 " + std::to_string(c.flags) + " name=a^b;\n");
        TextRecord r;
        ASSERT_TRUE(worker.ReadTextRecord(r));
        EXPECT_EQ(r.angle.ThouDegrees(), c.angle);
        EXPECT_EQ(r.visible, c.visible);
        EXPECT_EQ(r.horizontalAlignment, c.horizontal);
        EXPECT_EQ(r.verticalAlignment, c.vertical);
        EXPECT_EQ(r.name, "name");
        EXPECT_EQ(r.value, "a~~b");
    }
    CScmDesign design;
    CImportUlti worker;
    worker.SetDesign(&design);
    // A record without an equals sign, one that ends before its name and an empty one are all
    // refused by the return value, without an exception.
    for (const char* bad : {"1 2 0 0 20 0 0 novalue;\n", "1 2 0 0 20 0 0\n", ";\n"}) {
        worker.SetText(bad);
        TextRecord r;
        EXPECT_FALSE(worker.ReadTextRecord(r)) << bad;
    }
}

TEST_F(SchematicImportTest, GatesAndReferences) {
    // One symbol that stands for a part of two gates. Its single pin carries the list #=1,4, one
    // pin number for each gate.
    const std::string twoGates =
        "*P CAP\n1 0\n0 0 5000 4000 50\n"
        "*SNAND\n100 100\n1 3 0 0 100 0;\n0 2 -20 50;\n;\n"
        "0 110 0 0 20 0 128 refdes=U?;\n0 -20 0 0 20 0 128 device=NAND;\n0 0 0 0 20 0 0 parts=2;\n"
        "10 40 0 0 20 0 128 #=1,4;\n;\n";
    struct Case {
        const char* name;
        std::string gates;
        std::vector<std::pair<const char*, int>> placed;  // instance name, gate
    } cases[] = {
        {"letter picks the gate", "*C 100 100 0 NAND\n0 0 0 0 20 0 0 refdes=U1B;\n;\n", {{"U1", 1}}},
        {"gate1 keeps the name", "*C 100 100 0 NAND\n0 0 0 0 20 0 0 refdes=U1B;\n0 0 0 0 20 0 0 gate1=A;\n;\n",
         {{"U1B", 0}}},
        {"second gate of one part", "*C 100 100 0 NAND\n0 0 0 0 20 0 0 refdes=U1A;\n;\n"
                                    "*C 300 100 6 NAND\n0 0 0 0 20 0 0 refdes=U1B;\n;\n",
         {{"U1", 0}, {"U1", 1}}},
        {"same gate twice: next free name", "*C 100 100 0 NAND\n0 0 0 0 20 0 0 refdes=U1A;\n;\n"
                                            "*C 300 100 0 NAND\n0 0 0 0 20 0 0 refdes=U1A;\n;\n",
         {{"U1", 0}, {"U2", 0}}},
    };
    // The letter at the end of a reference picks the gate: U1B is gate 1 of U1. A gate1 text
    // switches that off, so U1B stays the whole name and gate 0 is used. If the gate asked for is
    // already placed, the import moves on to the next name, and a second U1A becomes gate 0 of U2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScmDesign design;
        ASSERT_EQ(ImportText(design, twoGates + c.gates + "**\n"), ConduixCompleted);
        for (auto [name, gateIndex] : c.placed) {
            CComponentInstance* instance = design.FindComponentInstance(name);
            ASSERT_NE(instance, nullptr) << name;
            ASSERT_NE(instance->GetSymbolInstance(gateIndex), nullptr);
            EXPECT_TRUE(instance->GetSymbolInstance(gateIndex)->IsPlaced()) << name << " " << gateIndex;
        }
    }
    CScmDesign design;
    // Orientation 6 must come out as a mirrored gate with a half turn, both at once.
    ASSERT_EQ(ImportText(design, twoGates + "*C 300 100 6 NAND\n0 0 0 0 20 0 0 refdes=U1A;\n;\n**\n"), ConduixCompleted);
    CSymbolInstance* gate = design.FindComponentInstance("U1")->GetSymbolInstance(0);
    EXPECT_TRUE(gate->IsMirrored());
    EXPECT_EQ(gate->GetRotation().ThouDegrees(), 180000);
    POSITION pos;
    CComponent* nand = design.FirstComponent(pos, "NAND");
    // The first index is the gate, so the list 1,4 is spread over the gates and not over the pins
    // of one gate.
    EXPECT_EQ(nand->GetPinNum(0, 0), "1");
    EXPECT_EQ(nand->GetPinNum(1, 0), "4");
}

TEST_F(SchematicImportTest, LabelFarFromEveryWireStaysText) {
    CScmDesign design;
    const std::string text = "*P CAP\n1 0\n0 0 5000 4000 50\n*LV 0 100 100 200 100 1 0 0\n"
                             "*A 1000 1000 0 0 20 0 0 label=FAR;\n**\n";
    // The label is 800 units to the right of the wire's end and 900 above it, too far to name it.
    // It must not create a net either, so it is kept as a free text.
    ASSERT_EQ(ImportText(design, text), ConduixCompleted);
    EXPECT_EQ(design.FindNet("FAR"), nullptr);
    EXPECT_EQ(design.CountText(), 1);
}

TEST_F(SchematicImportTest, WireOnFileNetZeroSurvivesTheBuses) {
    CScmDesign design;
    // Both lines carry net number 0, but the second is a bus. Turning it into a bus removes it
    // from the wires, and that must not take along the net that the first line still uses.
    const std::string text = "*P CAP\n1 0\n0 0 5000 4000 50\n*LV 0 100 100 200 100 0 0 0\n"
                             "*LV 0 100 300 200 300 0 1 0\n**\n";
    ASSERT_EQ(ImportText(design, text), ConduixCompleted);
    EXPECT_EQ(design.CountBuses(), 1);
    ASSERT_EQ(design.CountNets(), 1);
    POSITION pos;
    EXPECT_EQ(design.FirstNet(pos)->CountConnections(), 1);
}

TEST_F(SchematicImportTest, TruncatedSchematicLeavesNothing) {
    const std::string full = SmallSchematic();
    // Cutting the file at many places ends it inside records, numbers and names. The import is all
    // or nothing: when it reports ConduixNone, nothing read before the cut may be left in the
    // design. A late cut can still leave a readable file, so ConduixCompleted is accepted too.
    for (std::size_t cut = 1; cut < full.size(); cut += 5) {
        SCOPED_TRACE(cut);
        CScmDesign design;
        const int result = ImportText(design, full.substr(0, cut));
        EXPECT_TRUE(result == ConduixNone || result == ConduixCompleted);
        if (result == ConduixNone) {
            EXPECT_EQ(design.CountSymbols(), 0);
            EXPECT_EQ(design.CountNets(), 0);
            EXPECT_EQ(design.CountText(), 0);
        }
    }
}

// A range that runs down gives no names, blanks around the bounds are skipped, and a bound may be
// negative. Outside brackets a trailing number is rewritten without leading zeros, so R007 gives
// R7. Empty items between commas give nothing.
TEST(NameRangeTest, Expansions) {
    struct Case {
        const char* text;
        std::vector<CString> names;
    } cases[] = {
        {"D[0..3],CLK", {"D0", "D1", "D2", "D3", "CLK"}},
        {"A[ 2 .. 4 ]", {"A2", "A3", "A4"}},
        {"Q[3..1]", {}},
        {"R007, X", {"R7", "X"}},
        {"B[-1..1]", {"B-1", "B0", "B1"}},
        {"D[0..999999999]", {}},  // checked by count below
        {",,", {}},
        // The names of a whole label are capped, not only those of one range.
        {"A[0..4000],B[0..4000],C", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CUltiNameRange range('[', ']', "..", ',');
        range.SetText(c.text);
        std::vector<CString> names;
        CString name;
        POSITION pos;
        // First and Next return false when no name is left, so an empty label never enters the
        // loop body.
        for (bool more = range.First(name, pos); more; more = range.Next(name, pos)) names.push_back(name);
        if (CString(c.text) == "D[0..999999999]") {
            EXPECT_EQ(static_cast<long>(names.size()), CUltiNameRange::kMaxNamesPerItem);
        } else if (CString(c.text) == "A[0..4000],B[0..4000],C") {
            // A0 to A4000 are 4001 names and B0 to B94 are 95 more, 4096 together. The cap cuts
            // the second range short, and C is not reached. The limit for one item must therefore
            // be at least 4001, or names[4000] would be another name.
            ASSERT_EQ(static_cast<long>(names.size()), CUltiNameRange::kMaxNamesPerLabel);
            EXPECT_EQ(names[4000], "A4000");
            EXPECT_EQ(names.back(), "B94");
        } else {
            EXPECT_EQ(names, c.names);
        }
    }
}

}  // namespace
}  // namespace ultimate::testing

namespace ultimate::testing {
namespace {

// Writes a whole schematic with one symbol BOX, placed once as U1. The arguments go into the text
// unchanged, so a caller can pass counts and sheets that no ordinary file has. An empty attribute
// leaves a blank line before the closing semicolon, which the import accepts.
std::string OneGate(const std::string& sheet, const std::string& parts, int orientation, const char* attribute) {
    return "*P CAP\n1 0\n" + sheet + "\n*SBOX\n100 100\n1 3 0 0 100 0 100 100 0 100 0 0;\n0 2 -20 50;\n;\n" +
           "0 110 0 0 20 0 128 refdes=U?;\n0 0 0 0 20 0 0 parts=" + parts + ";\n10 40 0 0 20 0 128 #=1;\n;\n" +
           "*C 1000 1000 " + std::to_string(orientation) + " BOX\n0 0 0 0 20 0 0 refdes=U1;\n" + attribute + "\n;\n**\n";
}

// The turns of gate and text add up, and half turns are folded away so that the text is never
// upside down. Orientation 2 with a turned text is 180 + 90 = 270, stored as 90; with a level text
// it is 180, stored as 0.
TEST_F(SchematicImportTest, AttributeTextsKeepTheirUpright) {
    struct Case {
        int orientation;
        int flags;
        int angle;
    } cases[] = {{0, 0x90, 90000}, {2, 0x90, 90000}, {1, 0x80, 90000}, {2, 0x80, 0}, {0, 0x80, 0}};
    for (const Case& c : cases) {
        // Packs both inputs into one number, so 2144 means orientation 2 with flags 144.
        SCOPED_TRACE(c.orientation * 1000 + c.flags);
        CScmDesign design;
        const std::string attribute = "0 130 0 0 20 0 " + std::to_string(c.flags) + " VALUE=x;";
        ASSERT_EQ(ImportText(design, OneGate("0 0 5000 4000 50", "1", c.orientation, attribute.c_str())), ConduixCompleted);
        CSymbolInstance* gate = design.FindComponentInstance("U1")->GetSymbolInstance(0);
        const CValuePosition* v = gate->FindValuePosition(ValueAttributes);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->GetRotation().ThouDegrees(), c.angle);
    }
}

// Such files must still import to the end, so odd values are limited and not refused. Only the
// result is checked, since reaching it shows that no loop ran away. The second range of the bus
// label ends at the largest int, which an int counter cannot step past.
TEST_F(SchematicImportTest, HostileCountsAndUnitsEndCleanly) {
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"huge part count", OneGate("0 0 5000 4000 50", "99999999", 0, "")},
        {"negative part count", OneGate("0 0 5000 4000 50", "-4", 0, "")},
        // A sheet of nanometres: the width steps of the outline round to nothing.
        {"nanometre sheet", OneGate("0 0 50000000 40000000 50", "1", 0, "")},
        {"huge bus label", "*P CAP\n1 0\n0 0 5000 4000 50\n*LV 0 100 100 200 100 0 1 0\n"
                           "*A 150 110 0 0 20 0 0 label=D[0..999999999],E[5..2147483647];\n**\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScmDesign design;
        EXPECT_EQ(ImportText(design, c.text), ConduixCompleted);
    }
}

}  // namespace
}  // namespace ultimate::testing
