/*
 * Checks the translation between layer tokens and a design's layers in both directions.
 * LayerForToken turns a token into a layer under a set of rules, adding a missing one when its
 * last argument is true, and TokenForLayer gives the token for a layer. Each test works on a
 * design of its own, but within a test the layers stay in the design from one call to the next, so
 * the order of the lookups matters.
 */
#include <gtest/gtest.h>

#include "design/design.h"
#include "layer_token_lookup.h"
#include "utility/app_error.h"

namespace vlmport {
namespace {

TEST(LayerTokenLookupTest, DesignFileTokensFindOrAddTheirLayers) {
    CPcbDesign design;
    CVLMDesign wrapper(&design);
    const LayerTokenRules rules{};

    CLayer* top = LayerForToken(wrapper, "1", rules, UsageElectrical, true);
    ASSERT_NE(top, nullptr);
    // The expected name is read from the string table rather than spelled out, so the check does
    // not depend on the wording.
    EXPECT_EQ(top->GetName(), CAppError::GetErrorString(8009));
    EXPECT_EQ(top->GetSide(), SideTop);
    EXPECT_EQ(top->GetUsage(), UsageElectrical);
    // Asking again with adding allowed must return the same layer, not a second one.
    EXPECT_EQ(LayerForToken(wrapper, "1", rules, UsageElectrical, true), top);

    // A definition's pads refer to the layer paired with the top layer.
    CLayer* pads = LayerForToken(wrapper, "1", rules, UsageCopper, false);
    // Adding is off here, yet the copper layer must be found once the electrical top layer has
    // been asked for.
    ASSERT_NE(pads, nullptr);
    EXPECT_EQ(pads->GetUsage(), UsageCopper);
    EXPECT_EQ(pads->GetSide(), SideTop);

    CLayer* all = LayerForToken(wrapper, "A", rules, UsageElectrical, false);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->GetSide(), SideAll);
    // "16" and "A" are two spellings of one layer.
    EXPECT_EQ(LayerForToken(wrapper, "16", rules, UsageElectrical, false), all);

    CLayer* doc = LayerForToken(wrapper, "15", rules, UsageElectrical, true);
    EXPECT_EQ(doc->GetName(), CAppError::GetErrorString(8008));
    // The token decides the usage here: electrical was asked for, documentation comes back.
    EXPECT_EQ(doc->GetUsage(), UsageDocumentation);

    CLayer* inner = LayerForToken(wrapper, "5", rules, UsageElectrical, true);
    EXPECT_EQ(inner->GetName(), "5");
    EXPECT_EQ(inner->GetSide(), SideInner);
    // No earlier call added "7" and adding is off, so the result is null.
    EXPECT_EQ(LayerForToken(wrapper, "7", rules, UsageElectrical, false), nullptr);

    // Which number means the bottom comes from the rules, here 14.
    CLayer* bottom = LayerForToken(wrapper, "14", {.bottomNumber = 14}, UsageElectrical, true);
    EXPECT_EQ(bottom->GetSide(), SideBottom);
    EXPECT_EQ(bottom->GetName(), CAppError::GetErrorString(8010));
}

TEST(LayerTokenLookupTest, RouterResultsTakeTheNthElectricalLayer) {
    CPcbDesign design;
    CVLMDesign wrapper(&design);
    CLayer* top = design.AddLayer("Top", nullptr, UsageElectrical, SideTop);
    CLayer* bottom = design.AddLayer("Bottom", nullptr, UsageElectrical, SideBottom);
    const LayerTokenRules router{.routerResults = true};
    EXPECT_EQ(LayerForToken(wrapper, "1", router, UsageElectrical, true), top);
    EXPECT_EQ(LayerForToken(wrapper, "2", router, UsageElectrical, true), bottom);
    // Two electrical layers exist, so the third has to be added, as an inner layer named after its
    // token.
    CLayer* added = LayerForToken(wrapper, "3", router, UsageElectrical, true);
    EXPECT_EQ(added->GetName(), "3");
    EXPECT_EQ(added->GetSide(), SideInner);
    CLayer* doc = LayerForToken(wrapper, "0", router, UsageElectrical, true);
    EXPECT_EQ(doc->GetName(), "0");
    EXPECT_EQ(doc->GetUsage(), UsageDocumentation);
}

TEST(LayerTokenLookupTest, WriterTokens) {
    CPcbDesign pcb;
    CVLMDesign wrapper(&pcb);
    CLayer* top = pcb.AddLayer("Top", nullptr, UsageElectrical, SideTop);
    CLayer* inner = pcb.AddLayer("2", nullptr, UsageElectrical, SideInner);
    CLayer* bottom = pcb.AddLayer("Bottom", nullptr, UsageElectrical, SideBottom);
    CLayer* silk = pcb.AddLayer("Silk", nullptr, UsageDocumentation, SideTop);
    // Set once the layers are all there; the numbers expected below run top 1, inner 2, bottom 3.
    pcb.SetDefaultLayerOrder();
    EXPECT_EQ(TokenForLayer(wrapper, nullptr), "A");
    EXPECT_EQ(TokenForLayer(wrapper, pcb.FindLayer(3, SideAll, UsageCopper, nullptr)), "A");
    EXPECT_EQ(TokenForLayer(wrapper, silk), "0");
    EXPECT_EQ(TokenForLayer(wrapper, top), "1");
    EXPECT_EQ(TokenForLayer(wrapper, inner), "2");
    EXPECT_EQ(TokenForLayer(wrapper, bottom), "3");
    // A copper layer takes the number of the electrical layer on its side.
    EXPECT_EQ(TokenForLayer(wrapper, pcb.FindLayer(3, SideBottom, UsageCopper, nullptr)), "3");

    CScmDesign schematic;
    CVLMDesign scm(&schematic);
    // A null layer gives "0" in a schematic, where the board above gave "A".
    EXPECT_EQ(TokenForLayer(scm, nullptr), "0");
}

}  // namespace
}  // namespace vlmport
