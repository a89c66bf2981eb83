// Undo levels that keep only what changes: a level touching a few items of a
// large design must give back exactly the design it started on (dump,
// workspace values and their order, indexes), however the items changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "design/content.h"
#include "design/dump.h"
#include "testing/design_builder.h"

namespace {

using host::DumpDesign;
using host::testing::DesignBuilder;
using host::testing::Pin;

// The parts fill a grid of 20 by 20. The changes below look items up by number, so this has to
// stay above the highest one they use, N102 among the nets.
constexpr int kParts = 400;

std::string Name(const char* stem, int i) { return stem + std::to_string(i); }

// kParts placed two-pin parts; net Ni joins pin 2 of Ri to pin 1 of R(i+1),
// every third net routed; free texts, a board and a few styles.
DesignBuilder LargeDesign() {
    DesignBuilder b = DesignBuilder::Pcb(1);
    CDesign& d = b.Design();
    b.RowSymbol("DIP2", 2, 25400);
    b.Part("RES", "DIP2");
    for (int i = 0; i < kParts; ++i)
        b.Place(Name("R", i).c_str(), "RES", CPoint(100000 * (i % 20), 100000 * (i / 20)), CAngle((i % 4) * 90000),
                i % 5 == 0);
    // Each net needs a following part, so 400 parts give 399 nets, N0 to N398. Pin 1 of R0 and pin
    // 2 of R399 stand in no net.
    for (int i = 0; i + 1 < kParts; ++i) {
        const std::string a = Name("R", i);
        const std::string z = Name("R", i + 1);
        CNet* net = b.Net(Name("N", i).c_str(), {Pin{a.c_str(), 2}, Pin{z.c_str(), 1}});
        // Nets whose number divides by three get a track, odd ones on Bottom and even ones on Top:
        // N45 is on Bottom, N48 on Top, and N46 has none. The changes that edit a track rely on
        // this.
        if (i % 3 == 0) b.Route(net, Pin{a.c_str(), 2}, Pin{z.c_str(), 1}, b.Layer(i % 2 ? "Bottom" : "Top"));
    }
    for (int i = 0; i < 20; ++i) d.AddText(CFreeText(Name("T", i).c_str(), CPoint(i, i)));
    CBoard* board = d.AddBoard();
    board->GetShape().Start(CPoint(0, 0));
    board->GetShape().InsertSegmentAfterEnd(CPoint(2000000, 0));
    d.AddTrackStyle("Wide", 5080);
    d.AddTextStyle("Big", 20000, 2000);
    d.FindComponentInstance("R3")->AddAttribute("Value", "10k");
    return b;
}

// Workspace values of the design's items, in slot order, as text.
std::vector<std::string> Values(const CDesign& d, int slot) {
    std::vector<std::string> out;
    POSITION pos;
    // The walk follows the slot's own order, so comparing two results checks the order of the
    // holders as well as their values.
    for (CWorkspace* h = CWorkspace::First(slot, pos); h; h = CWorkspace::Next(slot, pos)) {
        auto* item = dynamic_cast<CDesignItem*>(h);
        std::intptr_t value = 0;
        h->GetValue(slot, value);
        std::string shown = std::to_string(value);
        // A value that is an item's address is shown by that item's id. Undo may bring an item
        // back as a new object, and then the raw number would differ although the value still
        // refers to the right item. Zero is left as a number.
        d.ForEachItem([&](CDesignItem& other) {
            if (value && reinterpret_cast<std::intptr_t>(&other) == value) shown = "item " + std::to_string(other.GetId());
        });
        // A holder that is no design item has no id to show and is listed as -1.
        out.push_back(std::to_string(item ? item->GetId() : -1) + "=" + shown);
    }
    return out;
}

// Looks the pad up afresh from the part's name, so it can be used after an undo has replaced
// objects. The part must exist.
CNode* NodeOf(CDesign& d, const std::string& part, int pin) {
    return d.FindComponentInstance(part.c_str())->GetSymbolInstance(0)->FindPad(pin)->GetNode();
}

// One named edit of the design LargeDesign makes. It finds its items by name when it runs and
// keeps no pointers, because the same change is applied again after an undo and on top of other
// changes.
struct Change {
    const char* name;
    std::function<void(DesignBuilder&)> apply;
};

// The list is built on the first call and shared by the tests. They pick entries by position, and
// one test names 3 and 8 outright, so a new entry belongs at the end.
const std::vector<Change>& Changes() {
    static const std::vector<Change> changes = {
        {"rename a net", [](DesignBuilder& b) { b.Design().FindNet("N7")->SetName("Renamed"); }},
        {"rename a part", [](DesignBuilder& b) { b.Design().FindComponentInstance("R7")->SetName("X7"); }},
        {"move, turn and mirror a part",
         [](DesignBuilder& b) {
             // Three edits of one item in a single level: undo has to go back to the state before
             // the first, not before the last.
             CSymbolInstance* s = b.Design().FindComponentInstance("R9")->GetSymbolInstance(0);
             s->Shift(CPoint(1000, 2000));
             s->RotateBy(CAngle(90000), CPoint(0, 0));
             s->Mirror(true, CPoint(5, 5));
         }},
        {"delete a part (its pads leave their nets)",
         [](DesignBuilder& b) { b.Design().DeleteComponentInstance(b.Design().FindComponentInstance("R10")); }},
        {"delete a net and make one of the same name",
         [](DesignBuilder& b) {
             CDesign& d = b.Design();
             // Deleting N12 frees pin 2 of R12, which the new N12 then takes. After undo both the
             // name and the pad must lead to the old net again.
             d.DeleteNet(d.FindNet("N12"));
             CNet* again = d.AddNet("N12");
             again->AddNode(d.FindComponentInstance("R12")->GetSymbolInstance(0)->FindPad(2));
         }},
        {"delete a part and place it again",
         [](DesignBuilder& b) {
             CDesign& d = b.Design();
             // R20 stood in N19 and N20. The new R20 joins neither, so undo must bring back the
             // nodes along with the part.
             d.DeleteComponentInstance(d.FindComponentInstance("R20"));
             b.Place("R20", "RES", CPoint(5, 5));
         }},
        {"nodes and connections",
         [](DesignBuilder& b) {
             CDesign& d = b.Design();
             CNet* net = d.FindNet("N30");
             CNode* extra = net->AddNode(d.FindComponentInstance("R40")->GetSymbolInstance(0)->FindPad(1));
             ASSERT_EQ(extra, nullptr);  // the pad stands in N39 already
             // N30 joins pin 2 of R30 to pin 1 of R31, so one node is left.
             net->DeleteNode(NodeOf(d, "R31", 1));
             CNet* other = d.FindNet("N33");
             // N33 is routed from the start, so this is a second connection between the same two
             // nodes.
             other->AddConnection(NodeOf(d, "R33", 2), NodeOf(d, "R34", 1))->Route(nullptr);
             CJunction junction(nullptr, CPoint(7, 7));
             CNode* j = other->AddNode(&junction);
             other->AddConnection(j, NodeOf(d, "R33", 2));
         }},
        {"track segments and routing",
         [](DesignBuilder& b) {
             CDesign& d = b.Design();
             POSITION pos;
             CConnection* routed = d.FindNet("N45")->FirstConnection(pos);
             // SetEnd and InsertPoint have to come before the plain field write at the end: no
             // hook sees that write, so undo restores the field only because the track was kept by
             // then.
             routed->GetTrack()->GetSegment(0).SetEnd(CPoint(1, 2));
             routed->GetTrack()->InsertPoint(0, CPoint(3, 3));
             routed->GetTrack()->m_bArcSwitch = 1;  // after a hooked call: the track is kept already
             d.FindNet("N48")->FirstConnection(pos)->Unroute();
             // N46 has no track to begin with, so undo must take one away here, where for N48 it
             // must give one back.
             d.FindNet("N46")->FirstConnection(pos)->Route(d.FindTrackStyle("Wide"));
             d.FindNet("N51")->FirstConnection(pos)->Reverse();
         }},
        {"merge and split nets",
         [](DesignBuilder& b) {
             CDesign& d = b.Design();
             d.FindNet("N60")->MergeNet(d.FindNet("N61"));
             CNet* split = d.AddNet("Split");
             // Pin 1 of R64 is one of the two ends of N63's routed connection, so the move parts
             // nodes that a track joins.
             d.FindNet("N63")->MoveNodesTo(split, {NodeOf(d, "R64", 1)});
         }},
        {"layers and styles",
         [](DesignBuilder& b) {
             CDesign& d = b.Design();
             POSITION pos;
             d.FirstPadStyle(pos)->SetSize(1234);  // a kept item is a new object after undo
             d.FindTrackStyle("Wide")->SetWidth(7);
             // The style is found by its height and line width. Once the width is 3 this pair no
             // longer finds it, so running the change again works only if undo has put 2000 back.
             d.FindTextStyle(20000, 2000)->SetLineWidth(3);
             d.SetLayerInOrder(d.FindLayer("Bottom"), 0);
             d.AddLayer("Extra", nullptr, UsageCopper, SideInner);
             d.FindLayer("Top")->SetName("Upper");
             d.DeleteLayer(d.FindLayer("Inner 1"));
             // Made and deleted within one level: undo must leave no trace of it.
             d.AddPadStyle("Tiny", PadRound, 100, 0, 0, 0, 50, 0, true, 0, 0, 0, false);
             d.DeletePadStyle(d.FindPadStyle("Tiny"));
         }},
        {"default layer order",
         [](DesignBuilder& b) {
             CDesign& d = b.Design();
             d.AddLayer("Silk 2", nullptr, UsageCopper, SideTop);
             d.SetLayerInOrder(d.FindLayer("Silk 2"), 0);
             d.SetDefaultLayerOrder();
         }},
        {"attributes and value positions",
         [](DesignBuilder& b) {
             CDesign& d = b.Design();
             // R3 has had this attribute since LargeDesign, so its value is changed, while R4
             // below gets an attribute it did not have.
             d.FindComponentInstance("R3")->FindAttribute("Value")->SetValue("22k");
             d.FindComponentInstance("R4")->AddAttribute("Tolerance", "1%");
             d.FindComponentInstance("R5")->FindValuePosition(ValueName, true)->SetPosition(CPoint(9, 9));
             d.FindComponentInstance("R6")->SetValueDisplayed(ValueValue, true);
         }},
        {"free items",
         [](DesignBuilder& b) {
             CDesign& d = b.Design();
             POSITION pos;
             d.FirstText(pos)->SetText("Changed");
             // The position still stands at the first text, so the second one is deleted. The last
             // of the twenty stays as it was, which the test of single changes relies on.
             d.DeleteText(d.NextText(pos));
             d.FirstBoard(pos)->GetShape().InsertSegmentAfterEnd(CPoint(0, 0));
             d.AddPad(b.m_pPadStyle, CPoint(1, 1));
         }},
        {"design-wide values",
         [](DesignBuilder& b) {
             CDesign& d = b.Design();
             d.SetDesignName("Other");
             d.SetOrigin(CPoint(3, 4));
             d.GetRoutingParameters()->SetValue(3, 99);
             d.GetDesignSpacings()->SetSpacing(CSpacings::SpacingPad, CSpacings::SpacingPad, 77);
             d.GetWorkingGrid()->SetStep(1000);
             d.GetDefaults()->SetTrackStyle(d.FindTrackStyle("Wide"));
             d.m_ImportMarker = kDesignImportMarker;
             d.m_bReferencesLoaded = false;
         }},
        {"symbols and parts",
         [](DesignBuilder& b) {
             CDesign& d = b.Design();
             d.FindSymbol("DIP2")->AddPad(b.m_pPadStyle, CPoint(0, 50000));
             POSITION pos;
             d.FirstComponent(pos)->SetDescription("resistor");
             d.DeleteSymbol(d.FindSymbol("DIP2"));
         }},
    };
    return changes;
}

// The parameter is an index into Changes().
class UndoJournalTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(UndoJournalTest, AFewChangesOfALargeDesignUndoExactly) {
    const Change& change = Changes()[GetParam()];
    SCOPED_TRACE(change.name);
    DesignBuilder b = LargeDesign();
    CDesign& d = b.Design();
    int slot = CWorkspace::Allocate();
    // Values on a few items, one holding another item's address.
    d.FindNet("N7")->SetValue(slot, 1);
    // The holder is a part that one change deletes, and the value is the address of a net whose
    // track another change edits. Both the value and what it points to have to come through the
    // undo.
    d.FindComponentInstance("R10")->SetValue(slot, d.FindNet("N45"));
    d.FindLayer("Top")->SetValue(slot, 3);
    const std::string before = DumpDesign(d);
    const std::vector<std::string> values = Values(d, slot);
    // The last free text: no change below touches it.
    CFreeText* untouched = nullptr;
    POSITION pos;
    for (CFreeText* t = d.FirstText(pos); t; t = d.NextText(pos)) untouched = t;
    // These are fetched before the change because it may rename them, as it does N7 and Top. They
    // are used only until the undo, which may put new objects in their place.
    CNet* n7 = d.FindNet("N7");
    CNet* n8 = d.FindNet("N8");
    CLayer* top = d.FindLayer("Top");

