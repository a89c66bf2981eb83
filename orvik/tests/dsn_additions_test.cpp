// What the router's exporter adds to the DSN file: the autoroute settings
// and layer rules, clearance classes per group of nets, the class forms,
// the pins' clearance classes and the nets left out of the routing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/spacing.h"
#include "design/workspace.h"
#include "dsn_test_support.h"
#include "export_router.h"
#include "router_settings.h"
#include "testing/design_builder.h"
#include "testing/golden.h"
#include "testing/host_fixture.h"
#include "testing/run_program.h"
#include "utility/process.h"

namespace {

using dsntest::FormNode;
using host::testing::DesignBuilder;
using orvik::CExportRouter;

// Three parts; nets in two classes and one without; two class spacing
// rules, the second for the top layer only; a guard spacing on one net.
DesignBuilder ClassBoard() {
    // Five placements, U1 to U5, of one two-pin part carry the five nets. Many expected values
    // below are worked out from this board, so a change here also changes group keys, class forms
    // and the golden file.
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& design = b.Design();
    b.RowSymbol("S", 2, 100000);
    b.Part("P", "S");
    b.Place("U1", "P", CPoint(0, 0));
    b.Place("U2", "P", CPoint(500000, 0));
    b.Place("U3", "P", CPoint(0, 500000));
    b.Place("U4", "P", CPoint(500000, 500000));
    b.Place("U5", "P", CPoint(1000000, 0));
    // Power gets the wide style as its nominal width and the narrow one as its minimum, so that
    // the width test can tell the two apart.
    CTrackStyle* narrow = design.AddTrackStyle("Narrow", 3810);
    CTrackStyle* wide = design.AddTrackStyle("Wide", 7620);
    CPadStyle* powerVia = design.AddPadStyle("PowerVia", PadRound, 12000, 0, 0, 0, 6000, 0, true, 0, 0, 0, false);
    CNetClass* power = design.AddNetClass("Power", 0, wide, narrow, powerVia);
    CNetClass* fast = design.AddNetClass("Fast", 0, b.m_pTrackStyle, narrow, nullptr);
    b.Net("VCC", {{"U1", 1}, {"U2", 1}})->SetNetClass(power);
    CNet* gnd = b.Net("GND", {{"U1", 2}, {"U2", 2}});
    gnd->SetNetClass(power);
    // GND shares its class with VCC; the guard spacing alone must put it in a group and a class
    // form of its own.
    gnd->SetGuardSpacing(2540);
    b.Net("CLK", {{"U3", 1}, {"U3", 2}})->SetNetClass(fast);
    b.Net("DATA", {{"U4", 1}, {"U4", 2}});
    // VCC2 repeats the class of VCC without a guard, and is added last, so the two must be joined
    // although other nets lie between them.
    b.Net("VCC2", {{"U5", 1}, {"U5", 2}})->SetNetClass(power);

    CDesignSpacings* spacings = design.GetDesignSpacings();
    spacings->SetSpacing(CSpacings::SpacingTrack, CSpacings::SpacingTrack, 2032);
    spacings->SetSpacing(CSpacings::SpacingPad, CSpacings::SpacingTrack, 1778);
    // Rule 1 joins two net classes on all layers. Rule 2 below names a net instead of a class,
    // takes every net as its other side and holds on one layer, which is what brings out rules per
    // layer.
    CClassSpacings between("Power", "Fast");
    between.SetSpacing(CSpacings::SpacingTrack, CSpacings::SpacingTrack, 3000);
    spacings->AddClassSpacings(between);
    CClassSpacings clockOnTop("CLK", "*", "Top");
    clockOnTop.SetSpacing(CSpacings::SpacingPad, CSpacings::SpacingTrack, 4000);
    spacings->AddClassSpacings(clockOnTop);
    b.Layer("Top")->SetBias(1);
    b.Layer("Bottom")->SetBias(4);
    return b;
}

// Exports a design and parses the written text back into a tree of forms, so that tests can look
// up a form by name instead of searching the text.
class OrvikDsnTest : public host::testing::HostTest {
protected:
    // The file the exporter writes for the design, read back as forms.
    FormNode Export(CDesign& design, CExportRouter& exporter, std::string* text = nullptr) {
        // The tests run unattended, so the exporter must not stop to show its dialog.
        exporter.SetShowRouterDialog(false);
        std::string written = dsntest::ExportToText(exporter, &design);
        FormNode root;
        std::string error;
        // An ASSERT cannot be used in a function that returns a value. After a parse error the
        // tree is still returned, so the tests check the forms they need before using them.
        EXPECT_TRUE(dsntest::ParseForms(written, root, error)) << error << "\n" << written;
        if (text) *text = written;
        return root;
    }
    // For tests that need neither special exporter settings nor the exporter's groups afterwards,
    // since the exporter is gone on return.
    FormNode Export(CDesign& design, std::string* text = nullptr) {
        CExportRouter exporter;
        return Export(design, exporter, text);
    }
};

// The clearance types of the rule form's "clear" forms, in order.
std::vector<std::string> ClearanceTypes(const FormNode& rule) {
    std::vector<std::string> types;
    // A "clear" form without a type is a general spacing and is skipped, so positions in this list
    // do not match positions among the "clear" forms.
    for (const FormNode* clear : rule.FindAll("clear"))
        if (const FormNode* type = clear->Find("type")) types.push_back(type->tokens.at(0));
    return types;
}

long CountMatching(const std::vector<std::string>& types, const char* pattern) {
    const std::regex re(pattern);
    // The whole type has to match, not a part of it: a pattern ending in key 12 does not count
    // types of the guarded group 122540.
    return std::count_if(types.begin(), types.end(), [&](const std::string& t) { return std::regex_match(t, re); });
}

// Compares the complete file, so it also catches changes in forms that the tests below do not look
// at.
TEST_F(OrvikDsnTest, ClassBoardMatchesTheGoldenFile) {
    DesignBuilder b = ClassBoard();
    std::string text;
    Export(b.Design(), &text);
    host::testing::ExpectGolden(ORVIK_GOLDEN_DIR, "class_board.dsn", text, "ORVIK_UPDATE_GOLDEN");
}

TEST_F(OrvikDsnTest, NetsWithTheSameFlagsAndGuardShareAGroup) {
    DesignBuilder b = ClassBoard();
    CExportRouter exporter;
    Export(b.Design(), exporter);
    std::vector<std::string> keys;
    // Each rule gives one digit: 1 if the net matches its first name, 2 for the second, 3 for both
    // and 0 for neither. VCC is in Power and matches only "*", giving "12"; CLK is in Fast and
    // matches both names of rule 2, giving "23"; DATA has no class, giving "02". GND is "12" with
    // its guard 2540 appended. The keys are expected in sorted order, not in the order of the
    // nets.
    for (const orvik::CRouterSpacingMatch* group : exporter.Groups()) keys.push_back(group->key);
    // Rule 1 (Power, Fast), rule 2 (CLK, *): one digit each, then the guard spacing.
    EXPECT_EQ(keys, (std::vector<std::string>{"02", "12", "122540", "23"}));
    CDesign& design = b.Design();
    // The same group object is expected for both nets, not just an equal key.
    EXPECT_EQ(exporter.GroupOf(design.FindNet("VCC")), exporter.GroupOf(design.FindNet("VCC2")));
    EXPECT_EQ(exporter.GroupOf(design.FindNet("DATA"))->key, "02");
    EXPECT_EQ(exporter.GroupOf(design.FindNet("GND"))->guardSpacing, 2540);
}

TEST_F(OrvikDsnTest, GroupPairsWriteTheirClearanceTypes) {
    DesignBuilder b = ClassBoard();
    const FormNode root = Export(b.Design());
    const FormNode* structure = root.Find("structure");
    ASSERT_NE(structure, nullptr);
    const FormNode* rule = structure->Find("rule");
    ASSERT_NE(rule, nullptr);
    // A type joins two items, each one of the letters T, V, P or C followed by its group's key.
    // Two different groups give 4 x 4 = 16 types; a group with itself gives 10, as T_V and V_T are
    // the same pair. The patterns put the lower key first, as the exporter is expected to.
    const std::vector<std::string> types = ClearanceTypes(*rule);
    // The first two forms are the worst track spacing, the second with its smd gap type.
    ASSERT_GE(rule->FindAll("clear").size(), 2u);
    EXPECT_EQ(rule->FindAll("clear")[1]->Find("type")->tokens.at(0), "smd_to_turn_gap");
    // Default pairs: a self pair of empty keys, ten types.
    EXPECT_EQ(CountMatching(types, "[TVPC]_[TVPC]"), 10);
    // (12, 23) meet rule 1: sixteen types. (02, 23) meet only rule 2, which is
    // for the top layer: the global rules leave that pair out.
    EXPECT_EQ(CountMatching(types, "[TVPC]12_[TVPC]23"), 16);
    // Digits 0 and 2 do not meet rule 1, and 2 and 3 meet rule 2, which does not hold on every
    // layer.
    EXPECT_EQ(CountMatching(types, "[TVPC]02_[TVPC]23"), 0);
    // The guarded group pairs with everything, itself with ten types.
    EXPECT_EQ(CountMatching(types, "[TVPC]122540_[TVPC]122540"), 10);
    EXPECT_EQ(CountMatching(types, "[TVPC]02_[TVPC]122540"), 16);
    // Groups without a rule or guard between them write nothing.
    EXPECT_EQ(CountMatching(types, "[TVPC]02_[TVPC]12"), 0);
    // Two nets of Power are both on the first side of rule 1, which asks for one net on each side.
    EXPECT_EQ(CountMatching(types, "[TVPC]12_[TVPC]12"), 0);

    // Rule 2 names a layer: each layer form gets its own rules, and only the
    // top layer's hold the pairs that rule 2 joins.
    for (const FormNode* layer : structure->FindAll("layer")) {
        const FormNode* layerRule = layer->Find("rule");
        ASSERT_NE(layerRule, nullptr) << layer->tokens.at(0);
        const long pairs = CountMatching(ClearanceTypes(*layerRule), "[TVPC]02_[TVPC]23");
        EXPECT_EQ(pairs, layer->tokens.at(0) == "Top" ? 16 : 0) << layer->tokens.at(0);
    }
}

TEST_F(OrvikDsnTest, LayerRulesOnlyWhenARuleNamesALayer) {
    DesignBuilder b = ClassBoard();
    CDesignSpacings* spacings = b.Design().GetDesignSpacings();
    POSITION pos = nullptr;
    // Both rules are fetched before the deletion, in the order ClassBoard added them. Only rule 1,
    // which has no layer, is left for the export.
    CClassSpacings* first = spacings->FirstClassSpacings(pos);
    CClassSpacings* second = spacings->NextClassSpacings(pos);
    spacings->DeleteClassSpacings(second);
    ASSERT_NE(first, nullptr);
    const FormNode root = Export(b.Design());
    for (const FormNode* layer : root.Find("structure")->FindAll("layer"))
        EXPECT_EQ(layer->Find("rule"), nullptr) << layer->tokens.at(0);
}

TEST_F(OrvikDsnTest, ClassFormsJoinNetsOfOneClassAndGroupAndSkipNetsWithoutClass) {
    DesignBuilder b = ClassBoard();
    CExportRouter wide;
    wide.SetUseMinimumWidth(false);
    const FormNode root = Export(b.Design(), wide);
    const FormNode* network = root.Find("network");
    ASSERT_NE(network, nullptr);
    std::vector<std::vector<std::string>> classes;
    for (const FormNode* form : network->FindAll("class")) classes.push_back(form->tokens);
    // VCC and VCC2 agree in class and group and share a form. GND has the same class but another
    // group, so it gets its own. DATA has no class and appears nowhere.
    EXPECT_EQ(classes, (std::vector<std::vector<std::string>>{
                           {"class0", "VCC", "VCC2"}, {"class1", "GND"}, {"class2", "CLK"}}));
    const FormNode* gndClass = network->FindAll("class")[1];
    // The name is the item's letter and the group key: T for the class's tracks here, V in the via
    // form below.
    EXPECT_EQ(gndClass->Find("clearance_class")->tokens, (std::vector<std::string>{"T122540"}));
    const std::vector<const FormNode*> vias = network->FindAll("via");
    ASSERT_EQ(vias.size(), 3u);
    EXPECT_EQ(vias[0]->tokens, (std::vector<std::string>{"class0", "PowerVia", "V12"}));
    // The power class is wider: its width is the nominal one unless minimum widths are asked for.
    std::string nominal = network->FindAll("class")[0]->Find("rule")->Find("width")->tokens.at(0);
    // The same board is exported again with only the width switch changed, so a difference in
    // width can come from nothing else. The styles behind it are 7620 and 3810.
    CExportRouter narrow;
    narrow.SetUseMinimumWidth(true);
    const FormNode minimumRoot = Export(b.Design(), narrow);
    std::string minimum = minimumRoot.Find("network")->FindAll("class")[0]->Find("rule")->Find("width")->tokens.at(0);
    EXPECT_GT(std::stod(nominal), std::stod(minimum));
}

TEST_F(OrvikDsnTest, PinsAndNetFormsCarryTheirGroupsClearanceClass) {
    DesignBuilder b = ClassBoard();
    const FormNode root = Export(b.Design());
    const FormNode* placement = root.Find("placement");
    ASSERT_NE(placement, nullptr);
    // Both pins of U3 are on CLK, whose group key is 23, so each has to carry P23.
    std::vector<std::string> pinClasses;
    for (const FormNode* component : placement->FindAll("component"))
        for (const FormNode* place : component->FindAll("place"))
            if (place->tokens.at(0) == "U3")
                for (const FormNode* pin : place->FindAll("pin"))
                    pinClasses.push_back(pin->tokens.at(0) + ":" + pin->Find("clearance_class")->tokens.at(0));
    EXPECT_EQ(pinClasses, (std::vector<std::string>{"1:P23", "2:P23"}));
}

TEST_F(OrvikDsnTest, NetsOutsideTheRouteSetAreFixed) {
    DesignBuilder b = ClassBoard();
    CExportRouter exporter;
    // The route set is a workspace slot in which a net is marked by the value 1. Only CLK is
    // marked, so the other four nets must be written as fixed.
    const int routeSet = CWorkspace::Allocate();
    b.Design().FindNet("CLK")->SetValue(routeSet, 1);
    exporter.SetRouteSet(routeSet);
    const FormNode root = Export(b.Design(), exporter);
    for (const FormNode* net : root.Find("network")->FindAll("net")) {
        const FormNode* type = net->Find("type");
        if (net->tokens.at(0) == "CLK") {
            EXPECT_EQ(type, nullptr);
        } else {
            ASSERT_NE(type, nullptr) << net->tokens.at(0);
            EXPECT_EQ(type->tokens, (std::vector<std::string>{"fix"}));
        }
    }
}

// One stored setting or several, and the single token expected in the named form after the export.
// An empty list tests the default.
struct SettingsCase {
    const char* name;
    std::vector<std::pair<int, long>> settings;
    const char* form;
    const char* expected;
};

class OrvikSettingsFormTest : public OrvikDsnTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(OrvikSettingsFormTest, WritesTheSetting) {
    const SettingsCase& c = GetParam();
    DesignBuilder b = ClassBoard();
    orvik::RouterSettings settings(&b.Design());
    // The cases give the ids as plain numbers, so renumbering the enum, which would lose the
    // settings of stored designs, makes them fail.
    for (const auto& [id, value] : c.settings) settings.Set(id, value);
    const FormNode root = Export(b.Design());
    const FormNode* structure = root.Find("structure");
    ASSERT_NE(structure, nullptr);
    const FormNode* form = structure->Find(c.form);
    // Some forms stand directly in the structure and others inside its autoroute settings; looking
    // in both places lets a case name just the form.
    if (!form) form = structure->Find("autoroute_settings")->Find(c.form);
    ASSERT_NE(form, nullptr) << c.form;
    EXPECT_EQ(form->tokens, (std::vector<std::string>{c.expected}));
}

// Several cases pin limits rather than plain copies: a via cost of -5 is written as 0, a start
// pass of 0 as 1, and with a single routing pass the start pass is 0 even though 7 is stored.
// Routing that is off writes "off", while routing on with 0 passes writes "0". Cleaning switched
// on without a count takes the default 4, and a via cost of 80 leaves the plane via cost at its
// own default 5.
INSTANTIATE_TEST_SUITE_P(
    Settings, OrvikSettingsFormTest,
    ::testing::Values(
        SettingsCase{"AngleDefault", {}, "snap_angle", "fortyfive_degree"},
        SettingsCase{"AngleNinety", {{620, 1}}, "snap_angle", "ninety_degree"},
        SettingsCase{"AngleNone", {{620, 2}}, "snap_angle", "none"},
        SettingsCase{"RoutingPasses", {{601, 35}}, "autoroute", "35"},
        SettingsCase{"RoutingOff", {{600, 0}}, "autoroute", "off"},
        SettingsCase{"ZeroPassesStored", {{601, 0}}, "autoroute", "0"},
        SettingsCase{"FanoutOffByDefault", {}, "fanout", "off"},
        SettingsCase{"FanoutOn", {{604, 1}, {605, 3}}, "fanout", "3"},
        SettingsCase{"CleaningOn", {{602, 1}}, "postroute", "4"},
        SettingsCase{"ViasOn", {}, "vias", "on"},
        SettingsCase{"NoViaCostNoVias", {{610, 0}}, "vias", "off"},
        SettingsCase{"NegativeViaCost", {{610, -5}}, "via_costs", "0"},
        SettingsCase{"PlaneViaCostOwnDefault", {{610, 80}}, "plane_via_costs", "5"},
        SettingsCase{"RipupCost", {{612, 250}}, "start_ripup_costs", "250"},
        SettingsCase{"StartPass", {{613, 7}}, "start_pass_no", "7"},
        SettingsCase{"StartPassAtLeastOne", {{613, 0}}, "start_pass_no", "1"},
        SettingsCase{"OnePassStartsAtZero", {{601, 1}, {613, 7}}, "start_pass_no", "0"}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

// The costs are kept as text because the tokens are compared as written: "1.0" would not match
// "1".
struct BiasCase {
    int bias;
    const char* active;
    const char* direction;
    const char* cost;
    const char* against;
};

TEST_F(OrvikDsnTest, LayerRulesFollowTheBias) {
    // Biases 0 and 1 differ only in direction, and going against it costs 2.1 instead of 1.0. Bias
    // 4 stays active but costs 2.1 both ways; 3 and 5 switch the layer off and cost 4.2 both ways.
    const BiasCase cases[] = {{0, "on", "vertical", "1.0", "2.1"},  {1, "on", "horizontal", "1.0", "2.1"},
                              {3, "off", "vertical", "4.2", "4.2"}, {4, "on", "vertical", "2.1", "2.1"},
                              {5, "off", "vertical", "4.2", "4.2"}};
    for (const BiasCase& c : cases) {
        SCOPED_TRACE(c.bias);
        // A new board for each case keeps one bias from leaking into the next; the bias ClassBoard
        // gave the top layer is replaced.
        DesignBuilder b = ClassBoard();
        b.Layer("Top")->SetBias(c.bias);
        const FormNode root = Export(b.Design());
        const FormNode* settings = root.Find("structure")->Find("autoroute_settings");
        ASSERT_NE(settings, nullptr);
        // Documentation layers get no layer rule.
        ASSERT_EQ(settings->FindAll("layer_rule").size(), 2u);
        const FormNode* top = settings->FindAll("layer_rule")[0];
        EXPECT_EQ(top->tokens.at(0), "Top");
        EXPECT_EQ(top->Find("active")->tokens.at(0), c.active);
        EXPECT_EQ(top->Find("preferred_direction")->tokens.at(0), c.direction);
        EXPECT_EQ(top->Find("preferred_direction_trace_costs")->tokens.at(0), c.cost);
        EXPECT_EQ(top->Find("against_preferred_direction_trace_costs")->tokens.at(0), c.against);
    }
}

// The router's forms must not keep another DSN reader from loading the board.
TEST_F(OrvikDsnTest, ClassBoardLoadsInPcbRnd) {
    const std::string pcbRnd = host::FindProgram("pcb-rnd");
    if (pcbRnd.empty()) GTEST_SKIP() << "pcb-rnd is not installed";
    DesignBuilder b = ClassBoard();
    std::string text;
    Export(b.Design(), &text);
    // The replacement below overwrites four characters unseen, so the text must really begin with
    // the form's name.
    ASSERT_EQ(text.rfind("(Pcb ", 0), 0u);
    // It reads the top form only in lower case.
    text.replace(0, 4, "(pcb");
    const std::string input = (m_temp.Path() / "board.dsn").string();
    const std::string output = (m_temp.Path() / "board.stat.lht").string();
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the program opens it.
    std::ofstream(input, std::ios::binary) << text;
    const host::testing::ProgramRun run = host::testing::RunProgram({pcbRnd, "-x", "stat", "--outfile", output, input});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream in(output);
    std::string stats((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t input_at = stats.find("ha:input");
    ASSERT_NE(input_at, std::string::npos) << run.err;
    // The search starts at the input section so that a count elsewhere in the report cannot match.
    // The five nets are VCC, GND, CLK, DATA and VCC2.
    EXPECT_NE(stats.find("nets=5", input_at), std::string::npos) << stats;
}

}  // namespace
