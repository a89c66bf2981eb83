// An item's layer: items of the kinds that stand on layers keep it in the
// item, the rest (placed parts, nets, nodes, connections...) in their rare
// block. Every kind must give back what was set, through its own class and
// through the base, and keep it through copies, assignment, remapping, layer
// deletion and undo, beside the other rare data.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/item_list.h"
#include "testing/design_builder.h"

namespace {

using host::testing::DesignBuilder;

struct Kind {
    const char* name;
    std::function<std::unique_ptr<CDesignItem>()> make;
};

template <class T>
Kind KindOf(const char* name) {
    return Kind{name, [] { return std::unique_ptr<CDesignItem>(new T()); }};
}

std::vector<Kind> AllKinds() {
    return {KindOf<CComponentInstance>("component instance"),
            KindOf<CSymbolInstance>("symbol instance"),
            KindOf<CNet>("net"),
            KindOf<CNode>("node"),
            KindOf<CConnection>("connection"),
            KindOf<CTrack>("track"),
            KindOf<CFreePad>("free pad"),
            KindOf<CPadInstance>("pad instance"),
            KindOf<CFreeText>("free text"),
            KindOf<CFreeCopper>("free copper"),
            KindOf<CArea>("area"),
            KindOf<CSymbol>("symbol")};
}

class ItemLayerTest : public ::testing::Test {
protected:
    DesignBuilder m_Board = DesignBuilder::Pcb();
    CLayer* m_Top = m_Board.Layer("Top");
    CLayer* m_Bottom = m_Board.Layer("Bottom");
};

TEST_F(ItemLayerTest, EveryKindGivesBackItsLayerBesideItsOtherRareData) {
    int slot = CWorkspace::Allocate();
    for (const Kind& kind : AllKinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<CDesignItem> item = kind.make();
        EXPECT_EQ(item->GetLayer(), nullptr);
        // Clearing a layer that was never set leaves the item as it was.
        item->SetLayer(nullptr);
        EXPECT_EQ(item->GetLayer(), nullptr);
        EXPECT_EQ(item->CountAttributes(), 0);

        item->SetLayer(m_Top);
        EXPECT_EQ(item->GetLayer(), m_Top);
        // The other rare data come and go around it.
        item->AddAttribute("A", "1");
        CValuePosition* name = item->FindValuePosition(ValueName, true);
        item->FindValuePosition(ValueValue, true)->SetLayer(m_Bottom);
        item->SetValue(slot, 7);
        EXPECT_EQ(item->GetLayer(), m_Top);
        EXPECT_TRUE(item->DeleteAttribute("A"));
        item->RemoveValue(slot);
        EXPECT_EQ(item->GetLayer(), m_Top);
        EXPECT_EQ(item->FindValuePosition(ValueName), name);
        EXPECT_EQ(name->GetLayer(), nullptr) << "the item's layer is not its value position's";

        item->SetLayer(m_Bottom);
        EXPECT_EQ(item->GetLayer(), m_Bottom);
        EXPECT_EQ(item->CountValuePositions(), 2);
        item->SetLayer(nullptr);
        EXPECT_EQ(item->GetLayer(), nullptr);
        EXPECT_EQ(item->CountValuePositions(), 2);
    }
    CWorkspace::Free(slot);
}

TEST_F(ItemLayerTest, ItemsThatStandOnLayersReadItTheSameWayThroughTheirClass) {
    CTrack track;
    CFreePad pad;
    CFreeText text;
    CFreeCopper copper;
    track.SetLayer(m_Top);
    pad.SetLayer(m_Bottom);
    static_cast<CDesignItem&>(text).SetLayer(m_Top);
    copper.SetLayer(m_Bottom);
    EXPECT_EQ(track.GetLayer(), static_cast<CDesignItem&>(track).GetLayer());
    EXPECT_EQ(pad.GetLayer(), m_Bottom);
    EXPECT_EQ(text.GetLayer(), m_Top);
    EXPECT_EQ(static_cast<const CDesignItem&>(copper).GetLayer(), m_Bottom);
    // None of them needs a rare block for it.
    EXPECT_EQ(track.CountAttributes(), 0);
    EXPECT_EQ(track.CountValuePositions(), 0);
}

TEST_F(ItemLayerTest, CopiesAndAssignmentTakeTheLayerAndRemappingPointsItAtTheCopy) {
    for (const Kind& kind : AllKinds()) {
        SCOPED_TRACE(kind.name);
        // With and without other rare data beside the layer.
        for (bool withAttribute : {false, true}) {
            SCOPED_TRACE(withAttribute ? "with an attribute" : "layer alone");
            std::unique_ptr<CDesignItem> item = kind.make();
            item->SetLayer(m_Top);
            if (withAttribute) item->AddAttribute("A", "1");

            host::CloneMap map;
            std::unique_ptr<CDesignItem> copy = item->Clone(map);
            EXPECT_EQ(copy->GetLayer(), m_Top);
            EXPECT_EQ(copy->CountAttributes(), withAttribute ? 1 : 0);
            // The copy's layer is its own: changing it leaves the original alone.
            copy->SetLayer(m_Bottom);
            EXPECT_EQ(item->GetLayer(), m_Top);

            // Remapping names the copies of the layers it was given.
            host::CloneMap layers;
            layers.Add(m_Bottom, m_Top);
            copy->RemapReferences(layers);
            EXPECT_EQ(copy->GetLayer(), m_Top);

        }
    }
}

// Assignment takes the other's layer, also when the other has none, wherever
// the class keeps it.
template <class T>
void CheckAssignment(CLayer* layer) {
    T with;
    T without;
    with.SetLayer(layer);
    with.AddAttribute("A", "1");
    T target;
    target = with;
    EXPECT_EQ(target.GetLayer(), layer);
    target = without;
    EXPECT_EQ(target.GetLayer(), nullptr);
    target = with;
    EXPECT_EQ(static_cast<const CDesignItem&>(target).GetLayer(), layer);
}

TEST_F(ItemLayerTest, AssignmentTakesTheOthersLayer) {
    {
        SCOPED_TRACE("track");
        CheckAssignment<CTrack>(m_Top);
    }
    {
        SCOPED_TRACE("free text");
        CheckAssignment<CFreeText>(m_Top);
    }
    {
        SCOPED_TRACE("line style");
        CheckAssignment<CLineStyle>(m_Top);
    }
}

TEST_F(ItemLayerTest, DeletingALayerClearsItWhereverItIsKept) {
    CDesign& design = m_Board.Design();
    m_Board.RowSymbol("Row2", 2, 100);
    m_Board.Part("R", "Row2");
    CComponentInstance* part = m_Board.Place("R1", "R", CPoint(0, 0));
    CNet* net = design.AddNet("N");
    CLayer* silk = m_Board.Layer("Top Silk");
    part->SetLayer(silk);
    net->SetLayer(silk);
    net->SetLayer(m_Top);
    ASSERT_EQ(part->GetLayer(), silk);
    design.DeleteLayer(silk);
    EXPECT_EQ(part->GetLayer(), nullptr);
    EXPECT_EQ(net->GetLayer(), m_Top);
}

TEST_F(ItemLayerTest, UndoPutsBackTheLayersOfEveryKind) {
    CDesign& design = m_Board.Design();
    m_Board.RowSymbol("Row2", 2, 100);
    m_Board.Part("R", "Row2");
    m_Board.Place("R1", "R", CPoint(0, 0));
    m_Board.Place("R2", "R", CPoint(1000, 0));
    CNet* net = m_Board.Net("N", {{"R1", 1}, {"R2", 1}});
    CConnection* routed = m_Board.Route(net, {"R1", 1}, {"R2", 1}, m_Top);
    CComponentInstance* part = design.FindComponentInstance("R1");
    part->SetLayer(m_Bottom);  // kept in its rare block, before the level
    ASSERT_TRUE(routed->GetTrack());

    // One item of each kind, found afresh (undo gives new objects): placed
    // parts, a net, its connection and node, a symbol instance, a track.
    auto items = [&] {
        CComponentInstance* r1 = design.FindComponentInstance("R1");
        CComponentInstance* r2 = design.FindComponentInstance("R2");
        CNet* n = design.FindNet("N");
        POSITION pos;
        CConnection* c = n->FirstConnection(pos);
        CNode* node = n->FirstNode(pos);
        POSITION spos;
        CSymbolInstance* symbol = r2->FirstSymbolInstance(spos);
        return std::vector<CDesignItem*>{r1, r2, n, c, node, symbol, c->GetTrack()};
    };
    auto layers = [&] {
        std::vector<CLayer*> found;
        for (CDesignItem* item : items()) found.push_back(item->GetLayer());
        return found;
    };
    const std::vector<CLayer*> before = layers();
    EXPECT_EQ(before[0], m_Bottom);
    EXPECT_EQ(before[6], m_Top);

    design.StartUndoLevel(1);
    const std::vector<CLayer*> changed = {nullptr, m_Top, m_Bottom, m_Top, m_Bottom, m_Top, m_Bottom};
    const std::vector<CDesignItem*> now = items();
    for (std::size_t i = 0; i < now.size(); ++i) now[i]->SetLayer(changed[i]);
    EXPECT_EQ(layers(), changed);
    EXPECT_NE(layers(), before);
    design.UndoCurrentLevel();
    EXPECT_EQ(layers(), before);
}

TEST_F(ItemLayerTest, WorkspaceValuesShareTheSecondBlockWithAttributesAndTheLayer) {
    int first = CWorkspace::Allocate();
    int second = CWorkspace::Allocate();
    // Values come first and the block is made for them; the rest joins it.
    CNet net("N");
    net.SetValue(first, 1);
    net.SetLayer(m_Top);
    net.AddAttribute("A", "1");
    net.SetValue(second, 2);
    POSITION pos;
    EXPECT_EQ(CWorkspace::First(second, pos), &net);

    // A freed slot and a removed value take nothing else with them.
    CWorkspace::Free(first);
    EXPECT_EQ(net.GetLayer(), m_Top);
    EXPECT_EQ(net.CountAttributes(), 1);
    int value = 0;
    ASSERT_TRUE(net.GetValue(second, value));
    EXPECT_EQ(value, 2);

    // A copy takes the layer and attributes, not the values.
    host::CloneMap map;
    std::unique_ptr<CDesignItem> copy = net.Clone(map);
    EXPECT_EQ(copy->GetLayer(), m_Top);
    EXPECT_EQ(copy->CountAttributes(), 1);
    EXPECT_FALSE(copy->HasValue(second));

    net.RemoveValue(second);
    EXPECT_FALSE(net.HasValue(second));
    EXPECT_EQ(net.GetLayer(), m_Top);
    EXPECT_STREQ(net.FindAttribute("A")->GetValue(), "1");
    // Dropping every value leaves the rest too; the slot then walks no holder.
    net.SetValue(second, 3);
    net.DropAllValues();
    EXPECT_EQ(CWorkspace::First(second, pos), nullptr);
    EXPECT_EQ(net.GetLayer(), m_Top);
    EXPECT_EQ(net.CountAttributes(), 1);
    CWorkspace::Free(second);
}

// --- value positions ---------------------------------------------------------

TEST(ValuePositionTest, KindsAlignmentsAndFlagsKeepTheirValuesSideBySide) {
    struct Case {
        int kind;
        int alignment;
        bool mirror;
        bool displayed;
    };
    const Case cases[] = {
        {ValueName, 0, false, true},
        {ValuePinNumber, 8, true, false},
        {32767, 8191, true, true},
        {-32768, -8192, false, false},
        {-1, -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CFreePad pad;
        CValuePosition* v = pad.FindValuePosition(c.kind, true);
        v->SetPosition(CPoint(-7, 9));
        v->SetRotation(CAngle(359999));
        v->SetAlignment(c.alignment);
        v->SetMirror(c.mirror);
        v->SetDisplayed(c.displayed);
        EXPECT_EQ(v->GetKind(), c.kind);
        EXPECT_EQ(v->GetAlignment(), c.alignment);
        EXPECT_EQ(v->GetMirror(), c.mirror);
        EXPECT_EQ(v->GetDisplayed(), c.displayed);
        EXPECT_EQ(v->GetPosition(), CPoint(-7, 9));
        EXPECT_EQ(v->GetRotation().ThouDegrees(), 359999);
        EXPECT_EQ(v->GetOwner(), &pad);
        EXPECT_EQ(pad.FindValuePosition(c.kind), v);

        // A copy takes every field, and changing one flag leaves the rest.
        CFreePad other;
        *other.FindValuePosition(c.kind, true) = *v;
        const CValuePosition* copied = other.FindValuePosition(c.kind);
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(copied->GetOwner(), &other);
        v->SetMirror(!c.mirror);
        EXPECT_EQ(v->GetKind(), c.kind);
        EXPECT_EQ(v->GetAlignment(), c.alignment);
        EXPECT_EQ(v->GetDisplayed(), c.displayed);
        EXPECT_EQ(copied->GetMirror(), c.mirror);
        EXPECT_EQ(copied->GetAlignment(), c.alignment);
    }
}

TEST(ValuePositionTest, AKindOutOfTheKeptRangeFindsThePositionItMade) {
    CFreePad pad;
    CValuePosition* v = pad.FindValuePosition(70000, true);
    EXPECT_EQ(v->GetKind(), CValuePosition::KeptKind(70000));
    EXPECT_EQ(pad.FindValuePosition(70000, true), v);
    EXPECT_EQ(pad.FindValuePosition(70000), v);
    EXPECT_EQ(pad.CountValuePositions(), 1);
}

}  // namespace
