/*
 * Checks the lookups of a design: by name, by value, find-or-add, and walks with a POSITION. The
 * tests add items, look them up, then rename, restyle, delete or undo and look again, because a
 * lookup must follow such changes and not return what was filed under the old name or value. Where
 * several items match, the first in design order is expected, which is the order they were added
 * in and not the order they were changed in.
 */
#include <gtest/gtest.h>

#include <vector>

#include "design/design.h"

namespace {

CPadStyleValues Round(int size, int drill) {
    CPadStyleValues v;
    v.size = size;
    v.drill = drill;
    return v;
}

TEST(DesignFindTest, PadStyleFindGivesTheFirstEqualStyleInDesignOrder) {
    CPcbDesign d;
    CPadStyle* other = d.AddPadStyle("Other", Round(100, 0));
    CPadStyle* first = d.AddPadStyle("First", Round(200, 50));
    CPadStyle* second = d.AddPadStyle("Second", Round(200, 50));
    EXPECT_EQ(d.FindPadStyle(Round(200, 50)), first);
    // Spells out the values that Round leaves at their defaults, so both forms of the find must
    // agree.
    EXPECT_EQ(d.FindPadStyle(PadRound, 200, 0, 0, 0, 50, 0, true, 0, 0, 0, false), first);
    EXPECT_EQ(d.FindPadStyle(Round(200, 51)), nullptr);
    EXPECT_EQ(d.FindPadStyle("Second"), second);

    // A style whose values change is found by its new values only.
    other->SetSize(200);
    other->SetDrill(50);
    // Other was added first, so it now comes before First although it got these values last.
    EXPECT_EQ(d.FindPadStyle(Round(200, 50)), other);
    EXPECT_EQ(d.FindPadStyle(Round(100, 0)), nullptr);
    d.DeletePadStyle(other);
    d.DeletePadStyle(first);
    EXPECT_EQ(d.FindPadStyle(Round(200, 50)), second);
    second->SetName("Renamed");
    EXPECT_EQ(d.FindPadStyle("Second"), nullptr);
    EXPECT_EQ(d.FindPadStyle("Renamed"), second);
}

TEST(DesignFindTest, PadStyleMatchWantsANamedStyleWithEqualExceptions) {
    CPcbDesign d;
    CLayer* top = d.FindLayer(3, SideTop, UsageCopper, nullptr);
    CPadStyle* unnamed = d.AddPadStyle("", Round(300, 100));
    CPadStyle* withException = d.AddPadStyle("X", Round(300, 100));
    withException->SetException(top, CPadException{PadSquare, 400, 0, 0, 0});
    CPadStyle* plain = d.AddPadStyle("Plain", Round(300, 100));
    // The unnamed style itself and the style with an exception both come earlier in the design and
    // have equal basic values, but neither counts as a match.
    EXPECT_EQ(d.FindPadStyleMatch(unnamed), plain);
    // A style outside the design serves as a set of values to look for; its exception on the top
    // layer makes X the match.
    CPadStyle local("", Round(300, 100));
    local.SetException(top, CPadException{PadSquare, 400, 0, 0, 0});
    EXPECT_EQ(d.FindPadStyleMatch(&local), withException);
    EXPECT_EQ(d.FindPadStyleMatch(nullptr), nullptr);
}

// Find-or-add gives each set of values one style: a named one first, else
// one it added before without a name; a pad's private style is no match.
TEST(DesignFindTest, PadStyleFindOrAddAddsEachSetOfValuesOnce) {
    CPcbDesign d;
    CPadStyle* named = d.AddPadStyle("Named", Round(300, 100));
    CPadStyle* privateStyle = d.AddPadStyle("", Round(400, 100));
    // The owner pad makes this style private, so the find below must add a new style although the
    // values are equal.
    privateStyle->SetOwnerPad(d.AddPad(named, CPoint(0, 0), d.FindLayer(3, SideTop, UsageCopper, nullptr)));
    const CPadStyle wanted("", Round(400, 100));
    CPadStyle* added = d.FindOrAddPadStyleMatch(&wanted);
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added, privateStyle);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d.FindOrAddPadStyleMatch(&wanted), added);
    const CPadStyle namedWanted("", Round(300, 100));
    EXPECT_EQ(d.FindOrAddPadStyleMatch(&namedWanted), named);
    // Named, the private style and the one added; the calls after the first added nothing.
    EXPECT_EQ(d.CountPadStyles(), 3);
}

