// Records of the body read one by one: definitions, pin-name tables and
// parts, references with duplicates, layers and stacked pads; and files
// that must end the run cleanly however damaged they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "design/design.h"
#include "import/import_entry_points.h"
#include "import_support.h"
#include "runtime/journal.h"

namespace vlmport::testing {
namespace {

class ImportSectionsTest : public ImportTest {
protected:
    int ImportText(CDesign& design, const std::string& text) {
        return Import(WriteTransfer(Dir() / "test.qtx", text), &design);
    }
};

const char kTwoDefinitions[] =
    "__definition BARE\n"
    "0 0\n"
    "__definition FULL\n"
    "0 0\n"
    "__pads 2\n"
    "0 0 0 0 0 0 0 0 6 1000 1000 500 A 0\n"
    "1000 0 0 0 0 0 0 0 6 1000 1000 500 A -90\n"
    "__tracks 1\n"
    "__segments 3 body\n"
    "0 0 100 0 10 0 0\n"
    "100 0 100 100 10 0 0\n"
    "100 100 0 100 20 0 0\n"
    "__end\n";

TEST_F(ImportSectionsTest, DefinitionsReadPadsAndCopperAndKeepTheNextRecord) {
    CPcbDesign design;
    ASSERT_EQ(ImportText(design, NativeHeader("pcb") + kTwoDefinitions), ConduixCompleted);
    CSymbol* bare = design.FindSymbol("BARE");
    CSymbol* full = design.FindSymbol("FULL");
    ASSERT_NE(bare, nullptr);
    ASSERT_NE(full, nullptr);  // not swallowed by the definition before it
    EXPECT_EQ(bare->CountPads(), 0);
    ASSERT_EQ(full->CountPads(), 2);
    // Rotation 0 stands at 270 degrees, -90 at 0.
    EXPECT_EQ(full->FindPad(1)->GetRotation(), CAngle(270000));
    EXPECT_EQ(full->FindPad(2)->GetRotation(), CAngle(0));
    EXPECT_EQ(full->FindPad(1)->GetStyle()->GetDrill(), 500);
    // The width changes on the third segment: a second copper item starts
    // where the first ended.
    ASSERT_EQ(full->CountCopper(), 2);
    POSITION pos = nullptr;
    CFreeCopper* first = full->FirstCopper(pos);
    CFreeCopper* second = full->NextCopper(pos);
    EXPECT_EQ(first->GetShape().GetCount(), 2);
    EXPECT_EQ(second->GetWidth(), 20);
    EXPECT_EQ(second->GetShape().GetStart(), CPoint(100, 100));
    EXPECT_EQ(second->GetShape().GetEnd(), CPoint(0, 100));
}

TEST_F(ImportSectionsTest, PinNameTablesGrowAndSymbolNamesKeepTheirBlanks) {
    const std::string body =
        "__definition TWO WORDS\n0 0\n__pads 1\n0 0 0 0 0 0 0 0 0 100 100 0 1 0\n"
        "__pinnameindex 1\n__pinnames 2\n1 IN\n5 7 OUT\n"
        "__parts 1\n__part AMP-SO8\nTWO WORDS 1 1 1\n__end\n";
    CScmDesign design;
    ASSERT_EQ(ImportText(design, NativeHeader("sch") + body), ConduixCompleted);
    CComponent* amp = design.FindComponent("AMP", "SO8");
    ASSERT_NE(amp, nullptr);
    CGate* gate = amp->FindGate(0);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->GetSymbolName(), "TWO WORDS");
    ASSERT_EQ(gate->GetPinCount(), 5);  // grown to the index above the count
    EXPECT_EQ(gate->GetPinName(0), "IN");
    EXPECT_EQ(gate->GetPinNum(0), "1");
    EXPECT_EQ(gate->GetPinName(4), "OUT");
    EXPECT_EQ(gate->GetPinNum(4), "7");
}

TEST_F(ImportSectionsTest, TranslatedTextAnchorsMoveByHalfTheirHeight) {
    const std::string body = "__definition T\n0 0\n__text 1\n1000 1000 0 100 10 0 0 LABEL\n__end\n";
    CPcbDesign design;
    ASSERT_EQ(ImportText(design, TranslatedHeader("pcb", "XFER04 VLMKORT") + body), ConduixCompleted);
    POSITION pos = nullptr;
    CFreeText* text = design.FindSymbol("T")->FirstText(pos);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetPosition(), CPoint(950, 950));
    EXPECT_EQ(text->GetText(), "LABEL");
}

