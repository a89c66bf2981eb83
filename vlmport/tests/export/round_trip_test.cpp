// Export, import into a new design, export again: the files agree, and the
// imported design holds what the file carries of the original.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "conduix/result.h"
#include "design/design.h"
#include "export_test_support.h"
#include "import/import_vlm.h"
#include "testing/host_fixture.h"

namespace vlmport::testing {
namespace {

using host::testing::DesignBuilder;
using host::testing::Pin;

// Reads a transfer file into a new design of the given kind.
std::unique_ptr<CDesign> ImportFrom(const CString& path, bool pcb, int* result = nullptr) {
    std::unique_ptr<CDesign> design;
    if (pcb)
        design = std::make_unique<CPcbDesign>();
    else
        design = std::make_unique<CScmDesign>();
    CImportVLM worker;
    worker.m_Result = ConduixNone;
    worker.SetDesign(design.get());
    worker.SetPath(path);
    worker.DoModal();
    if (result) *result = worker.m_Result;
    return design;
}


// What the transfer file carries of a design, in a form that does not
// depend on generated names or on the order of styles.
std::string Carried(const CDesign& design) {
    std::ostringstream out;
    std::vector<std::string> lines;
    POSITION pos = nullptr;
    for (const CComponentInstance* instance = design.FirstComponentInstance(pos); instance;
         instance = design.NextComponentInstance(pos)) {
        POSITION symbolPos = nullptr;
        for (const CSymbolInstance* s = instance->FirstSymbolInstance(symbolPos); s;
             s = instance->NextSymbolInstance(symbolPos)) {
            std::ostringstream line;
            line << "instance " << s->GetName().GetString() << " at " << s->GetPosition().x << ","
                 << s->GetPosition().y << " mirror " << s->IsMirrored() << " pads";
            POSITION padPos = nullptr;
            for (const CPadInstance* pad = s->FirstPad(padPos); pad; pad = s->NextPad(padPos))
                line << " " << pad->GetPosition().x << "," << pad->GetPosition().y << "/"
                     << pad->GetStyle()->GetSize();
            lines.push_back(line.str());
        }
    }
    for (const CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos)) {
        std::ostringstream line;
        line << "net " << net->GetName().GetString() << " guard " << net->GetGuardSpacing();
        std::vector<std::string> nodes;
        POSITION nodePos = nullptr;
        for (const CNode* node = net->FirstNode(nodePos); node; node = net->NextNode(nodePos)) {
            const CNodeItem* item = node->GetItem();
            if (const auto* pad = dynamic_cast<const CPadInstance*>(item))
                nodes.push_back(std::string(pad->GetSymbolInstance()->GetName()) + "." +
                                std::to_string(pad->GetTerminalNumber()));
            else if (dynamic_cast<const CVia*>(item))
                nodes.push_back("via@" + std::to_string(item->GetPosition().x) + "," +
                                std::to_string(item->GetPosition().y));
        }
        std::sort(nodes.begin(), nodes.end());
        for (const std::string& node : nodes) line << " " << node;
        lines.push_back(line.str());
    }
    for (const CFreeText* text = design.FirstText(pos); text; text = design.NextText(pos))
        lines.push_back("text " + std::string(text->GetText()) + " at " + std::to_string(text->GetPosition().x) +
                        "," + std::to_string(text->GetPosition().y));
    lines.push_back("boards " + std::to_string(design.CountBoard()) + " pads " + std::to_string(design.CountPads()));
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines) out << line << "\n";
    return out.str();
}

// The file's layer lines without the layer names, which the reader does
// not take (it names layers itself).
std::string WithoutLayerNames(const std::string& text) {
    std::string result;
    bool inLayers = false;
    for (const std::string& line : Lines(text)) {
        if (line.rfind("__layers", 0) == 0) inLayers = true;
        else if (line.empty()) inLayers = false;
        else if (inLayers) {
            // The number and the bias letter (no plane layers here).
            result += line.substr(0, line.find(' ', line.find(' ') + 1)) + "\n";
            continue;
        }
        result += line + "\n";
    }
    return result;
}

