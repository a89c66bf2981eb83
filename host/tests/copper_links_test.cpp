// A copper item's net, terminal number and terminals live in a block made on
// first use: copper without them (a symbol's drawing in every placed part)
// has none, and every way in and out of the block must see the same item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/dump.h"
#include "testing/design_builder.h"

namespace {

using host::DumpDesign;
using host::testing::DesignBuilder;

CFreeCopper* OnlyCopper(const CDesign& d) {
    POSITION pos;
    return d.FirstCopper(pos);
}

std::vector<CPoint> TerminalPositions(const CFreeCopper& copper) {
    std::vector<CPoint> at;
    POSITION pos;
    for (CCopperTerminal* t = copper.FirstTerminal(pos); t; t = copper.NextTerminal(pos)) at.push_back(t->GetPosition());
    return at;
}

struct LinksCase {
    bool net;
    int terminalNumber;
    int terminals;
};

class CopperLinksTest : public ::testing::TestWithParam<LinksCase> {};

// Whatever the copper holds, the terminals belong to it, a copy carries its
// own, and an undo level that changes them puts them back as they were.
TEST_P(CopperLinksTest, TerminalsAndNumberSurviveCopiesAndUndo) {
    const LinksCase c = GetParam();
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    CNet* net = c.net ? d.AddNet("N1") : nullptr;
    d.AddNet("N2");
    CFreeCopper* copper = d.AddCopper();
    copper->SetLayer(b.Layer("Top"));
    copper->GetShape().Start(CPoint(0, 0));
    copper->GetShape().InsertSegmentAfterEnd(CPoint(1000, 0));
    copper->SetNet(net);
    copper->SetTerminalNumber(c.terminalNumber);
    std::vector<CPoint> positions;
    for (int i = 0; i < c.terminals; ++i) {
        positions.emplace_back(100 * i, 7);
        copper->AddTerminal(positions.back());
    }
    EXPECT_EQ(copper->GetNet(), net);
    EXPECT_EQ(copper->GetTerminalNumber(), c.terminalNumber);
    EXPECT_EQ(copper->CountTerminals(), c.terminals);
    EXPECT_EQ(TerminalPositions(*copper), positions);
    POSITION pos;
    for (CCopperTerminal* t = copper->FirstTerminal(pos); t; t = copper->NextTerminal(pos)) {
        EXPECT_EQ(t->GetCopper(), copper);
        EXPECT_EQ(t->GetParentItem(), copper);
        EXPECT_EQ(t->GetDesign(), &d);
    }
    int walked = 0;
    d.ForEachItem([&](CDesignItem& item) { walked += item.IsKindOf(RUNTIME_CLASS(CCopperTerminal)) ? 1 : 0; });
    EXPECT_EQ(walked, c.terminals);

    const std::unique_ptr<CFreeCopper> copy = host::CopyItem(*copper);
    EXPECT_EQ(copy->GetNet(), net);  // a reference out of the copy stays
    EXPECT_EQ(copy->GetTerminalNumber(), c.terminalNumber);
    EXPECT_EQ(TerminalPositions(*copy), positions);
    for (CCopperTerminal* t = copy->FirstTerminal(pos); t; t = copy->NextTerminal(pos)) EXPECT_EQ(t->GetCopper(), copy.get());

    const std::string before = DumpDesign(d);
    d.StartUndoLevel(8101);
    copper->SetNet(d.FindNet("N2"));
    copper->SetTerminalNumber(c.terminalNumber + 5);
    copper->AddTerminal(CPoint(-1, -1));
    copper->DeleteTerminal(copper->FirstTerminal(pos));
    copper->Shift(CPoint(3, 4));
    ASSERT_NE(DumpDesign(d), before);
    d.UndoCurrentLevel();
    EXPECT_EQ(DumpDesign(d), before);
    const CFreeCopper* restored = OnlyCopper(d);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetNet(), c.net ? d.FindNet("N1") : nullptr);
    EXPECT_EQ(restored->GetTerminalNumber(), c.terminalNumber);
    EXPECT_EQ(TerminalPositions(*restored), positions);
    for (CCopperTerminal* t = restored->FirstTerminal(pos); t; t = restored->NextTerminal(pos))
        EXPECT_EQ(t->GetCopper(), restored);
}

INSTANTIATE_TEST_SUITE_P(Holdings, CopperLinksTest,
                         ::testing::Values(LinksCase{false, 0, 0}, LinksCase{false, 7, 0}, LinksCase{true, 0, 0},
                                           LinksCase{false, 0, 1}, LinksCase{true, 3, 2}, LinksCase{true, -4, 9}));

