/*
 * Builds a small routed design, opens undo levels on it, changes it and checks what an undo brings
 * back. The text dump serves as the measure: a dump taken before a level must equal the one taken
 * after its undo. Since equal text does not prove sound pointers, other tests look items up by
 * name, follow their links and change the design again. Items are fetched anew after an undo,
 * because pointers held from before may not belong to the restored design.
 */
#include <gtest/gtest.h>

#include "design/dump.h"
#include "testing/design_builder.h"

namespace {

using host::DumpDesign;
using host::testing::DesignBuilder;

// Two placed parts, a routed net with a via, free items and settings: every
// kind of reference an undo copy has to point at its own copies.
DesignBuilder RichDesign() {
    DesignBuilder b = DesignBuilder::Pcb(1);
    CDesign& d = b.Design();
    b.RowSymbol("DIP2", 2, 25400);
    b.Part("RES", "DIP2");
    b.Place("R1", "RES", CPoint(100000, 100000));
    b.Place("R2", "RES", CPoint(300000, 100000), CAngle(90000), true);
    CNet* net = b.Net("N1", {{"R1", 2}, {"R2", 1}});
    b.Route(net, {"R1", 2}, {"R2", 1}, b.Layer("Top"));
    CVia localVia(b.m_pPadStyle, CPoint(200000, 0), d.AddThroughHoleSpan());
    CNode* via = net->AddNode(&localVia);
    net->AddConnection(via, b.NodeOf({"R2", 1}));
    d.AddNetClass("Power", 1, b.m_pTrackStyle, b.m_pTrackStyle, b.m_pPadStyle);
    // The net gets a class, so that a reference from net to class has to survive the undo; a later
    // test looks for it.
    net->SetNetClass(d.FindNetClass("Power"));
    CFreeText text("Hello", CPoint(5, 6), d.AddTextStyle("T", 1000, 100));
    text.SetLayer(b.Layer("Top Silk"));
    d.AddText(text);
    CBoard* board = d.AddBoard();
    board->GetShape().Start(CPoint(0, 0));
    board->GetShape().InsertSegmentAfterEnd(CPoint(500000, 0));
    // The last segment returns to (0, 0), so the outline is closed.
    board->GetShape().InsertSegmentAfterEnd(CPoint(0, 0), CAngle(180000), true);
    d.GetDefaults()->SetViaStyle(b.m_pPadStyle);
    d.GetRoutingParameters()->SetValue(4, 12);
    d.GetDesignSpacings()->SetSpacing(CSpacings::SpacingTrack, CSpacings::SpacingPad, 3000);
    return b;
}

TEST(UndoTest, UndoRestoresTheDesignInPlace) {
    DesignBuilder b = RichDesign();
    CDesign& d = b.Design();
    const std::string before = DumpDesign(d);
    d.StartUndoLevel(8002);
    // Change a bit of everything.
    d.FindNet("N1")->SetName("Renamed");
    // N1 has a node on pad 2 of R1, so this delete reaches into the net as well as the instance.
    d.DeleteComponentInstance(d.FindComponentInstance("R1"));
    d.FindComponentInstance("R2")->GetSymbolInstance(0)->Shift(CPoint(1, 1));
    b.m_pPadStyle->SetSize(1);
    d.AddNet("New");
    d.AddPad(b.m_pPadStyle, CPoint(7, 7));
    d.GetRoutingParameters()->DeleteValue(4);
    d.GetDesignSpacings()->SetSpacing(CSpacings::SpacingTrack, CSpacings::SpacingPad, 1);
    d.SetLayerInOrder(d.FindLayer("Bottom"), 0);
    d.m_ImportMarker = kDesignImportMarker;
    // Without this, an undo that did nothing would pass the comparison below if the changes had
    // left no trace in the dump.
    ASSERT_NE(DumpDesign(d), before);

    CDesign* same = &d;
    d.UndoCurrentLevel();
    // Callers keep references to the design, as d does here, so the undo must refill the same
    // object and not put another in its place.
    EXPECT_EQ(&b.Design(), same);
    EXPECT_EQ(DumpDesign(d), before);
    EXPECT_EQ(d.GetUndoDepth(), 0);
}

TEST(UndoTest, RestoredDesignIsWhollyUsable) {
    DesignBuilder b = RichDesign();
    CDesign& d = b.Design();
    d.StartUndoLevel(1);
    d.DeleteNet(d.FindNet("N1"));
    d.UndoCurrentLevel();

    // Finds go through the indexes, which must point at the restored items.
    CNet* net = d.FindNet("N1");
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->GetDesign(), &d);
    EXPECT_EQ(net->GetNetClass(), d.FindNetClass("Power"));
    CPadStyle* style = d.FindPadStyle("Round60");
    ASSERT_NE(style, nullptr);
    // The same style is found by name and by its values; both ways must lead to one restored item.
    EXPECT_EQ(d.FindPadStyle(style->GetValues()), style);
    EXPECT_EQ(d.GetDefaults()->GetViaStyle(), style);
    CPadInstance* pad = d.FindComponentInstance("R1")->GetSymbolInstance(0)->FindPad(2);
    ASSERT_NE(pad->GetNode(), nullptr);
    // Follows the links from the instance to the pad, its node and the net, and must arrive at the
    // net that the lookup by name gave.
    EXPECT_EQ(pad->GetNode()->GetNet(), net);
    EXPECT_EQ(pad->GetStyle(), style);
    EXPECT_EQ(net->CountTracks(), 1);
    // And it changes and undoes again.
    d.StartUndoLevel(2);
    net->DeleteNode(pad->GetNode());
    // The pointers net and pad are good up to the next undo. After it the pad is looked up again
    // from the design.
    EXPECT_EQ(pad->GetNode(), nullptr);
    d.UndoCurrentLevel();
    EXPECT_NE(d.FindComponentInstance("R1")->GetSymbolInstance(0)->FindPad(2)->GetNode(), nullptr);
}