    d.StartUndoLevel(7);
    change.apply(b);
    // The three workspace edits cover the three cases: N7 goes from 1 to 100, Top loses its 3, and
    // N8 gains a value it did not have. Undo has to reset the first, put back the second and
    // remove the third.
    n7->SetValue(slot, 100);
    top->RemoveValue(slot);
    n8->SetValue(slot, 5);
    // Without a visible difference here, the equal dumps after the undo would prove nothing.
    ASSERT_NE(DumpDesign(d), before);
    d.UndoCurrentLevel();

    EXPECT_EQ(DumpDesign(d), before);
    EXPECT_EQ(Values(d, slot), values);
    EXPECT_EQ(d.GetUndoDepth(), 0);
    // Items the level did not touch stay the same objects; finds see the restored ones.
    CFreeText* last = nullptr;
    for (CFreeText* t = d.FirstText(pos); t; t = d.NextText(pos)) last = t;
    EXPECT_EQ(last, untouched);
    CNet* n45 = nullptr;
    // The stored address must be that of the N45 the design holds now, even if undo made the net
    // anew.
    ASSERT_TRUE(d.FindComponentInstance("R10")->GetValue(slot, n45));
    EXPECT_EQ(n45, d.FindNet("N45"));
    EXPECT_EQ(NodeOf(d, "R12", 2)->GetNet(), d.FindNet("N12"));
    // The second round below works without workspace values, and the pointers fetched earlier are
    // not used in it.
    CWorkspace::Free(slot);