class RoundTripTest : public host::testing::HostTest {
protected:
    // Exports, imports and exports again; gives the imported design.
    std::unique_ptr<CDesign> RoundTrip(CDesign& design, std::string& first, std::string& second) {
        const CString firstPath = m_temp.File("first.qtx");
        const CString secondPath = m_temp.File("second.qtx");
        EXPECT_EQ(ExportTo(design, firstPath), ConduixCompleted);
        int result = ConduixNone;
        std::unique_ptr<CDesign> imported = ImportFrom(firstPath, design.IsPcb(), &result);
        EXPECT_EQ(result, ConduixCompleted);
        imported->SetPathName(design.GetPathName());
        EXPECT_EQ(ExportTo(*imported, secondPath), ConduixCompleted);
        first = PlainText(firstPath);
        second = PlainText(secondPath);
        return imported;
    }
};

TEST_F(RoundTripTest, PcbWithArcsViasAndClassesReadsBackToTheSameFile) {
    DesignBuilder b = SmallPcb();
    std::string first, second;
    std::unique_ptr<CDesign> imported = RoundTrip(b.Design(), first, second);
    EXPECT_EQ(WithoutLayerNames(first), WithoutLayerNames(second));
    EXPECT_NE(first.find("\n2 U Inner1\n"), std::string::npos);
    EXPECT_EQ(Carried(*imported), Carried(b.Design()));
    // The class travels with its widths and via style.
    const CNetClass* netClass = imported->FindNet("clk")->GetNetClass();
    ASSERT_NE(netClass, nullptr);
    EXPECT_EQ(netClass->GetNominalWidth(), 5080);
    EXPECT_EQ(netClass->GetMinimumWidth(), 2540);
    ASSERT_NE(netClass->GetViaStyle(), nullptr);
    EXPECT_EQ(netClass->GetViaStyle()->GetSize(), 7620);
    // A net without a class comes back with one of the default widths.
    ASSERT_NE(imported->FindNet("gnd")->GetNetClass(), nullptr);
    EXPECT_EQ(imported->FindNet("gnd")->GetNetClass()->GetNominalWidth(), 2540);
}

// An inner layer that is a plane of a net stays that plane: the reader
// takes "P" with its net as the plane bias, so the writer writes "P" again.
TEST_F(RoundTripTest, PlaneLayerStaysAPlaneOfItsNet) {
    DesignBuilder b = SmallPcb();
    CLayer* plane = b.Layer("Inner1");
    ASSERT_NE(plane, nullptr);
    plane->SetBias(BiasPlane);
    plane->SetNet(b.Design().AddNet("GND"));
    std::string first, second;
    std::unique_ptr<CDesign> imported = RoundTrip(b.Design(), first, second);
    EXPECT_NE(first.find("\n2 P GND "), std::string::npos) << first;
    EXPECT_NE(second.find("\n2 P GND "), std::string::npos) << second;
    const CLayer* read = nullptr;
    POSITION pos = nullptr;
    for (const CLayer* layer = imported->FirstLayer(pos); layer; layer = imported->NextLayer(pos))
        if (layer->GetNet()) read = layer;
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetBias(), BiasPlane);
    EXPECT_TRUE(read->GetPowerPlane());
    EXPECT_EQ(read->GetNet()->GetName(), "GND");
}

