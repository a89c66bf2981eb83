// Value texts (names, values, pin texts) on copper layers are fenced like
// free texts: one keepout of the box the text takes, each text once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "design/design.h"
#include "dsn_test_support.h"
#include "dsnbridge/export_specctra.h"

using dsntest::FormNode;

namespace {

// One keepout as text: its keyword and everything inside it.
std::string Flatten(const FormNode& form) {
    std::string text = "(" + form.keyword;
    for (const std::string& token : form.tokens) text += " " + token;
    for (const FormNode& child : form.children) text += " " + Flatten(child);
    return text + ")";
}

// The keepouts of the structure form, sorted: the walks differ in order.
std::vector<std::string> Keepouts(CDesign& design, ESpecctraRouterType type) {
    CExportSpecctra exporter(false);
    exporter.SetRouterType(type);
    const std::string text = dsntest::ExportToText(exporter, &design);
    FormNode root;
    std::string error;
    EXPECT_TRUE(dsntest::ParseForms(text, root, error)) << error;
    std::vector<std::string> keepouts;
    if (const FormNode* structure = root.Find("structure"))
        for (const FormNode* keepout : structure->FindAll("keepout")) keepouts.push_back(Flatten(*keepout));
    std::sort(keepouts.begin(), keepouts.end());
    return keepouts;
}

// A text of the given string placed as the value position, for the twin board.
struct Shown {
    const char* text;
    CPoint at;
    bool top;
};

class ValueKeepoutTest : public ::testing::TestWithParam<ESpecctraRouterType> {
protected:
    void AddLayers(CDesign& design) {
        m_top = design.AddLayer("Top", nullptr, UsageElectrical, SideTop);
        m_bottom = design.AddLayer("Bottom", nullptr, UsageElectrical, SideBottom);
        m_silk = design.AddLayer("Silk", nullptr, UsageDocumentation, SideTop);
        m_style = design.AddTextStyle("Ref", 5000, 500);
    }
    void Place(CValuePosition* value, const Shown& shown) {
        value->SetStyle(m_style);
        value->SetLayer(shown.top ? m_top : m_bottom);
        value->SetPosition(shown.at);
    }

    CLayer* m_top = nullptr;
    CLayer* m_bottom = nullptr;
    CLayer* m_silk = nullptr;
    CTextStyle* m_style = nullptr;
};

// Values of a placed part, of its pad and of a free pad are fenced exactly as
// free texts of the same strings would be; values on documentation layers,
// hidden ones and those that show nothing are not. The AutoRouter's own
// keepouts of a placed part do not fence its name a second time.
TEST_P(ValueKeepoutTest, ValuesOnCopperAreFencedAsFreeTextsOnce) {
    const Shown name{"R1", CPoint(10000, 20000), true};
    const Shown value{"47k", CPoint(30000, 20000), false};
    const Shown pinNumber{"2", CPoint(40000, 5000), true};
    const Shown freePadNumber{"7", CPoint(90000, 90000), false};

    CPcbDesign design;
    AddLayers(design);
    CPadStyleValues round;
    round.size = 6000;
    CPadStyle* padStyle = design.AddPadStyle("P", round);
    CSymbol* symbol = design.AddSymbol("TWO");
    symbol->AddPad(padStyle, CPoint(0, 0), m_top);
    symbol->AddPad(padStyle, CPoint(10000, 0), m_top);
    design.AddComponent("RES", "")->SetPcbSymbol("TWO");
    CComponentInstance* part = design.AddComponentInstance("R1", "RES", "", "47k", true, false, false);
    ASSERT_NE(part, nullptr);
    part->SetValueText("47k");
    CSymbolInstance* instance = part->GetSymbolInstance(0);
    ASSERT_TRUE(instance->IsPlaced());
    Place(instance->FindValuePosition(ValueName, true), name);
    Place(part->FindValuePosition(ValueValue, true), value);
    CPadInstance* pad = instance->FindPad(2);
    pad->SetPinNum("2");
    Place(pad->FindValuePosition(ValuePinNumber, true), pinNumber);
    CFreePad* freePad = design.AddPad(padStyle, CPoint(90000, 80000), m_top);
    freePad->SetNumber(7);
    Place(freePad->FindValuePosition(ValuePinNumber, true), freePadNumber);
    // Not fenced: on a documentation layer, hidden, and showing nothing.
    CValuePosition* onSilk = instance->FindValuePosition(ValueValue, true);
    Place(onSilk, value);
    onSilk->SetLayer(m_silk);
    CValuePosition* hidden = pad->FindValuePosition(ValuePinName, true);
    pad->SetPinName("OUT");
    Place(hidden, pinNumber);
    hidden->SetDisplayed(false);
    Place(freePad->FindValuePosition(ValueAttributes, true), freePadNumber);

    CPcbDesign twin;
    AddLayers(twin);
    for (const Shown& shown : {name, value, pinNumber, freePadNumber}) {
        CFreeText text(shown.text, shown.at, m_style);
        text.SetLayer(shown.top ? m_top : m_bottom);
        twin.AddText(text);
    }

    const std::vector<std::string> keepouts = Keepouts(design, GetParam());
    EXPECT_EQ(keepouts.size(), 4u);
    EXPECT_EQ(keepouts, Keepouts(twin, GetParam()));
}

// The AutoRouter fences the values of placed parts only through each part's
// own keepouts: an unplaced part's symbol values are left to the design's walk.
TEST_P(ValueKeepoutTest, PlacedFlagDoesNotDropOrRepeatAValue) {
    CPcbDesign design;
    AddLayers(design);
    CSymbol* symbol = design.AddSymbol("ONE");
    CPadStyleValues round;
    round.size = 6000;
    symbol->AddPad(design.AddPadStyle("P", round), CPoint(0, 0), m_top);
    design.AddComponent("CAP", "")->SetPcbSymbol("ONE");
    for (const char* reference : {"C1", "C2"}) {
        CComponentInstance* part = design.AddComponentInstance(reference, "CAP", "", "", true, false, false);
        ASSERT_NE(part, nullptr);
        Place(part->GetSymbolInstance(0)->FindValuePosition(ValueName, true), {reference, CPoint(0, 0), true});
    }
    design.FindComponentInstance("C2")->SetPlaced(false);
    EXPECT_EQ(Keepouts(design, GetParam()).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(RouterTypes, ValueKeepoutTest,
                         ::testing::Values(RouterTypeSpecctra, RouterTypeQuillpath, RouterTypeAutoRouter));

}  // namespace
