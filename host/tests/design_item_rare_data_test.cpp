// The common part of every design item: workspace values, attributes and
// value positions share one block made on first use, values keep their
// places while others come and go, and the selection flag shares its word
// with the item's place in its list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "design/design.h"
#include "design/item_list.h"

namespace {

// Checks, through public calls on pads, nets and layers, that changing one sort of data on a
// design item leaves its other data alone. The fixture gives each test a workspace slot, and the
// tests attach values to it, mix in attributes and value positions, then copy, assign, delete or
// destroy the holders and walk what is left. Kinds and Names turn the First/Next walks into
// vectors, so that order and count are compared in one step. Many checks compare addresses as well
// as contents, because a pointer handed out earlier must still name the same entry. The last test
// needs no slot and works on an item list alone.
class RareDataTest : public ::testing::Test {
protected:
    void SetUp() override { m_Slot = CWorkspace::Allocate(nullptr, 0); }
    void TearDown() override {
        // m_Slot starts at -1, which stands for no slot, so that number is never passed to Free.
        if (m_Slot != -1) CWorkspace::Free(m_Slot);
    }

    // Collects the kinds in walk order; an item without positions gives an empty vector, because
    // the first call already returns null and the loop body never runs.
    static std::vector<int> Kinds(const CDesignItem& item) {
        std::vector<int> kinds;
        POSITION pos;
        for (const CValuePosition* v = item.FirstValuePosition(pos); v; v = item.NextValuePosition(pos))
            kinds.push_back(v->GetKind());
        return kinds;
    }
    // Copies each name into a string of its own, so the result can still be compared after
    // attributes have been deleted.
    static std::vector<std::string> Names(const CDesignItem& item) {
        std::vector<std::string> names;
        POSITION pos;
        for (const CAttribute* a = item.FirstAttribute(pos); a; a = item.NextAttribute(pos))
            names.push_back(a->GetName().str());
        return names;
    }

