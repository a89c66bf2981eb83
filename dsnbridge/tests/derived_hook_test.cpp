// A writer derived in another shared library overrides hooks, as the
// autorouter drivers do: its forms land where the hooks are called.
#include <gtest/gtest.h>

#include "derived_exporter.h"
#include "design/design.h"
#include "dsn_test_support.h"
#include "testing/design_builder.h"

using dsntest::FormNode;
using host::testing::DesignBuilder;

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

// The net data stands beside the net form of each wire and via (never
// inside it) and inside the pins of protected vias; the instance data
// inside the place form; the net settings after the rule, before the pins.
TEST(DsnDerivedExporterTest, NetAndInstanceHooksWriteAtTheirPlaces) {
    DesignBuilder b = DesignBuilder::Pcb();
    b.RowSymbol("S", 2, 25400);
    b.Part("P", "S");
    b.Place("U1", "P", CPoint());
    CNet* net = b.Net("N", {{"U1", 1}, {"U1", 2}});
    b.Route(net, {"U1", 1}, {"U1", 2}, b.Layer("Top"));
    CVia alone(b.m_pPadStyle, CPoint(100000, 0));
    alone.SetLocked(true);
    net->AddNode(&alone);
    CFreeCopper* copper = b.Design().AddCopper();
    copper->SetShape(dsntest::Rectangle(0, 50000, 10000, 60000));
    copper->SetLayer(b.Layer("Top"));
    copper->SetFilled(true);
    copper->SetNet(net);
    copper->SetStyle(b.Design().AddLineStyle("Copper", 254));

    FormNode root;
    std::string error;
    const std::string text = ExportWithDerivedHooks(&b.Design());
    ASSERT_TRUE(dsntest::ParseForms(text, root, error)) << error << "\n" << text;

    const FormNode* wiring = root.Find("wiring");
    ASSERT_NE(wiring, nullptr);
    const std::vector<const FormNode*> wires = wiring->FindAll("wire");
    ASSERT_GE(wires.size(), 2u) << text;
    const FormNode& track = *wires.front();
    EXPECT_EQ(track.ChildKeywords(), (std::vector<std::string>{"path", "net", "clearance_class"})) << text;
    EXPECT_EQ(track.Find("clearance_class")->tokens, std::vector<std::string>{"2"});
    for (const FormNode* wire : std::vector<const FormNode*>(wires.begin() + 1, wires.end())) {
        const std::vector<std::string> keywords = wire->ChildKeywords();
        ASSERT_EQ(keywords.size(), 4u) << text;
        EXPECT_EQ(std::vector<std::string>(keywords.begin() + 1, keywords.end()),
                  (std::vector<std::string>{"net", "clearance_class", "type"}));
        EXPECT_EQ(wire->Find("clearance_class")->tokens, std::vector<std::string>{"16"});
    }
    for (const FormNode* wire : wires) EXPECT_TRUE(wire->Find("net")->children.empty()) << text;
    const FormNode* via = wiring->Find("via");
    ASSERT_NE(via, nullptr);
    EXPECT_EQ(via->ChildKeywords(), (std::vector<std::string>{"net", "clearance_class", "type"})) << text;
    EXPECT_EQ(via->Find("clearance_class")->tokens, std::vector<std::string>{"8"});

    const FormNode* library = root.Find("library");
    ASSERT_NE(library, nullptr);
    const FormNode* protectedPin = nullptr;
    for (const FormNode* image : library->FindAll("image"))
        if (image->tokens.at(0) == "PROTECTEDVIA1") protectedPin = image->Find("pin");
    ASSERT_NE(protectedPin, nullptr) << text;
    EXPECT_EQ(protectedPin->Find("clearance_class")->tokens, std::vector<std::string>{"8"});

    const FormNode* place = root.Find("placement")->Find("component")->Find("place");
    EXPECT_EQ(place->ChildKeywords(), std::vector<std::string>{"instance_data"}) << text;

    const FormNode* network = root.Find("network");
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->ChildKeywords(), (std::vector<std::string>{"net", "classes", "class_rules"}));
    EXPECT_EQ(network->Find("net")->ChildKeywords(), (std::vector<std::string>{"type", "pins"}));
}

}  // namespace