TEST(UndoTest, NestedLevelsUndoInTurnAndEndedLevelsKeepTheirChanges) {
    DesignBuilder b = RichDesign();
    CDesign& d = b.Design();
    const std::string start = DumpDesign(d);
    d.StartUndoLevel(1);
    d.AddNet("First");
    const std::string afterFirst = DumpDesign(d);
    d.StartUndoLevel(2);
    d.AddNet("Second");
    d.UndoCurrentLevel();
    EXPECT_EQ(DumpDesign(d), afterFirst);
    d.UndoCurrentLevel();
    EXPECT_EQ(DumpDesign(d), start);

    d.StartUndoLevel(3);
    d.AddNet("Kept");
    // Ending a level gives up the way back but keeps its changes, so Kept must still be there
    // after the undo call that follows.
    d.EndUndoLevel(3);
    EXPECT_EQ(d.GetUndoDepth(), 0);
    d.UndoCurrentLevel();  // nothing left to undo
    EXPECT_NE(d.FindNet("Kept"), nullptr);
}

TEST(UndoTest, WorkspaceValuesComeBackOnTheRestoredItemsInSlotOrder) {
    DesignBuilder b = RichDesign();
    CDesign& d = b.Design();
    int slot = CWorkspace::Allocate(nullptr, 0);
    CLayer* top = d.FindLayer("Top");
    d.FindNet("N1")->SetValue(slot, top);  // a pointer into the design
    top->SetValue(slot, 42);
    d.StartUndoLevel(1);
    // N1 got its value first and loses it here. An undo that merely set the value again could put
    // N1 behind Top in the walk, yet the test expects N1 first.
    d.FindNet("N1")->RemoveValue(slot);
    top->SetValue(slot, 0);
    d.UndoCurrentLevel();

    POSITION pos;
    CWorkspace* first = CWorkspace::First(slot, pos);
    CWorkspace* second = CWorkspace::Next(slot, pos);
    // The walk hands out CWorkspace pointers, so the items are converted to that base before the
    // comparison.
    EXPECT_EQ(first, static_cast<CWorkspace*>(d.FindNet("N1")));
    EXPECT_EQ(second, static_cast<CWorkspace*>(d.FindLayer("Top")));
    CLayer* held = nullptr;
    ASSERT_TRUE(d.FindNet("N1")->GetValue(slot, held));
    EXPECT_EQ(held, d.FindLayer("Top")) << "pointer values follow their item";
    int value = 0;
    ASSERT_TRUE(d.FindLayer("Top")->GetValue(slot, value));
    EXPECT_EQ(value, 42);
    CWorkspace::Free(slot);
}

}  // namespace