    int m_Slot = -1;
};

// Two rounds: in one the value is the first thing the pad gets, in the other the attribute is, so
// the shared block is made once from each side.
TEST_F(RareDataTest, ValuesAttributesAndPositionsLiveSideBySide) {
    // Made in either order, each kind of rare data leaves the others alone.
    for (bool valueFirst : {true, false}) {
        SCOPED_TRACE(valueFirst ? "value first" : "attribute first");
        CFreePad pad;
        if (valueFirst) pad.SetValue(m_Slot, 42);
        pad.AddAttribute("A", "1");
        CValuePosition* name = pad.FindValuePosition(ValueName, true);
        name->SetPosition(CPoint(3, 4));
        if (!valueFirst) pad.SetValue(m_Slot, 42);

        int value = 0;
        // The return value says whether the pad holds the slot and the number comes back by
        // reference; without a held value the comparison below would only see the initial 0.
        ASSERT_TRUE(pad.GetValue(m_Slot, value));
        EXPECT_EQ(value, 42);
        pad.RemoveValue(m_Slot);
        EXPECT_FALSE(pad.HasValue(m_Slot));
        EXPECT_STREQ(pad.FindAttribute("A")->GetValue(), "1");
        // Compares the address, not just the contents: removing the value must not move or remake
        // a position that somebody still points to.
        EXPECT_EQ(pad.FindValuePosition(ValueName), name);

        // Dropping every value (as undo does) keeps attributes and positions.
        pad.SetValue(m_Slot, 7);
        pad.DropAllValues();
        EXPECT_TRUE(pad.WorkspaceEntries().empty());
        EXPECT_EQ(pad.CountAttributes(), 1);
        EXPECT_EQ(pad.FindValuePosition(ValueName)->GetPosition(), CPoint(3, 4));
        POSITION pos;
        // Dropping the values must also take the pad out of the slot's own walk; checking the pad
        // alone would not show an entry left behind there.
        EXPECT_EQ(CWorkspace::First(m_Slot, pos), nullptr);

        // A value set again after the drop is found and walked.
        pad.SetValue(m_Slot, 9);
        EXPECT_EQ(CWorkspace::First(m_Slot, pos), &pad);
    }
}

// One pad holds a value in each of two slots. Freeing the first must take away the 1 and leave the
// 2 readable under its own slot number, with the attribute untouched.
TEST_F(RareDataTest, FreeingASlotKeepsTheHoldersOtherData) {
    CFreePad pad;
    pad.AddAttribute("A", "1");
    int other = CWorkspace::Allocate(nullptr, 0);
    pad.SetValue(m_Slot, 1);
    pad.SetValue(other, 2);
    CWorkspace::Free(m_Slot);
    EXPECT_FALSE(pad.HasValue(m_Slot));
    int value = 0;
    EXPECT_TRUE(pad.GetValue(other, value));
    EXPECT_EQ(value, 2);
    EXPECT_STREQ(pad.FindAttribute("A")->GetValue(), "1");
    CWorkspace::Free(other);
}

// The copy constructor duplicates attributes and positions but enters the copy in no slot, so a
// slot's walk meets only items that were given a value themselves.
TEST_F(RareDataTest, CopiesTakeAttributesAndPositionsButNoValues) {
    CFreePad source;
    source.SetValue(m_Slot, 5);
    source.AddAttribute("A", "1");
    source.FindValuePosition(ValueValue, true)->SetPosition(CPoint(1, 2));

    CFreePad copy(source);
    EXPECT_FALSE(copy.HasValue(m_Slot));
    EXPECT_TRUE(source.HasValue(m_Slot));
    EXPECT_EQ(Names(copy), std::vector<std::string>{"A"});
    ASSERT_NE(copy.FindValuePosition(ValueValue), nullptr);
    // The copy needs position objects of its own, naming the copy as owner; a shared one would let
    // a change to one pad show in the other.
    EXPECT_NE(copy.FindValuePosition(ValueValue), source.FindValuePosition(ValueValue));
    EXPECT_EQ(copy.FindValuePosition(ValueValue)->GetOwner(), &copy);

    // Only the source was walked into the slot.
    POSITION pos;
    EXPECT_EQ(CWorkspace::First(m_Slot, pos), &source);
    EXPECT_EQ(CWorkspace::Next(m_Slot, pos), nullptr);

    // A copy of an item that has only values gets no attributes or positions.
    CFreePad valuesOnly;
    valuesOnly.SetValue(m_Slot, 1);
    CFreePad bare(valuesOnly);
    EXPECT_EQ(bare.CountAttributes(), 0);
    EXPECT_EQ(bare.CountValuePositions(), 0);
    EXPECT_FALSE(bare.HasValue(m_Slot));
}

// Holds the pointer from each add while later ones follow, then checks that the fifth add has not
// moved the first four.
TEST_F(RareDataTest, ValuePositionsKeepTheirPlacesWhileMoreAreAdded) {
    CFreePad pad;
    const std::vector<int> kinds = {ValueName, ValueValue, ValueAttributes, ValuePinName, ValuePinNumber};
    std::vector<CValuePosition*> held;
    for (int kind : kinds) {
        held.push_back(pad.FindValuePosition(kind, true));
        // The coordinates are made from the kind, so a position that ended up with another's data
        // would be noticed.
        held.back()->SetPosition(CPoint(kind, -kind));
    }
    EXPECT_EQ(Kinds(pad), kinds) << "walked in the order they were added";
    EXPECT_EQ(pad.CountValuePositions(), 5);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(pad.FindValuePosition(kinds[i]), held[i]);
        // Passing true asks for the position to be made if missing; for a kind already there it
        // returns the same object, and the count stays at 5.
        EXPECT_EQ(pad.FindValuePosition(kinds[i], true), held[i]) << "an existing kind is not added twice";
        EXPECT_EQ(held[i]->GetPosition(), CPoint(kinds[i], -kinds[i]));
        EXPECT_EQ(held[i]->GetOwner(), &pad);
    }
    EXPECT_EQ(pad.CountValuePositions(), 5);
}