// Setting the net or number back to none reads as none; deleting what the
// copper does not hold, or nothing, leaves it and the other copper alone.
TEST(CopperLinksEdgeTest, NoneAndForeignTerminals) {
    CFreeCopper bare;
    bare.SetTerminalNumber(0);
    bare.SetNet(nullptr);
    EXPECT_EQ(bare.GetTerminalNumber(), 0);
    EXPECT_EQ(bare.GetNet(), nullptr);
    POSITION pos = reinterpret_cast<POSITION>(1);
    EXPECT_EQ(bare.FirstTerminal(pos), nullptr);
    EXPECT_EQ(pos, nullptr);
    EXPECT_EQ(bare.NextTerminal(pos), nullptr);
    EXPECT_EQ(bare.CountTerminals(), 0);
    CPcbDesign d;
    bare.SetTerminalNumber(12);
    bare.SetNet(d.AddNet("N1"));
    bare.SetTerminalNumber(0);
    bare.SetNet(nullptr);
    EXPECT_EQ(bare.GetTerminalNumber(), 0);
    EXPECT_EQ(bare.GetNet(), nullptr);

    CFreeCopper other;
    CCopperTerminal* foreign = other.AddTerminal(CPoint(5, 5));
    CFreeCopper empty;
    empty.DeleteTerminal(nullptr);
    empty.DeleteTerminal(foreign);
    bare.DeleteTerminal(foreign);
    EXPECT_EQ(other.CountTerminals(), 1);
    EXPECT_EQ(other.FirstTerminal(pos), foreign);
    EXPECT_EQ(empty.CountTerminals(), 0);

    other.Shift(CPoint(1, 2));
    EXPECT_EQ(foreign->GetPosition(), CPoint(6, 7));
    empty.Shift(CPoint(1, 2));  // copper without terminals moves alone
    EXPECT_EQ(empty.CountTerminals(), 0);
}

// A terminal that stands for a node of a net: deleting it deletes the node,
// and undo brings both back.
TEST(CopperLinksEdgeTest, DeletingANetTerminalTakesItsNode) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    CNet* net = d.AddNet("N1");
    CFreeCopper* copper = d.AddCopper();
    copper->SetLayer(b.Layer("Top"));
    copper->SetNet(net);
    copper->GetShape().Start(CPoint(0, 0));
    copper->GetShape().InsertSegmentAfterEnd(CPoint(500, 0));
    net->AddNode(copper->AddTerminal(CPoint(0, 0)));
    ASSERT_EQ(net->CountNodes(), 1);
    const std::string before = DumpDesign(d);

    d.StartUndoLevel(8102);
    POSITION pos;
    copper->DeleteTerminal(copper->FirstTerminal(pos));
    EXPECT_EQ(copper->CountTerminals(), 0);
    EXPECT_EQ(net->CountNodes(), 0);
    d.UndoCurrentLevel();
    EXPECT_EQ(DumpDesign(d), before);
    EXPECT_EQ(OnlyCopper(d)->CountTerminals(), 1);
    EXPECT_EQ(d.FindNet("N1")->CountNodes(), 1);
}

// Placed parts copy their symbol's copper: the terminal number goes with
// each copy, and copper without one stays without.
TEST(CopperLinksEdgeTest, PlacedCopiesKeepTheSymbolsNumber) {
    DesignBuilder b = DesignBuilder::Pcb();
    CSymbol* symbol = b.RowSymbol("TWO", 2, 2540);
    CFreeCopper* plain = symbol->AddCopper();
    plain->GetShape().Start(CPoint(0, 0));
    plain->GetShape().InsertSegmentAfterEnd(CPoint(2540, 0));
    CFreeCopper* padCopper = symbol->AddCopper();
    padCopper->SetTerminalNumber(2);
    padCopper->GetShape().Start(CPoint(2540, -100));
    padCopper->GetShape().InsertSegmentAfterEnd(CPoint(2540, 100));
    b.Part("PART", "TWO");
    CComponentInstance* part = b.Place("U1", "PART", CPoint(10000, 0), CAngle(90000));
    const CSymbolInstance* placed = part->GetSymbolInstance(0);
    ASSERT_EQ(placed->CountCopper(), 2);
    POSITION pos;
    const CFreeCopper* first = placed->FirstCopper(pos);
    const CFreeCopper* second = placed->NextCopper(pos);
    EXPECT_EQ(first->GetTerminalNumber(), 0);
    EXPECT_EQ(second->GetTerminalNumber(), 2);
    EXPECT_EQ(first->CountTerminals(), 0);
    EXPECT_EQ(second->GetShape().GetStart(), CPoint(10100, 2540));
    EXPECT_EQ(second->GetShape().GetEnd(), CPoint(9900, 2540));
}

}  // namespace