const char kResistor[] =
    "__definition R\n0 0\n__pads 1\n0 0 0 0 0 0 0 0 6 1000 1000 500 A 0\n"
    "__pinnameindex 1\n__pinnames 1\n1 1\n__parts 1\n__part RES-R\nR 1 1 1\n";

std::string Reference(const char* name, int x) {
    return std::string("__reference ") + name + "\nRES-R\n" + std::to_string(x) + " 0 0 0 0 0\n0 0 0 1\n";
}

TEST_F(ImportSectionsTest, ReferenceUsedTwiceIsRenamedWithAWarning) {
    const std::string body = std::string(kResistor) + "__design\n__references 3\n" + Reference("R1", 1000) +
                             Reference("R1", 2000) + Reference("R2", 3000) +
                             "__nets 1\n__net N 1\n__con R1 1\n__end\n";
    CPcbDesign design;
    ASSERT_EQ(ImportText(design, NativeHeader("pcb") + body), ConduixCompleted);
    EXPECT_EQ(design.CountComponentInstances(), 3);
    CComponentInstance* first = design.FindComponentInstance("R1");
    CComponentInstance* renamed = design.FindComponentInstance("R3");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(renamed, nullptr);  // R2 is taken
    EXPECT_EQ(first->GetSymbolInstance(0)->GetPosition(), CPoint(1000, 0));
    EXPECT_EQ(renamed->GetSymbolInstance(0)->GetPosition(), CPoint(2000, 0));
    EXPECT_TRUE(design.m_bReferencesLoaded);
    const std::string report = ReportText();
    EXPECT_NE(report.find("R1 was renamed to R3"), std::string::npos) << report;
    EXPECT_NE(report.find("duplicated component R1"), std::string::npos) << report;
}

// Many copies of a few names: every copy gets the next name of its stem
// that is free, passing over the names in use, in the file's order; a file
// with thousands of copies of one name ends as quickly as any other.
TEST_F(ImportSectionsTest, ManyReferencesOfOneNameTakeTheNextFreeNames) {
    struct Copy {
        const char* name;
        int count;
    };
    const Copy copies[] = {{"R1", 6000}, {"R4", 1}, {"R4", 3}, {"C2", 2}};
    std::string references;
    int total = 0;
    for (const Copy& copy : copies)
        for (int i = 0; i < copy.count; ++i) references += Reference(copy.name, 1000 * ++total);
    const std::string body = std::string(kResistor) + "__design\n__references " + std::to_string(total) + "\n" +
                             references + "__nets 0\n__end\n";
    CPcbDesign design;
    ASSERT_EQ(ImportText(design, NativeHeader("pcb") + body), ConduixCompleted);
    ASSERT_EQ(design.CountComponentInstances(), total);
    // R1's copies take R2, R3, R5 ... (R4 is the file's own), R6001 is the
    // last; R4's copies go on from there; C2's copy takes C3.
    struct Expected {
        const char* name;
        int x;
    };
    const Expected expected[] = {{"R1", 1000},     {"R2", 2000},     {"R3", 3000},     {"R5", 4000},
                                 {"R6001", 6000000}, {"R4", 6001000}, {"R6002", 6002000}, {"R6004", 6004000},
                                 {"C2", 6005000},  {"C3", 6006000}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        CComponentInstance* instance = design.FindComponentInstance(e.name);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->GetSymbolInstance(0)->GetPosition().x, e.x);
    }
}

// What follows a reference's leading letters and digits is a gate suffix
// only when it selects a symbol instance of the part; otherwise it belongs
// to the name (R-1, R_1, R#0551 are names a user may give).
TEST_F(ImportSectionsTest, SuffixThatSelectsNoGateStaysInTheName) {
    struct Case {
        const char* reference;
        const char* instance;
    };
    const Case cases[] = {{"R-1", "R-1"}, {"R_1", "R_1"}, {"R#0551", "R#0551"}, {"R7a", "R7"}, {"R8b", "R8b"}};
    std::string references;
    int x = 0;
    for (const Case& c : cases) references += Reference(c.reference, x += 1000);
    const std::string body = std::string(kResistor) + "__design\n__references " +
                             std::to_string(std::size(cases)) + "\n" + references + "__nets 0\n__end\n";
    CPcbDesign design;
    ASSERT_EQ(ImportText(design, NativeHeader("pcb") + body), ConduixCompleted);
    EXPECT_EQ(design.CountComponentInstances(), static_cast<int>(std::size(cases)));
    x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        CComponentInstance* instance = design.FindComponentInstance(c.instance);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->GetSymbolInstance(0)->GetPosition().x, x += 1000);
    }
}

