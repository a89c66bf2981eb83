// A writer derived in another shared library overrides hooks, as the
// autorouter drivers do: its forms land where the hooks are called.
#include <gtest/gtest.h>

#include "derived_exporter.h"
#include "design/design.h"
#include "dsn_test_support.h"

using dsntest::FormNode;

namespace {

TEST(DsnDerivedExporterTest, OverriddenHooksWriteAtTheirPlaces) {
    CPcbDesign design;
    design.AddLayer("Top", nullptr, UsageElectrical, SideTop);
    design.AddLayer("Bottom Side", nullptr, UsageElectrical, SideBottom);
    design.SetUnits(UnitsThou);
    FormNode root;
    std::string error;
    const std::string text = ExportWithDerivedHooks(&design);
    ASSERT_TRUE(dsntest::ParseForms(text, root, error)) << error << "\n" << text;
    const FormNode* structure = root.Find("structure");
    ASSERT_NE(structure, nullptr);
    // Optional settings after the layers and before the boundary; the
    // replaced global rules after the via form's place, before the grids.
    EXPECT_EQ(structure->ChildKeywords(), (std::vector<std::string>{"layer", "layer", "autoroute_settings", "boundary",
                                                                    "rule", "grid", "grid", "grid"}));
    EXPECT_EQ(structure->Find("rule")->tokens, (std::vector<std::string>{"replaced"}));
    // The layer rules close each layer form, with the writer's own name and length.
    for (const FormNode* layer : structure->FindAll("layer")) {
        ASSERT_EQ(layer->ChildKeywords(), (std::vector<std::string>{"type", "direction", "rule_for"}));
        const FormNode* rule = layer->Find("rule_for");
        EXPECT_EQ(rule->tokens, layer->tokens);
        EXPECT_EQ(rule->Find("clear")->tokens, (std::vector<std::string>{"1.000000"}));
    }
}

}  // namespace