// Assignment reuses the target's positions by place, not by kind: the first place takes the
// source's first kind, whatever it held before.
TEST_F(RareDataTest, AssignmentKeepsHeldPlacesWhateverTheCounts) {
    struct Case {
        std::vector<int> target;
        std::vector<int> source;
    };
    // The counts grow, shrink, stay equal, start from none and end at none. In the third case the
    // kinds are swapped: the place made for ValueName must afterwards hold ValueValue at the same
    // address.
    const std::vector<Case> cases = {
        {{ValueName}, {ValueValue, ValuePinName, ValuePinNumber}},
        {{ValueName, ValueValue, ValuePinName}, {ValuePinNumber}},
        {{ValueName, ValueValue}, {ValueValue, ValueName}},
        {{}, {ValueName, ValueValue}},
        {{ValueName, ValueValue}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.size() << " onto " << c.source.size());
        CFreePad source;
        for (int kind : c.source) source.FindValuePosition(kind, true)->SetPosition(CPoint(kind, 1));
        CFreePad target;
        std::vector<CValuePosition*> held;
        for (int kind : c.target) held.push_back(target.FindValuePosition(kind, true));

        target = source;
        EXPECT_EQ(Kinds(target), c.source);
        POSITION pos;
        std::size_t i = 0;
        for (CValuePosition* v = target.FirstValuePosition(pos); v; v = target.NextValuePosition(pos), ++i) {
            // Places past the old count are new and have no earlier address to match. With one
            // onto three, only place 0 is compared; with three onto one, the walk ends after place
            // 0 and the other two held pointers are not touched.
            if (i < held.size()) {
                EXPECT_EQ(v, held[i]) << "place " << i << " was moved";
            }
            EXPECT_EQ(v->GetOwner(), &target);
            EXPECT_EQ(v->GetPosition(), CPoint(v->GetKind(), 1));
        }
        EXPECT_EQ(Kinds(source), c.source) << "the source is left as it was";
    }
}

// Every field is set from the kind, so each position carries its own set of values and a mix-up
// between the first and later ones would show.
TEST_F(RareDataTest, CopiesTakeEveryPositionInOrderWithItsValues) {
    // One position, and several (the first and the later ones are kept apart).
    for (const std::vector<int>& kinds : std::vector<std::vector<int>>{
             {ValuePinName}, {ValueName, ValueValue}, {ValueValue, ValueName, ValuePinName, ValuePinNumber}}) {
        SCOPED_TRACE(kinds.size());
        CFreePad source;
        for (int kind : kinds) {
            CValuePosition* v = source.FindValuePosition(kind, true);
            v->SetPosition(CPoint(kind, 2 * kind));
            v->SetRotation(CAngle(kind * 1000));
            v->SetAlignment(kind + 1);
            v->SetMirror(kind % 2 == 0);
            // Mirror and displayed use different divisors so that they can differ: a kind of 2
            // would be mirrored but not displayed, a kind of 4 both, and an odd kind neither.
            v->SetDisplayed(kind % 4 == 0);
        }
        CFreePad copy(source);
        EXPECT_EQ(Kinds(copy), kinds);
        EXPECT_EQ(copy.CountValuePositions(), static_cast<int>(kinds.size()));
        for (int kind : kinds) {
            const CValuePosition* from = source.FindValuePosition(kind);
            const CValuePosition* to = copy.FindValuePosition(kind);
            ASSERT_NE(to, nullptr);
            EXPECT_NE(to, from);
            EXPECT_EQ(to->GetOwner(), &copy);
            EXPECT_EQ(from->GetOwner(), &source);
            EXPECT_EQ(to->GetPosition(), CPoint(kind, 2 * kind));
            EXPECT_EQ(to->GetRotation(), CAngle(kind * 1000));
            EXPECT_EQ(to->GetAlignment(), kind + 1);
            EXPECT_EQ(to->GetMirror(), kind % 2 == 0);
            EXPECT_EQ(to->GetDisplayed(), kind % 4 == 0);
        }
    }
}

TEST_F(RareDataTest, PositionsAddedAfterAllWereClearedStartAfresh) {
    CFreePad target;
    CValuePosition* name = target.FindValuePosition(ValueName, true);
    // Position, displayed and mirror are all moved off their defaults, so anything left over from
    // this object would be seen in the positions added later.
    name->SetPosition(CPoint(5, 5));
    name->SetDisplayed(false);
    name->SetMirror(true);
    target.FindValuePosition(ValueValue, true);
    target.AddAttribute("A", "1");  // keeps the block while the positions go

    // The source has an attribute but no positions, so the assignment has something to copy while
    // the target's position list must still become empty.
    CFreePad empty;
    empty.AddAttribute("B", "2");
    target = empty;
    EXPECT_EQ(target.CountValuePositions(), 0);
    EXPECT_TRUE(Kinds(target).empty());
    EXPECT_EQ(target.FindValuePosition(ValueName), nullptr);
    EXPECT_EQ(target.FindValuePosition(ValueValue), nullptr);

    // Nothing of the cleared ones comes back with new kinds or the same.
    CValuePosition* pinName = target.FindValuePosition(ValuePinName, true);
    EXPECT_EQ(pinName->GetKind(), ValuePinName);
    EXPECT_EQ(pinName->GetPosition(), CPoint());
    EXPECT_TRUE(pinName->GetDisplayed());
    EXPECT_FALSE(pinName->GetMirror());
    EXPECT_EQ(pinName->GetOwner(), &target);
    CValuePosition* again = target.FindValuePosition(ValueName, true);
    EXPECT_EQ(again->GetPosition(), CPoint());
    EXPECT_TRUE(again->GetDisplayed());
    // The order is that of the new adds: ValuePinName comes first, although ValueName was first
    // before the clearing.
    EXPECT_EQ(Kinds(target), (std::vector<int>{ValuePinName, ValueName}));
    EXPECT_EQ(target.FindValuePosition(ValuePinName), pinName);
}