// A connection names its pin by the reference as written: it finds the
// instance that reference made, by the same reading of the name, so the
// net holds the pad itself (not a junction in its place).
TEST_F(ImportSectionsTest, ConnectionsFindTheInstanceTheirReferenceMade) {
    struct Case {
        const char* reference;
        const char* instance;
    };
    const Case cases[] = {{"R-1", "R-1"}, {"R_1", "R_1"}, {"R#1", "R#1"},
                          {"R1.5", "R1.5"}, {"R1A", "R1A"}, {"R7a", "R7"}};
    std::string references;
    std::string nets;
    int x = 0;
    int n = 0;
    for (const Case& c : cases) {
        references += Reference(c.reference, x += 1000);
        nets += "__net N" + std::to_string(++n) + " 1\n__con " + c.reference + " 1\n";
    }
    const std::string body = std::string(kResistor) + "__design\n__references " + std::to_string(std::size(cases)) +
                             "\n" + references + "__nets " + std::to_string(std::size(cases)) + "\n" + nets +
                             "__end\n";
    CPcbDesign design;
    ASSERT_EQ(ImportText(design, NativeHeader("pcb") + body), ConduixCompleted);
    n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        CNet* net = design.FindNet(("N" + std::to_string(++n)).c_str());
        ASSERT_NE(net, nullptr);
        ASSERT_EQ(net->CountNodes(), 1);
        POSITION pos = nullptr;
        const auto* pad = dynamic_cast<const CPadInstance*>(net->FirstNode(pos)->GetItem());
        ASSERT_NE(pad, nullptr) << "the pin is not in its net";
        EXPECT_EQ(pad->GetSymbolInstance()->GetComponentInstance(), design.FindComponentInstance(c.instance));
    }
}