    // The restored design changes and undoes again.
    d.StartUndoLevel(8);
    change.apply(b);
    d.UndoCurrentLevel();
    EXPECT_EQ(DumpDesign(d), before);
}

// The range takes its end from the list, so a new change is tested without an edit here.
INSTANTIATE_TEST_SUITE_P(Changes, UndoJournalTest, ::testing::Range<std::size_t>(0, Changes().size()));

// Change i in an outer level and change j in an inner one; the inner level
// is undone (or ended: its changes then go with the outer's), then the outer.
void CheckNested(std::size_t i, std::size_t j, bool endInner) {
    SCOPED_TRACE(std::string(Changes()[i].name) + " then " + Changes()[j].name);
    DesignBuilder b = LargeDesign();
    CDesign& d = b.Design();
    const std::string start = DumpDesign(d);
    d.StartUndoLevel(1);
    Changes()[i].apply(b);
    // The inner undo must stop at this state, with the outer change still in place.
    const std::string middle = DumpDesign(d);
    d.StartUndoLevel(2);
    Changes()[j].apply(b);
    if (endInner) {
        d.EndUndoLevel(2);
        // Made after the inner level has ended, this net belongs to the outer level. The undo
        // below then has to take back the first change, the second and this net in one go.
        d.AddNet("AfterTheInner");
    } else {
        d.UndoCurrentLevel();
        EXPECT_EQ(DumpDesign(d), middle);
    }
    // In both cases the outer level is the one still open here.
    d.UndoCurrentLevel();
    EXPECT_EQ(DumpDesign(d), start);
}

TEST(UndoJournalNestingTest, InnerLevelsUndoToTheirOwnStart) {
    // With 15 changes, neither offset pairs a change with itself. The index wraps round: change 14
    // is followed by 2 and by 6.
    for (std::size_t i = 0; i < Changes().size(); ++i)
        for (std::size_t offset : {3, 7}) CheckNested(i, (i + offset) % Changes().size(), false);
}

TEST(UndoJournalNestingTest, AnEndedInnerLevelIsUndoneWithTheOuter) {
    for (std::size_t i = 0; i < Changes().size(); ++i) CheckNested(i, (i + 5) % Changes().size(), true);
}

TEST(UndoJournalNestingTest, EndingAnOuterLevelKeepsItsChangesAndTheInnerStillUndoes) {
    DesignBuilder b = LargeDesign();
    CDesign& d = b.Design();
    // This level makes no change of its own; it is there to take over those of level 1 when that
    // one ends.
    d.StartUndoLevel(0);  // the outermost level stays open throughout
    d.StartUndoLevel(1);
    Changes()[3].apply(b);  // delete a part
    const std::string middle = DumpDesign(d);
    d.StartUndoLevel(2);
    Changes()[8].apply(b);  // merge and split nets
    d.EndUndoLevel(1);      // not the newest: its changes stay, level 2 stays open
    // Levels 0 and 2 are left.
    EXPECT_EQ(d.GetUndoDepth(), 2);
    // Undoes level 2, so the merge and split go while the deleted part stays deleted.
    d.UndoCurrentLevel();
    EXPECT_EQ(DumpDesign(d), middle);
    d.UndoCurrentLevel();
    EXPECT_EQ(d.FindComponentInstance("R10"), d.FindComponentInstance("R10"));
    EXPECT_NE(d.FindComponentInstance("R10"), nullptr) << "the outermost level takes back the deletion";
}

TEST(UndoJournalNestingTest, ThreeLevelsWithTheSameItemsChangedAtEachDepth) {
    DesignBuilder b = LargeDesign();
    CDesign& d = b.Design();
    std::vector<std::string> dumps;
    // Held by pointer because its name changes in every round; no undo happens until the loop is
    // done.
    CNet* net = d.FindNet("N5");
    for (int depth = 0; depth < 3; ++depth) {
        dumps.push_back(DumpDesign(d));
        d.StartUndoLevel(depth);
        net->SetName(Name("Depth", depth).c_str());
        CSymbolInstance* s = d.FindComponentInstance("R5")->GetSymbolInstance(0);
        // The shifts are 1, 2 and 3, so R5 stands 1, 3 and 6 from its place after the three
        // rounds, and each level starts from a different state of the same item.
        s->Shift(CPoint(depth + 1, 0));
        d.DeleteNet(d.FindNet(Name("N", 100 + depth).c_str()));
        d.AddNet(Name("New", depth).c_str());
    }
    d.EndUndoLevel(1);  // the middle one: its changes now belong to level 0
    d.UndoCurrentLevel();
    // Back at the start of level 2: the net is called Depth1 and R5 is shifted by 3.
    EXPECT_EQ(DumpDesign(d), dumps[2]);
    d.UndoCurrentLevel();
    // Levels 0 and 1 each kept an older state of the same net, "N5" and "Depth0". Once they are
    // joined the oldest has to win, or the net would come back as Depth0.
    EXPECT_EQ(DumpDesign(d), dumps[0]);
}

TEST(UndoJournalTest, LevelsOfTwoDesignsStayApart) {
    DesignBuilder one = LargeDesign();
    DesignBuilder two = LargeDesign();
    const std::string before = DumpDesign(two.Design());
    one.Design().StartUndoLevel(1);
    // Both designs use the same level number on purpose: ending it in one must not end it in the
    // other.
    two.Design().StartUndoLevel(1);
    one.Design().FindNet("N1")->SetName("One");
    two.Design().FindNet("N1")->SetName("Two");
    one.Design().EndUndoLevel(1);
    two.Design().UndoCurrentLevel();
    EXPECT_EQ(DumpDesign(two.Design()), before);
    EXPECT_NE(one.Design().FindNet("One"), nullptr);
}

// A change that slips past the hooks must not pass unseen: with the check on,
// undo compares the design with its start and stops the program.
TEST(UndoJournalDeathTest, AChangeThatBypassesTheHooksIsCaught) {
    // In this style the child process runs the test program afresh up to the death check, instead
    // of going on from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Set outside the checked statement, yet it holds in the child too, which runs this line
    // again.
    host::SetUndoCheck(true);
    // The statement runs in the child alone, so the design is built there and the stop does not
    // end the test program. The text at the end must appear in what the child writes to standard
    // error.
    EXPECT_DEATH(
        {
            DesignBuilder b = LargeDesign();
            CDesign& d = b.Design();
            POSITION pos;
            const CConnection* routed = d.FindNet("N45")->FirstConnection(pos);
            const CTrack* track = routed->GetTrack();
            d.StartUndoLevel(1);
            // Written through a const reference cast away: no hook sees it.
            const_cast<CTrackSegment&>(track->GetSegment(0)).SetEnd(CPoint(1, 2));
            d.UndoCurrentLevel();
        },
        "differs from its start");
}

}  // namespace