TEST_F(RareDataTest, PositionWalkStopsAtTheEndAndAfterIt) {
    CFreePad none;
    POSITION pos;
    // pos is uninitialized here, so the call has to set it to null itself even when there is
    // nothing to walk.
    EXPECT_EQ(none.FirstValuePosition(pos), nullptr);
    EXPECT_EQ(pos, nullptr);
    none.AddAttribute("A", "1");  // a block without positions
    EXPECT_EQ(none.FirstValuePosition(pos), nullptr);
    EXPECT_EQ(pos, nullptr);
    EXPECT_EQ(none.CountValuePositions(), 0);

    for (int count : {1, 2, 3}) {
        SCOPED_TRACE(count);
        CFreePad pad;
        for (int i = 0; i < count; ++i) pad.FindValuePosition(100 + i, true);
        int walked = 0;
        for (CValuePosition* v = pad.FirstValuePosition(pos); v; v = pad.NextValuePosition(pos)) ++walked;
        EXPECT_EQ(walked, count);
        EXPECT_EQ(pos, nullptr);
        // NextValuePosition is called with a null pos and must return null again rather than start
        // over from the first position.
        EXPECT_EQ(pad.NextValuePosition(pos), nullptr) << "a finished walk stays finished";
    }
}

// A pad destroyed while it holds a value must leave the slot's walk by itself, or the walk would
// reach a dead object.
TEST_F(RareDataTest, AnItemThatGoesLeavesItsSlotsWhateverItsBlockHolds) {
    // Values alone, and values beside attributes and one or more positions.
    for (int positions : {-1, 0, 1, 3}) {
        SCOPED_TRACE(positions);
        CFreePad stays;
        stays.SetValue(m_Slot, 1);
        {
            CFreePad goes;
            goes.SetValue(m_Slot, 2);
            if (positions >= 0) goes.AddAttribute("A", "1");
            for (int i = 0; i < positions; ++i) goes.FindValuePosition(ValueName + i, true);
            // Gives the slot a holder behind goes, which therefore sits in the middle of the walk.
            // Locals are destroyed in reverse order, so after leaves the slot first and goes
            // second.
            CFreePad after;
            after.SetValue(m_Slot, 3);
            POSITION pos;
            EXPECT_EQ(CWorkspace::First(m_Slot, pos), &stays);
            EXPECT_EQ(CWorkspace::Next(m_Slot, pos), &goes);
        }
        POSITION pos;
        EXPECT_EQ(CWorkspace::First(m_Slot, pos), &stays);
        // The walk runs in the order the values were set, and with both inner pads gone it must
        // end straight after stays.
        EXPECT_EQ(CWorkspace::Next(m_Slot, pos), nullptr);
        stays.RemoveValue(m_Slot);
    }
}

TEST_F(RareDataTest, DeletingAttributesKeepsTheOthersInOrderAndInPlace) {
    // Deleting the first, a middle and the last one.
    for (const char* gone : {"A", "C", "E"}) {
        SCOPED_TRACE(gone);
        CFreePad pad;
        std::vector<std::pair<std::string, CAttribute*>> held;
        // Each attribute has its own name as its value, and its pointer is held to show that a
        // delete moves none of the survivors.
        for (const char* name : {"A", "B", "C", "D", "E"}) held.emplace_back(name, pad.AddAttribute(name, name));
        EXPECT_TRUE(pad.DeleteAttribute(gone));
        // A second delete of the same name finds nothing and reports false.
        EXPECT_FALSE(pad.DeleteAttribute(gone));
        EXPECT_EQ(pad.FindAttribute(gone), nullptr);
        EXPECT_EQ(pad.CountAttributes(), 4);
        std::vector<std::string> expected;
        for (const auto& [name, attribute] : held) {
            if (name == gone) continue;
            expected.push_back(name);
            EXPECT_EQ(pad.FindAttribute(name.c_str()), attribute);
            EXPECT_EQ(attribute->GetValue().str(), name);
        }
        EXPECT_EQ(Names(pad), expected);
        // One added after the delete goes last.
        pad.AddAttribute("F", "6");
        expected.push_back("F");
        // With C deleted, the walk gives A, B, D, E and then F: the gap closes and the new
        // attribute does not fill the old place.
        EXPECT_EQ(Names(pad), expected);
    }
}

