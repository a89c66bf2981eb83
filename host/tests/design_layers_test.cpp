/*
 * Checks the layers of a design: what a new design starts with, how a layer is searched for, how
 * the order is changed, which layer two places share, and what deleting a layer leaves behind.
 * Some tests start from a bare design, where the whole layer list is known, and the others from
 * DesignBuilder::Pcb, whose argument is the number of inner layers. Layers are compared by pointer
 * or by name, and a search without a match must give null. Adding, moving or deleting a layer
 * changes the one list that searches and walks read, so the order of steps within a test matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/design_builder.h"

namespace {

using host::testing::DesignBuilder;

// The position is set by FirstLayer and advanced by NextLayer, and a null layer ends the walk, so
// a design without layers gives an empty list.
std::vector<std::string> Order(const CDesign& d) {
    std::vector<std::string> names;
    POSITION pos;
    for (CLayer* l = d.FirstLayer(pos); l; l = d.NextLayer(pos)) names.push_back(l->GetName().str());
    return names;
}

TEST(DesignLayersTest, NewDesignsHoldTheirDefaultContent) {
    CPcbDesign pcb;
    EXPECT_EQ(Order(pcb), (std::vector<std::string>{"Top Pads", "Bottom Pads", "All Layers"}));
    for (int side : {SideTop, SideBottom, SideAll})
        EXPECT_NE(pcb.FindLayer(3, side, UsageCopper, nullptr), nullptr) << side;
    // The three default layers serve copper in general and none counts as electrical, so a search
    // by usage alone finds nothing until a signal layer is added.
    EXPECT_EQ(pcb.FindLayer(2, 0, UsageElectrical, nullptr), nullptr);
    CScmDesign sch;
    EXPECT_EQ(sch.CountLayers(), 0);
    // The casts give both pointers one type, which the braced list needs before the loop can run
    // over it.
    for (CDesign* d : {static_cast<CDesign*>(&pcb), static_cast<CDesign*>(&sch)}) {
        CDefaults* df = d->GetDefaults();
        EXPECT_NE(df->GetJunctionStyle(), nullptr);
        EXPECT_NE(df->GetTrackStyle(), nullptr);
        EXPECT_NE(df->GetLineStyle(), nullptr);
        EXPECT_NE(df->GetTextStyle(), nullptr);
        EXPECT_NE(df->GetPadStyle(), nullptr);
        EXPECT_EQ(df->GetViaStyle(), nullptr);
        EXPECT_EQ(df->GetNetClass(), nullptr);
        EXPECT_NE(d->GetPinNumberTextStyle(), nullptr);
        // Two separate style objects are expected here, so that a change to the pin name style
        // does not alter the symbol name style.
        EXPECT_NE(d->GetPinNameTextStyle(), d->GetSymbolNameTextStyle());
        EXPECT_GT(d->GetWorkingGrid()->GetStep(), 0);
        EXPECT_EQ(d->CountPadStyles(), 0) << "the fallback styles are not among the design's styles";
    }
}

TEST(DesignLayersTest, FindLayerModesMatchSideUsageAndType) {
    DesignBuilder b = DesignBuilder::Pcb(1);
    CDesign& d = b.Design();
    CLayerType* silk = d.AddLayerType("Silk", UsageDocumentation);
    CLayer* typedTop = d.AddLayer("Typed Top", silk, UsageElectrical, SideTop);  // the type's usage wins
    CLayer* typedBottom = d.AddLayer("Typed Bottom", silk, UsageDocumentation, SideBottom);
    struct Case {
        int mode, side, usage;
        const CLayerType* type;
        const char* expected;  // null: none
    };
    // Mode 1 compares the side, and 2 the usage, so 3 needs both. Modes 5 and 7 bring in the type:
    // with side bottom and documentation usage, mode 5 gives Bottom Silk for a null type but Typed
    // Bottom for silk. Mode 7 with electrical usage finds nothing, because Typed Top takes
    // documentation from its type. Top Silk and Typed Top both fit the fourth case, and the layer
    // that was there first is given.
    const Case cases[] = {
        {3, SideTop, UsageElectrical, nullptr, "Top"},
        {3, SideBottom, UsageElectrical, nullptr, "Bottom"},
        {3, SideInner, UsageElectrical, nullptr, "Inner1"},
        {3, SideTop, UsageDocumentation, nullptr, "Top Silk"},
        {3, SideAll, UsageCopper, nullptr, "All Layers"},
        {1, SideAll, 0, nullptr, "All Layers"},
        {2, 0, UsageElectrical, nullptr, "Top"},
        {5, SideBottom, UsageCopper, nullptr, "Bottom Pads"},
        {5, SideBottom, UsageDocumentation, nullptr, "Bottom Silk"},
        {5, SideBottom, UsageDocumentation, silk, "Typed Bottom"},
        {7, SideTop, UsageElectrical, silk, nullptr},
        {3, SideInner, UsageDocumentation, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        CLayer* found = d.FindLayer(c.mode, c.side, c.usage, c.type);
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.side) + " " + std::to_string(c.usage));
        // A null name stands for no match and must not reach the lookup by name. The other cases
        // compare pointers, so a different layer with the same properties fails.
        if (!c.expected)
            EXPECT_EQ(found, nullptr);
        else
            EXPECT_EQ(found, d.FindLayer(c.expected));
    }
    EXPECT_EQ(typedTop->GetUsage(), UsageDocumentation);
    EXPECT_EQ(typedBottom->GetOwnUsage(), UsageDocumentation);
}

TEST(DesignLayersTest, DefaultOrderAndMovesWithinTheOrder) {
    CPcbDesign d;
    d.AddLayer("Silk", nullptr, UsageDocumentation, SideTop);
    d.AddLayer("Bottom", nullptr, UsageElectrical, SideBottom);
    d.AddLayer("4", nullptr, UsageElectrical, SideInner);
    d.AddLayer("2", nullptr, UsageElectrical, SideInner);
    d.AddLayer("3", nullptr, UsageElectrical, SideInner);
    d.AddLayer("Top", nullptr, UsageElectrical, SideTop);
    d.SetDefaultLayerOrder();
    // Electrical layers come first, from top through inner to bottom, then the pad layers and All
    // Layers, then documentation. Inner layers keep the order they were added in, 4, 2, 3, and are
    // not sorted by name.
    EXPECT_EQ(Order(d), (std::vector<std::string>{"Top", "4", "2", "3", "Bottom", "Top Pads", "Bottom Pads",
                                                  "All Layers", "Silk"}));
    // Exchanging two layers by two moves, as the transfer importer sorts inner layers.
    CLayer* four = d.FindLayer("4");
    CLayer* two = d.FindLayer("2");
    // Both places are read before the first move, since a move can shift the other layer. The two
    // are neighbours, so q - 1 equals p: the first move names the place 4 already has, and the
    // second puts 2 there and leaves 4 behind it.
    int p = d.GetLayerOrder(four);
    int q = d.GetLayerOrder(two);
    d.SetLayerInOrder(four, q - 1);
    d.SetLayerInOrder(two, p);
    EXPECT_EQ(Order(d)[1], "2");
    EXPECT_EQ(Order(d)[2], "4");
    // A place of -1 means the end of the order.
    d.SetLayerInOrder(four, -1);
    EXPECT_EQ(Order(d).back(), "4");
}

TEST(DesignLayersTest, CommonLayersAndSpans) {
    DesignBuilder b = DesignBuilder::Pcb(2);
    CDesign& d = b.Design();
    CLayer* top = b.Layer("Top");
    CLayer* inner1 = b.Layer("Inner1");
    CLayer* bottom = b.Layer("Bottom");
    CLayer* topPads = b.Layer("Top Pads");
    CLayer* all = b.AllLayers();
    EXPECT_EQ(top->GetCommonLayer(top), top);
    EXPECT_EQ(all->GetCommonLayer(inner1), inner1);
    EXPECT_EQ(inner1->GetCommonLayer(all), inner1);
    // A pad layer shares the copper layer of its own side only, and a silk layer shares nothing
    // with copper, even on the same side.
    EXPECT_EQ(topPads->GetCommonLayer(top), top);
    EXPECT_EQ(topPads->GetCommonLayer(bottom), nullptr);
    EXPECT_EQ(b.Layer("Top Silk")->GetCommonLayer(top), nullptr);

    CLayerSpan* blind = d.AddLayerSpan("Blind", top, inner1);
    // The ends are given in reverse to show that a span is found whichever end comes first.
    EXPECT_EQ(d.FindLayerSpan(inner1, top), blind);
    EXPECT_EQ(blind->GetCommonLayer(inner1), inner1);
    // Top Pads is not itself in the span, but it resolves to Top, which is.
    EXPECT_EQ(blind->GetCommonLayer(topPads), top);
    EXPECT_EQ(blind->GetCommonLayer(bottom), nullptr);
    std::vector<CLayer*> inside;
    POSITION pos;
    for (CLayer* l = blind->FirstLayer(pos); l; l = blind->NextLayer(pos)) inside.push_back(l);
    EXPECT_EQ(inside, (std::vector<CLayer*>{top, inner1}));

    CLayerSpan* through = d.AddThroughHoleSpan();
    EXPECT_EQ(d.AddThroughHoleSpan(), through) << "one through-hole span per design";
    EXPECT_EQ(d.GetThroughHoleSpan(), through);
    EXPECT_EQ(through->GetCommonLayer(bottom), bottom);
    // The all-layers layer holds every copper layer, so a span's layers too.
    EXPECT_EQ(all->GetCommonLayer(blind), top);
    // When several layers are shared, the answer is the first in the span, here Top and not
    // Inner1, whichever side is asked.
    EXPECT_EQ(blind->GetCommonLayer(all), top);
    EXPECT_EQ(through->GetCommonLayer(all), top);
    // The blind span and one through-hole span, as the repeated call added none.
    EXPECT_EQ(d.CountLayerSpans(), 2);
}

TEST(DesignLayersTest, DeletingALayerLeavesNoItemPointingAtIt) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    CLayer* silk = b.Layer("Top Silk");
    CFreeText text("x", CPoint());
    text.SetLayer(silk);
    CFreeText* added = d.AddText(text);
    EXPECT_TRUE(d.IsLayerUsed(silk));
    // From here the layer is looked up by name only, as the old pointer must not be followed.
    d.DeleteLayer(silk);
    EXPECT_EQ(added->GetLayer(), nullptr);
    EXPECT_EQ(d.FindLayer("Top Silk"), nullptr);
}

}  // namespace