TEST_F(RoundTripTest, SchematicWithGatesReadsBackToTheSameFile) {
    DesignBuilder b = SmallSchematic();
    std::string first, second;
    std::unique_ptr<CDesign> imported = RoundTrip(b.Design(), first, second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(Carried(*imported), Carried(b.Design()));
}

// Private footprints come back as parts of their own, so the first file and
// the second differ in names; from then on the files stay the same, and the
// placed geometry is kept.
TEST_F(RoundTripTest, SpecialInstancesSettleAfterOneRoundTrip) {
    DesignBuilder b = SmallPcb();
    CDesign& d = b.Design();
    b.Place("U3", "IC", CPoint(381000, 127000), CAngle(90000), true);
    CPadStyle* big = d.AddPadStyle("Big", PadSquare, 30480, 0, 0, 0, 8890, 0, true, 0, 0, 0, false);
    d.FindComponentInstance("U2")->GetSymbolInstance(0)->FindPad(3)->SetStyle(big);

    std::string first, second;
    std::unique_ptr<CDesign> imported = RoundTrip(d, first, second);
    std::string third;
    {
        const CString thirdPath = m_temp.File("third.qtx");
        std::unique_ptr<CDesign> again = ImportFrom(m_temp.File("second.qtx"), true);
        again->SetPathName(d.GetPathName());
        ASSERT_EQ(ExportTo(*again, thirdPath), ConduixCompleted);
        third = PlainText(thirdPath);
    }
    EXPECT_EQ(second, third);

    // The instances keep their places, sides and pad sizes.
    auto instancesOf = [](const std::string& carried) {
        std::string kept;
        std::istringstream in(carried);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("instance U", 0) == 0) kept += line + "\n";
        return kept;
    };
    EXPECT_EQ(instancesOf(Carried(*imported)), instancesOf(Carried(d)));
    EXPECT_EQ(imported->FindComponentInstance("U3")->GetSymbolInstance(0)->GetRotation().ThouDegrees(), 0);
}

// A footprint whose pad numbers leave a gap (1, 2, 5): the pins of its
// instances still reach the pads they were on.
TEST_F(RoundTripTest, PinsOfAFootprintWithNumberGapsKeepTheirPads) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& d = b.Design();
    b.RowSymbol("GAP3", 3, 25400)->FindPad(3)->SetNumber(5);
    b.Part("GAPPART", "GAP3");
    b.Place("U1", "GAPPART", CPoint(254000, 254000));
    b.Place("U2", "GAPPART", CPoint(508000, 254000));
    b.Net("n", {Pin{"U1", 5}, Pin{"U2", 1}});
    b.Net("m", {Pin{"U1", 2}, Pin{"U2", 5}});
    AddBoardAndArea(d, Rectangle(CPoint(0, 0), CPoint(762000, 508000)));

    std::string first, second;
    std::unique_ptr<CDesign> imported = RoundTrip(d, first, second);
    EXPECT_NE(first.find("\n__con U1 3\n"), std::string::npos);
    auto pinPlaces = [](const CDesign& design, const char* netName) {
        std::vector<std::pair<std::int32_t, std::int32_t>> places;
        const CNet* net = design.FindNet(netName);
        if (!net) return places;
        POSITION pos = nullptr;
        for (const CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos))
            places.emplace_back(node->GetPosition().x, node->GetPosition().y);
        std::sort(places.begin(), places.end());
        return places;
    };
    for (const char* net : {"n", "m"}) {
        SCOPED_TRACE(net);
        EXPECT_EQ(pinPlaces(*imported, net).size(), 2u);
        EXPECT_EQ(pinPlaces(*imported, net), pinPlaces(d, net));
    }
}

// The format writes a free pad both as a free pad and as a reference to its
// one-pad part, and the reader builds both: the pad comes back twice, and
// every further round trip adds one more instance.
TEST_F(RoundTripTest, FreePadComesBackAsPadAndAsInstance) {
    DesignBuilder b = SmallPcb();
    CDesign& d = b.Design();
    CPadStyle* mount = d.AddPadStyle("", PadRound, 30480, 0, 0, 0, 25400, 0, true, 0, 0, 0, false);
    d.AddPad(mount, CPoint(100000, 400000), b.AllLayers());
    std::string first, second;
    std::unique_ptr<CDesign> imported = RoundTrip(d, first, second);
    EXPECT_EQ(imported->CountPads(), 1);
    const CComponentInstance* instance = imported->FindComponentInstance("FREEPAD1");
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetSymbolInstance(0)->GetPosition(), CPoint(100000, 400000));
    EXPECT_EQ(instance->GetSymbolInstance(0)->FindPad(1)->GetStyle()->GetSize(), 30480);
    EXPECT_EQ(imported->CountComponentInstances(), d.CountComponentInstances() + 1);
}

}  // namespace
}  // namespace vlmport::testing
