/*
 * Checks lengths, settings and summaries of a design. Lengths are whole numbers of a small unit,
 * 10000 to the millimetre and 254 to the thou, and the first tests convert them to and from user
 * units and text. The next ones check what router settings and spacings answer before and after a
 * value is set. The last two build small boards and compare the counts in their statistics with
 * what was placed.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <map>

#include "design/dump.h"
#include "testing/design_builder.h"

namespace {

TEST(DesignUnitsTest, UserUnitsRoundHalvesAwayFromZero) {
    struct Case {
        double value;
        int units;
        int dsu;
    };
    // 0.00005 mm is 0.5 units and becomes 1, and the negative value becomes -1, not 0. Values
    // beyond the range of int stop at its limits. The lowest one is written as a subtraction
    // because 2147483648 does not fit in an int.
    const Case cases[] = {
        {1.0, UnitsMillimetre, 10000},  {1.0, UnitsThou, 254},        {1.0, UnitsInch, 254000},
        {1.0, UnitsCentimetre, 100000}, {1.0, UnitsMil, 254},         {0.00005, UnitsMillimetre, 1},
        {-0.00005, UnitsMillimetre, -1}, {0.5 / 254, UnitsThou, 1},   {-0.5 / 254, UnitsThou, -1},
        {1e12, UnitsInch, 2147483647},  {-1e12, UnitsInch, -2147483647 - 1},
    };
    for (const Case& c : cases) EXPECT_EQ(CDesign::DsuFromUserUnits(c.value, c.units), c.dsu) << c.value << " " << c.units;
    EXPECT_EQ(CDesign::ThouToDsu(10), 2540);
    EXPECT_DOUBLE_EQ(CDesign::DsuToUserUnits(254000, UnitsInch), 1.0);
    EXPECT_DOUBLE_EQ(CDesign::DsuToUserUnits(12700, UnitsMillimetre), 1.27);
}

TEST(DesignUnitsTest, LengthTextIgnoresTheLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the string that the pointer
    // refers to.
    std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // may be missing; the text must not change either way
    EXPECT_EQ(CDesign::DsuToString(12700, UnitsMillimetre, 3, 0), "1.270");
    EXPECT_EQ(CDesign::DsuToString(12700, UnitsMillimetre, 3, DsuTrimZeros | DsuWithUnits), "1.27mm");
    // -1 unit is about -0.004 thou, which rounds to zero at two decimals and must lose its minus
    // sign.
    EXPECT_EQ(CDesign::DsuToString(-1, UnitsThou, 2, 0), "0.00");
    // The locale belongs to the whole process, so it is put back before other tests run. The
    // checks above do not stop the test, so this line is reached even when one fails.
    std::setlocale(LC_NUMERIC, saved.c_str());
    CPcbDesign d;
    d.SetUnits(UnitsThou);
    d.SetPrecision(1);
    // The member form takes units and precision from the design: 2540 / 254 is 10, shown with one
    // decimal.
    EXPECT_EQ(d.DsuToString(2540), "10.0");
    EXPECT_EQ(d.LengthToString(2540), "10.0thou");
    EXPECT_FALSE(d.IsMetric());
}

TEST(DesignUnitsTest, RouterSettingsReadDefaultsUntilSet) {
    CPcbDesign d;
    CRoutingParameters* p = d.GetRoutingParameters();
    // A value no setting would suggest, to show that a failed read leaves the caller's variable
    // alone.
    long value = -5;
    EXPECT_FALSE(p->GetValue(11, value));
    EXPECT_EQ(value, -5);
    // Passes are stored under key 4. The getter falls back on the default, while GetValue reports
    // whether the key was set.
    EXPECT_EQ(p->GetRoutingPasses(), CRoutingParameters::DefaultValue(4));
    p->SetValue(4, 3);
    EXPECT_EQ(p->GetRoutingPasses(), 3);
    p->DeleteValue(4);
    EXPECT_FALSE(p->GetValue(4, value));
}

TEST(DesignUnitsTest, SpacingsFallBackOnTheReversePairUnlessDirectional) {
    CDesignSpacings spacings;
    spacings.SetSpacing(CSpacings::SpacingPad, CSpacings::SpacingTrack, 500);
    EXPECT_EQ(spacings.GetValue(CSpacings::SpacingTrack, CSpacings::SpacingPad), 500);
    // Only pad to track was set. Once the spacings are directional, track to pad no longer borrows
    // that 500.
    spacings.m_bDirectional = 1;
    EXPECT_NE(spacings.GetValue(CSpacings::SpacingTrack, CSpacings::SpacingPad), 500);
    EXPECT_EQ(CSpacings::GetSpacingType(RUNTIME_CLASS(CPadInstance)), CSpacings::SpacingPad);
    EXPECT_EQ(CSpacings::GetSpacingType(RUNTIME_CLASS(CVia)), CSpacings::SpacingVia);
    CClassSpacings rule("PWR*", "*");
    // VCC does not fit PWR*, so the match comes from the second name, PWR_NETS.
    EXPECT_TRUE(rule.IsMatchName1("VCC", "PWR_NETS"));
    EXPECT_FALSE(rule.IsMatchName1("VCC", "SIGNAL"));
    // -1 marks a pair for which the rule has no spacing.
    EXPECT_EQ(rule.GetValue(CSpacings::SpacingVia, CSpacings::SpacingVia), -1);
}

TEST(DesignUnitsTest, StatsCountWhatTheSummaryNames) {
    auto b = host::testing::DesignBuilder::Pcb(2);
    b.RowSymbol("DIP", 2, 10000);
    b.Part("RES", "DIP");
    b.Place("R1", "RES", CPoint(0, 0));
    b.Place("R2", "RES", CPoint(50000, 0));
    CNet* net = b.Net("N", {{"R1", 2}, {"R2", 1}});
    b.Route(net, {"R1", 2}, {"R2", 1}, b.Layer("Top"));
    // The via joins the net as a node of its own without adding a connection, so unrouted stays 0.
    CVia via(b.m_pPadStyle, CPoint(1, 1));
    net->AddNode(&via);
    b.Design().AddText(CFreeText("t", CPoint()));
    b.Design().AddCopper();
    b.Design().AddBoard();
    // A vector keeps the order, so a moved key fails as well as a wrong count. The 9 layers are
    // the three defaults, two silk layers and four electrical ones: Top, Bottom and two inner.
    std::vector<std::pair<std::string, std::string>> expected = {
        {"kind", "pcb"},   {"layers", "9"},    {"electrical_layers", "4"}, {"nets", "1"},  {"components", "1"},
        {"component_instances", "2"}, {"symbols", "1"}, {"pad_styles", "1"}, {"free_pads", "0"}, {"texts", "1"},
        {"vias", "1"},     {"tracks", "1"},    {"boards", "1"},  {"areas", "0"},  {"copper", "1"},
        {"unrouted", "0"},
    };
    EXPECT_EQ(host::DesignStats(b.Design()), expected);
    std::string dump = host::DumpDesign(b.Design());
    EXPECT_NE(dump.find("symbolinstance \"R2\""), std::string::npos);
    EXPECT_NE(dump.find("connection 0-1 track layer \"Top\""), std::string::npos);
}

TEST(DesignUnitsTest, StatsLeaveOutWhatSymbolsHoldAndTakeTheLayerTypesUsage) {
    auto b = host::testing::DesignBuilder::Pcb();
    CDesign& d = b.Design();
    // A layer takes its type's usage: the first counts as electrical, the second does not.
    d.AddLayer("Plane", d.AddLayerType("PlaneType", UsageElectrical), UsageDocumentation, SideInner);
    d.AddLayer("Notes", d.AddLayerType("NotesType", UsageDocumentation), UsageElectrical, SideTop);
    CSymbol* symbol = b.RowSymbol("DIP", 2, 10000);
    symbol->AddText(CFreeText("REF", CPoint()));
    symbol->AddCopper()->SetShape(CShape());
    b.Part("RES", "DIP");
    b.Place("R1", "RES", CPoint(0, 0));
    b.Place("R2", "RES", CPoint(50000, 0));
    b.Place("R3", "RES", CPoint(90000, 0));
    // Two connections, one of them routed.
    CNet* net = b.Net("N", {{"R1", 2}, {"R2", 1}, {"R3", 1}});
    b.Route(net, {"R1", 2}, {"R2", 1}, b.Layer("Top"));
    d.AddPad(b.m_pPadStyle, CPoint(5, 5));
    d.AddArea();
    std::map<std::string, std::string> stats;
    // Reading a missing key from the map gives an empty string, which differs from "0", so a
    // dropped key still fails the checks below.
    for (const auto& [key, value] : host::DesignStats(d)) stats[key] = value;
    EXPECT_EQ(stats["layers"], "9");
    // Top, Bottom and Plane. Notes was added as electrical but its type makes it documentation.
    EXPECT_EQ(stats["electrical_layers"], "3");
    EXPECT_EQ(stats["texts"], "0") << "texts inside symbols and instances are not the design's own";
    EXPECT_EQ(stats["copper"], "0") << "copper inside symbols and instances is not the design's own";
    EXPECT_EQ(stats["tracks"], "1");
    EXPECT_EQ(stats["component_instances"], "3");
    EXPECT_EQ(stats["free_pads"], "1");
    EXPECT_EQ(stats["areas"], "1");
    EXPECT_EQ(stats["vias"], "0");
}

}  // namespace