// A connection whose reference or pin names nothing in the design is an
// error in the run's report, which says where it stands, not a pin left
// out unseen.
TEST_F(ImportSectionsTest, ConnectionToNoPinIsReportedWithItsPlace) {
    struct Case {
        const char* con;
        const char* named;
    };
    const Case cases[] = {{"__con R9 1", "R9 pin 1"}, {"__con R-1 2", "R-1 pin 2"}, {"__con R-2 1", "R-2 pin 1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.con);
        host::Journal::Clear();
        const std::string header = NativeHeader("pcb") + kResistor + "__design\n__references 1\n" + Reference("R-1", 1000) +
                                   "__nets 1\n__net N 2\n__con R-1 1\n";
        const int line = static_cast<int>(std::count(header.begin(), header.end(), '\n')) + 1;
        CPcbDesign design;
        ImportText(design, header + c.con + "\n__end\n");
        const std::string report = ReportText();
        const std::string where = "test.qtx, line " + std::to_string(line) + ": " + c.named;
        const std::size_t at = report.find(where);
        ASSERT_NE(at, std::string::npos) << report;
        EXPECT_NE(report.rfind("Error", at), std::string::npos) << report;
    }
}

// A reference whose part is missing ends the import with the host's reason,
// which names the part, not with an unrelated system error.
TEST_F(ImportSectionsTest, ReferenceOfAMissingPartSaysWhichPart) {
    const std::string body = std::string(kResistor) + "__design\n__references 1\n" +
                             "__reference R-1\nNOPART-X\n1000 0 0 0 0 0\n0 0 0 1\n__nets 0\n__end\n";
    host::Journal::Clear();
    CPcbDesign design;
    EXPECT_NE(ImportText(design, NativeHeader("pcb") + body), ConduixCompleted);
    std::string errors;
    for (const host::JournalEntry& entry : host::Journal::OfKind(host::JournalKind::Error)) errors += entry.text;
    EXPECT_NE(errors.find("NOPART"), std::string::npos) << errors;
}

TEST_F(ImportSectionsTest, InnerLayersEndInTheOrderOfTheirNumbers) {
    const std::string body =
        "__design\n__text 4\n0 0 5 10 1 0 0 a\n0 0 4 10 1 0 0 b\n0 0 2 10 1 0 0 c\n0 0 3 10 1 0 0 d\n"
        "__references 0\n__nets 0\n__end\n";
    CPcbDesign design;
    ASSERT_EQ(ImportText(design, NativeHeader("pcb") + body), ConduixCompleted);
    std::vector<std::string> inner;
    POSITION pos = nullptr;
    for (CLayer* layer = design.FirstLayer(pos); layer; layer = design.NextLayer(pos))
        if (layer->GetSide() == SideInner) inner.push_back(layer->GetName().str());
    EXPECT_EQ(inner, (std::vector<std::string>{"2", "3", "4"}));
    ASSERT_NE(LayerNamed(design, "Bottom Copper"), nullptr);
    EXPECT_EQ(LayerNamed(design, "5"), nullptr);  // the highest became the bottom layer
}

TEST_F(ImportSectionsTest, DrilledPadsStackedOnASurfaceLayerBecomeOne) {
    struct Case {
        const char* firstLayer;
        int pads;
    };
    for (const Case& c : {Case{"2", 2}, Case{"1", 1}}) {
        SCOPED_TRACE(c.firstLayer);
        // A text on layer 4 makes 4 the bottom layer; 2 and 3 stay inner.
        const std::string body = std::string("__design\n__text 1\n0 0 4 10 1 0 0 x\n__references 0\n__freepads 2\n") +
                                 "5000 5000 6 1000 1000 500 " +
                                 c.firstLayer + " 0\n5000 5000 6 1000 1000 500 3 0\n__nets 0\n__end\n";
        CPcbDesign design;
        ASSERT_EQ(ImportText(design, NativeHeader("pcb") + body), ConduixCompleted);
        EXPECT_EQ(design.CountPads(), c.pads);
        if (c.pads == 1) {
            POSITION pos = nullptr;
            EXPECT_EQ(design.FirstPad(pos)->GetLayer()->GetSide(), SideAll);
        }
    }
}

// A rotation has a quarter turn taken off it (pads) and is added to others
// later: the largest one the file may hold still gives the angle it says
// (within one turn), and a larger one ends the import as a damaged file,
// not in an overflow.
TEST_F(ImportSectionsTest, RotationsStayWithinWhatTheirSumsAllow) {
    struct Case {
        const char* rotation;
        int result;
        int padAngle;
    };
    const Case cases[] = {
        {"-536870", ConduixCompleted, (536870000 - 90000) % 360000},
        {"536870", ConduixCompleted, 360000 + (-536870000 - 90000) % 360000},
        {"2147483", ConduixNone, 0},
        {"-2147483", ConduixNone, 0},
        {"536871", ConduixNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        const std::string body = std::string("__design\n__references 0\n__freepads 1\n5000 5000 6 1000 1000 500 3 ") +
                                 c.rotation + "\n__nets 0\n__end\n";
        CPcbDesign design;
        ASSERT_EQ(ImportText(design, NativeHeader("pcb") + body), c.result);
        if (c.result != ConduixCompleted) continue;
        POSITION pos = nullptr;
        EXPECT_EQ(design.FirstPad(pos)->GetRotation().ThouDegrees(), c.padAngle);
    }
}

TEST_F(ImportSectionsTest, OutlinesAndCopperBecomeBoardsAreasAndFilledNetCopper) {
    const std::string square = "0 0 100 0 5 %s 0 0 0\n100 0 100 100 5 %s 0\n100 100 0 0 5 %s 0\n";
    auto block = [&](const char* name, const char* layer) {
        char text[256];
        std::snprintf(text, sizeof text, square.c_str(), layer, layer, layer);
        return std::string("__segments 3 ") + name + "\n" + text;
    };
    const std::string body = "__design\n__references 0\n__nets 1\n__net GND 1\n__pad 1\n"
                             "__outlines 2\n" + block("AREA", "8") + block("AREA", "1") +
                             "__coppertracks 0\n__polygons 0\n__silktracks 2\n" + block("__NC__", "0") +
                             block("GND", "1") + "__end\n";
    CPcbDesign design;
    ASSERT_EQ(ImportText(design, NativeHeader("pcb") + body), ConduixCompleted);
    EXPECT_EQ(design.CountBoard(), 1);  // layer 8 makes a board whatever the name
    ASSERT_EQ(design.CountAreas(), 1);
    POSITION pos = nullptr;
    EXPECT_EQ(design.FirstArea(pos)->GetLayer(), LayerNamed(design, "Top Copper"));
    ASSERT_EQ(design.CountCopper(), 2);
    CFreeCopper* silk = design.FirstCopper(pos);
    CFreeCopper* copper = design.NextCopper(pos);
    EXPECT_TRUE(silk->GetShape().IsClosed());
    EXPECT_FALSE(silk->GetFilled());
    EXPECT_TRUE(copper->GetFilled());
    EXPECT_EQ(copper->GetNet(), design.FindNet("GND"));
    EXPECT_EQ(copper->CountTerminals(), 1);
}

// One block whose segments change layers back and forth: each segment's
// track stands on its own line's layer, not on the one before it.
TEST_F(ImportSectionsTest, TrackBlockSegmentsTakeTheLayerOfTheirOwnLine) {
    const std::string body = "__design\n__references 0\n__nets 0\n__coppertracks 1\n__segments 5 N\n"
                             "0 0 100 0 10 1 0 1 0\n100 0 200 0 10 2 0 1 0\n200 0 300 0 10 2 0 1 0\n"
                             "300 0 400 0 10 1 0 1 0\n400 0 500 0 10 2 0 1 0\n__end\n";
    CPcbDesign design;
    ASSERT_EQ(ImportText(design, NativeHeader("pcb") + body), ConduixCompleted);
    CNet* net = design.FindNet("N");
    ASSERT_NE(net, nullptr);
    std::vector<std::pair<int, std::string>> tracks;  // start x, layer
    POSITION pos = nullptr;
    for (CConnection* c = net->FirstConnection(pos); c; c = net->NextConnection(pos)) {
        ASSERT_NE(c->GetTrack(), nullptr);
        ASSERT_NE(c->GetTrack()->GetLayer(), nullptr);
        tracks.emplace_back(c->GetTrack()->GetStart().x, c->GetTrack()->GetLayer()->GetName().str());
    }
    std::sort(tracks.begin(), tracks.end());
    // The two bottom segments in a row are joined into one track.
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "Top Copper"}, {100, "Bottom Copper"}, {300, "Top Copper"}, {400, "Bottom Copper"}};
    EXPECT_EQ(tracks, expected);
}

