// A small PCB and a small schematic read end to end, checked against what
// their files say.
#include <gtest/gtest.h>

#include <map>

#include "design/design.h"
#include "design/dump.h"
#include "testing/design_stats.h"
#include "import/import_entry_points.h"
#include "import_support.h"

namespace vlmport::testing {
namespace {

CConnection* OnlyConnection(const CNet& net) {
    POSITION pos = nullptr;
    CConnection* first = net.FirstConnection(pos);
    return net.NextConnection(pos) ? nullptr : first;
}

class ImportDesignTest : public ImportTest {};

TEST_F(ImportDesignTest, ExampleBoardBuildsWhatItsFileSays) {
    CPcbDesign design;
    ASSERT_EQ(Import(CString(ExampleBoard().string()), &design), ConduixCompleted);

    auto stats = host::testing::StatsMap(design);
    EXPECT_EQ(stats["nets"], "2");  // GND and VCC; the empty no-net net adds nothing
    EXPECT_EQ(stats["component_instances"], "2");
    EXPECT_EQ(stats["free_pads"], "1");
    EXPECT_EQ(stats["vias"], "1");
    EXPECT_EQ(stats["boards"], "1");
    EXPECT_EQ(stats["copper"], "1");
    EXPECT_EQ(stats["texts"], "1");
    EXPECT_EQ(design.GetDesignSource(), 8027);
    EXPECT_EQ(design.m_ImportMarker, kDesignImportMarker);

    // Layer 2, the highest inner number, became the bottom copper layer.
    CLayer* bottom = LayerNamed(design, "Bottom Copper");
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->GetSide(), SideBottom);
    EXPECT_EQ(bottom->GetBias(), 2);
    EXPECT_EQ(bottom->GetColour(), 0xFF0000u);  // palette 9: blue
    CLayer* top = LayerNamed(design, "Top Copper");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetColour(), 0x0000FFu);  // palette 12: red
    EXPECT_EQ(top->GetUsage(), UsageElectrical);
    EXPECT_EQ(design.GetDesignSpacings()->GetValue(CSpacings::SpacingPad, CSpacings::SpacingBoard), 5080);

    CComponentInstance* r2 = design.FindComponentInstance("R2");
    ASSERT_NE(r2, nullptr);
    POSITION pos = nullptr;
    CSymbolInstance* placed = r2->FirstSymbolInstance(pos);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetPosition(), CPoint(508000, 254000));
    EXPECT_EQ(r2->GetComponent()->GetName(), "RES");
    EXPECT_EQ(r2->GetComponent()->GetPackage(), "RES400");

    CNet* gnd = design.FindNet("GND");
    ASSERT_NE(gnd, nullptr);
    EXPECT_EQ(gnd->CountNodes(), 2);
    CConnection* gndTrack = OnlyConnection(*gnd);
    ASSERT_NE(gndTrack, nullptr);
    ASSERT_NE(gndTrack->GetTrack(), nullptr);
    EXPECT_EQ(gndTrack->GetTrack()->GetLayer(), top);

    // Three segments: two on top joined through their junction, one on the
    // bottom from the via to the free pad.
    CNet* vcc = design.FindNet("VCC");
    ASSERT_NE(vcc, nullptr);
    EXPECT_EQ(vcc->CountNodes(), 3);
    EXPECT_EQ(vcc->CountConnections(), 2);
    EXPECT_EQ(CountTrackSegments(*vcc), 3);
    ASSERT_NE(vcc->GetNetClass(), nullptr);
    EXPECT_EQ(vcc->GetNetClass()->GetNominalWidth(), 2540);
}

TEST_F(ImportDesignTest, ScrambledFileReadsLikeThePlainOne) {
    const std::string text = ReadFile(ExampleBoard()).substr(1);
    const CString plain = WriteTransfer(Dir() / "plain.qtx", text, false);
    const CString scrambled = WriteTransfer(Dir() / "scrambled.qtx", text, true);
    EXPECT_NE(ReadFile(Dir() / "scrambled.qtx")[0], '.');

    CPcbDesign first;
    CPcbDesign second;
    ASSERT_EQ(Import(plain, &first), ConduixCompleted);
    ASSERT_EQ(Import(scrambled, &second), ConduixCompleted);
    std::string a = host::DumpDesign(first);
    std::string b = host::DumpDesign(second);
    // Only the source file's name differs.
    a.replace(a.find("plain.qtx"), 9, "X");
    b.replace(b.find("scrambled.qtx"), 13, "X");
    EXPECT_EQ(a, b);
}

TEST_F(ImportDesignTest, SmallSchematicBuildsGatesWiresAndOnePadParts) {
    CScmDesign design;
    const CString path = WriteTransfer(Dir() / "small.qtx", NativeHeader("sch") + SmallSchematicBody());
    ASSERT_EQ(Import(path, &design), ConduixCompleted);

    CComponentInstance* u1 = design.FindComponentInstance("U1");
    ASSERT_NE(u1, nullptr);
    ASSERT_EQ(u1->CountSymbolInstances(), 2);
    CSymbolInstance* gateB = u1->GetSymbolInstance(1);
    EXPECT_EQ(gateB->GetPosition(), CPoint(300000, 100000));
    EXPECT_TRUE(gateB->IsMirrored());  // the schematic's own mirror flag
    EXPECT_FALSE(u1->GetSymbolInstance(0)->IsMirrored());

    CNet* n1 = design.FindNet("N1");
    ASSERT_NE(n1, nullptr);
    EXPECT_EQ(CountTrackSegments(*n1), 2);
    // The wire runs from gate a's pin 3 to gate b's pin 1 in one piece.
    CConnection* wire = OnlyConnection(*n1);
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(wire->GetStartNode()->GetPosition(), CPoint(201600, 125400));
    EXPECT_EQ(wire->GetEndNode()->GetPosition(), CPoint(300000, 100000));
    POSITION pos = nullptr;
    for (CLayer* layer = design.FirstLayer(pos); layer; layer = design.NextLayer(pos))
        ADD_FAILURE() << "a schematic takes no layer: " << layer->GetName().GetString();

    // Free pads become instances T1 and T2 of one one-pad part.
    EXPECT_EQ(design.CountPads(), 0);
    CComponentInstance* t1 = design.FindComponentInstance("T1");
    CComponentInstance* t2 = design.FindComponentInstance("T2");
    ASSERT_NE(t1, nullptr);
    ASSERT_NE(t2, nullptr);
    EXPECT_EQ(t1->GetComponent(), t2->GetComponent());
    EXPECT_EQ(t1->GetComponent()->GetPackage(), "TIE");
    EXPECT_EQ(t1->GetComponent()->GetName().Left(6), "Tiedot");
    EXPECT_EQ(t2->GetSymbolInstance(0)->GetPosition(), CPoint(600000, 500000));
}

}  // namespace
}  // namespace vlmport::testing