// Covers a walk over a single attribute, a further call after its end, and a pad whose only
// attribute has been deleted, where the first call must reset pos to null.
TEST_F(RareDataTest, AttributeWalkStopsAtTheEndAndAfterIt) {
    CFreePad pad;
    pad.AddAttribute("A", "1");
    POSITION pos;
    ASSERT_NE(pad.FirstAttribute(pos), nullptr);
    EXPECT_EQ(pad.NextAttribute(pos), nullptr);
    EXPECT_EQ(pos, nullptr);
    EXPECT_EQ(pad.NextAttribute(pos), nullptr) << "a finished walk stays finished";
    pad.DeleteAttribute("A");
    EXPECT_EQ(pad.FirstAttribute(pos), nullptr);
    EXPECT_EQ(pos, nullptr);
}

// A slot walk hands out CWorkspace pointers whatever the holder is, so callers need dynamic_cast
// to find the item's class; a cast to the wrong class gives null.
TEST_F(RareDataTest, HoldersFromASlotWalkCastToTheirItemClasses) {
    CPcbDesign d;
    CNet* net = d.AddNet("N");
    CLayer* layer = d.AddLayer("L", nullptr, UsageElectrical, SideInner);
    net->SetValue(m_Slot, 1);
    layer->SetValue(m_Slot, 2);
    POSITION pos;
    CWorkspace* first = CWorkspace::First(m_Slot, pos);
    CWorkspace* second = CWorkspace::Next(m_Slot, pos);
    EXPECT_EQ(dynamic_cast<CNet*>(first), net);
    EXPECT_EQ(dynamic_cast<CLayer*>(first), nullptr);
    EXPECT_EQ(dynamic_cast<CLayer*>(second), layer);
    // Must hold before the next line, which follows the cast pointer to ask for its runtime class.
    ASSERT_NE(dynamic_cast<CObject*>(first), nullptr);
    EXPECT_TRUE(dynamic_cast<CObject*>(first)->IsKindOf(RUNTIME_CLASS(CNet)));
    EXPECT_EQ(first->GetWorkspaceDesign(), &d);
}

TEST(ItemBaseTest, SelectionSurvivesListsRenumberingTheirItems) {
    host::ItemList<CFreePad> list;
    std::vector<CFreePad*> pads;
    for (int i = 0; i < 40; ++i) {
        // The list takes ownership and returns a plain pointer, so pads only observes the items
        // and must not delete them.
        pads.push_back(list.Add(std::make_unique<CFreePad>()));
        // Selects indexes 0, 3, 6 up to 39, a mixed pattern that would show the flag being lost or
        // spilling into neighbours.
        if (i % 3 == 0) pads.back()->SetSelected(true);
    }
    // An insert at the front renumbers every item's place.
    CFreePad* front = list.Insert(0, std::make_unique<CFreePad>());
    EXPECT_FALSE(front->IsSelected());
    EXPECT_EQ(list.IndexOf(front), 0u);
    for (std::size_t i = 0; i < pads.size(); ++i) {
        EXPECT_EQ(pads[i]->IsSelected(), i % 3 == 0) << i;
        // Everything has moved up by one: pads[0] is now at place 1 and pads[39] at place 40.
        EXPECT_EQ(list.IndexOf(pads[i]), i + 1);
    }
    // Selecting leaves the places alone.
    for (CFreePad* pad : pads) pad->SetSelected(!pad->IsSelected());
    for (std::size_t i = 0; i < pads.size(); ++i) {
        // Each flag was flipped, so pads[0] is now unselected and pads[1] selected, while the
        // places are the same as before.
        EXPECT_EQ(pads[i]->IsSelected(), i % 3 != 0) << i;
        EXPECT_EQ(list.IndexOf(pads[i]), i + 1);
    }
}

}  // namespace