// Files that are damaged or hostile end the run without a crash and
// without claiming memory the file cannot account for.
TEST_F(ImportSectionsTest, DamagedFilesEndTheRunCleanly) {
    const std::string header = NativeHeader("pcb");
    const std::pair<const char*, std::string> cases[] = {
        {"colour outside the palette",
         "pcb\n__version 4\n__origin VLMDESK\n__units 0.00000010\n__name x\n__colours 1\n99\n__end\n"},
        {"pin index far above the file", header + "__pinnameindex 1\n__pinnames 1\n60000 A\n__parts 0\n__end\n"},
        {"table count far above the file", header + "__pinnameindex 1\n__pinnames 2000000000\n1 A\n__parts 0\n__end\n"},
        {"huge gate number", header + kResistor + "__end\n"},
        {"no end", header + "__definition X\n0 0\n"},
        {"length beyond any design", header + "__design\n__text 1\n99999999999 0 0 10 1 0 0 x\n__references 0\n"},
        {"count running past the file", header + "__design\n__references 2000000000\n"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        std::string body = text;
        if (std::string(name) == "huge gate number") body.replace(body.find("R 1 1 1"), 7, "R 1 -2147483648 1");
        CPcbDesign design;
        EXPECT_EQ(ImportText(design, body), ConduixNone);
        EXPECT_TRUE(design.m_bReferencesLoaded);
    }
}

// A file that ends early or holds a field out of range ends the run with
// an error that names the file and the line, not with "None" alone.
TEST_F(ImportSectionsTest, DamagedOrTruncatedFileSaysWhereItFailed) {
    const std::string header = NativeHeader("pcb");
    const int headerLines = static_cast<int>(std::count(header.begin(), header.end(), '\n'));
    struct Case {
        const char* name;
        std::string body;
        std::string says;
    };
    const Case cases[] = {
        {"no end", "__definition X\n0 0\n", "ends early, after line " + std::to_string(headerLines + 2) + "."},
        {"length beyond any design", "__design\n__text 1\n99999999999 0 0 10 1 0 0 x\n__references 0\n",
         "is damaged at line " + std::to_string(headerLines + 3) + "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::Journal::Clear();
        CPcbDesign design;
        EXPECT_EQ(ImportText(design, header + c.body), ConduixNone);
        std::string errors;
        for (const host::JournalEntry& entry : host::Journal::OfKind(host::JournalKind::Error)) errors += entry.text;
        EXPECT_NE(errors.find("test.qtx " + c.says), std::string::npos) << errors;
    }
}

TEST_F(ImportSectionsTest, SectionWithoutItsKeywordStopsTheRun) {
    CPcbDesign design;
    EXPECT_EQ(ImportText(design, NativeHeader("pcb") + "__design\n__nets 0\n__end\n"), ConduixAborted);
}

}  // namespace
}  // namespace vlmport::testing