TEST(DesignFindTest, WidthAndNameFindsOfTrackAndLineStyles) {
    CPcbDesign d;
    CTrackStyle* t300 = d.AddTrackStyle("A", 300);
    CTrackStyle* t200 = d.AddTrackStyle("B", 200);
    d.AddTrackStyle("C", 200);
    EXPECT_EQ(d.FindTrackStyle(200), t200);
    EXPECT_EQ(d.FindTrackStyle("A"), t300);
    EXPECT_EQ(d.FindTrackStyle(0), nullptr);
    CTrackStyle wanted("New", 500);
    // Unlike the finds by width or name, this call adds a style when none matches, which makes the
    // fourth of the count below.
    CTrackStyle* added = d.FindTrackStyleMatch(&wanted);
    EXPECT_EQ(added->GetWidth(), 500);
    EXPECT_EQ(d.FindTrackStyleMatch(&wanted), added) << "the second call finds the first one's style";
    EXPECT_EQ(d.CountTrackStyles(), 4);

    CLineStyle* line = d.AddLineStyle("L", 10);
    EXPECT_EQ(d.FindLineStyle(10), line);
    EXPECT_EQ(d.FindLineStyle("L"), line);
    line->SetWidth(20);
    EXPECT_EQ(d.FindLineStyle(10), nullptr);
    EXPECT_EQ(d.FindLineStyle(20), line);
    CTextStyle* text = d.AddTextStyle("T", 1000, 100);
    EXPECT_EQ(d.FindTextStyle(1000, 100, false, nullptr, nullptr), text);
    EXPECT_EQ(d.FindTextStyle(1000, 101), nullptr);
}

// Nets without a name are filed apart from the named ones (an import makes
// them by the hundred thousand); a find still gives the first in design
// order, whichever way a net gained or lost its name.
TEST(DesignFindTest, NetsWithoutANameAreFoundInDesignOrder) {
    CPcbDesign d;
    CNet* a = d.AddNet("A");
    std::vector<CNet*> unnamed;
    for (int i = 0; i < 1000; ++i) unnamed.push_back(d.AddNet(""));
    CNet* b = d.AddNet("B");
    EXPECT_EQ(d.FindNet(""), unnamed[0]);
    d.DeleteNet(unnamed[0]);
    EXPECT_EQ(d.FindNet(""), unnamed[1]);
    a->SetName("");
    // A was added before the unnamed nets, so losing its name puts it in front of them.
    EXPECT_EQ(d.FindNet(""), a);
    EXPECT_EQ(d.FindNet("A"), nullptr);
    a->SetName("C");
    EXPECT_EQ(d.FindNet(""), unnamed[1]);
    EXPECT_EQ(d.FindNet("C"), a);
    unnamed[5]->SetName("B");
    // This net stands before b in the design, so it wins the name B until it gives it up.
    EXPECT_EQ(d.FindNet("B"), unnamed[5]);
    unnamed[5]->SetName("");
    EXPECT_EQ(d.FindNet("B"), b);
    for (std::size_t i = 1; i < unnamed.size(); ++i) d.DeleteNet(unnamed[i]);
    EXPECT_EQ(d.FindNet(""), nullptr);
    d.DeleteNet(a);
    EXPECT_EQ(d.FindNet("C"), nullptr);
    b->SetName("");
    EXPECT_EQ(d.FindNet(""), b);
    EXPECT_EQ(d.CountNets(), 1);

    // An undo puts back nets that went, and names that changed.
    d.AddNet("");
    d.StartUndoLevel(1);
    d.DeleteNet(b);
    d.FindNet("")->SetName("D");
    EXPECT_EQ(d.FindNet(""), nullptr);
    d.UndoCurrentLevel();
    ASSERT_EQ(d.CountNets(), 2);
    POSITION pos = nullptr;
    // The deleted net must come back in its old first place, without a name. It is fetched from
    // the design again, not through the pointer b from before the undo.
    CNet* firstNet = d.FirstNet(pos);
    EXPECT_EQ(d.FindNet(""), firstNet);
    EXPECT_EQ(d.FindNet("D"), nullptr);
}

TEST(DesignFindTest, NetsComponentsAndInstancesByName) {
    CPcbDesign d;
    CNet* first = d.AddNet("GND");
    CNet* second = d.AddNet("GND");
    EXPECT_EQ(d.FindNet("GND"), first);
    first->SetName("AGND");
    EXPECT_EQ(d.FindNet("GND"), second);
    EXPECT_EQ(d.FindNet("AGND"), first);
    CNet* unnamed = d.AddNet("");
    EXPECT_EQ(d.FindNet(""), unnamed);

    // A null name means the same as an empty one.
    EXPECT_EQ(d.FindNet(nullptr), unnamed);

    CComponent* dip = d.AddComponent("7400", "DIP14");
    CComponent* soic = d.AddComponent("7400", "SO14");
    EXPECT_EQ(d.FindComponent("7400", "SO14"), soic);
    // An empty package isn't a wildcard; it has to equal the component's package.
    EXPECT_EQ(d.FindComponent("7400", ""), nullptr);
    POSITION pos;
    EXPECT_EQ(d.FirstComponent(pos, "7400"), dip);
    EXPECT_EQ(d.NextComponent(pos, "7400"), soic);
    EXPECT_EQ(d.NextComponent(pos, "7400"), nullptr);
    soic->SetPackage("SO14W");
    EXPECT_EQ(d.FindComponent("7400", "SO14W"), soic);
    d.DeleteComponent(dip);
    EXPECT_EQ(d.FindComponent("7400", "DIP14"), nullptr);
    EXPECT_EQ(d.CountComponents(), 1);
}

TEST(DesignFindTest, DeletingWhileWalkingKeepsThePosition) {
    CScmDesign d;
    CNet* a = d.AddNet("A");
    CNet* b = d.AddNet("B");
    CNet* c = d.AddNet("C");
    POSITION pos;
    EXPECT_EQ(d.FirstNet(pos), a);
    d.DeleteNet(a);
    EXPECT_EQ(d.NextNet(pos), b);
    // This is the net the walk would give next, so its deletion has to end the walk.
    d.DeleteNet(c);
    EXPECT_EQ(d.NextNet(pos), nullptr);
    EXPECT_EQ(d.CountNets(), 1);
}

TEST(DesignFindTest, NextFreeComponentNameRaisesTheTrailingNumber) {
    CPcbDesign d;
    CSymbol* symbol = d.AddSymbol("S");
    symbol->AddPad(d.GetDefaults()->GetPadStyle(), CPoint());
    d.AddComponent("P", "")->SetPcbSymbol("S");
    for (const char* name : {"R1", "R2", "R4", "U"}) ASSERT_NE(d.AddComponentInstance(name, "P", "", "", true, false, false), nullptr);
    // R2 is taken, so R1 leads to R3; U has no number and starts at 1. The count goes up from the
    // given name even when that name is free, as C9 is.
    EXPECT_EQ(d.NextFreeComponentName("R1"), "R3");
    EXPECT_EQ(d.NextFreeComponentName("R4"), "R5");
    EXPECT_EQ(d.NextFreeComponentName("U"), "U1");
    EXPECT_EQ(d.NextFreeComponentName("C9"), "C10");
}

}  // namespace
