// The structure form's rules, each shown on the smallest board that has it,
// read back through the form tree rather than compared as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/design.h"
#include "dsn_test_support.h"
#include "dsnbridge/export_specctra.h"
#include "runtime/script.h"
#include "fixture_board.h"
#include "names.h"
#include "runtime/journal.h"

using dsntest::FormNode;

namespace {

// Builds very small designs, exports them as DSN text and checks which forms come out, in what
// order and with which values. A test adds boards, areas, nets or vias to the fixture's two-layer
// design, or to one of its own, then exports and parses the text into a FormNode tree. Run does
// both steps and leaves the raw text in m_text, for failure messages and for checks on quoting
// that the tree would hide. A tree reflects only the design as it stood at that export, so changes
// must come before Run. The export may also add or rename styles in the design, and some tests
// examine that afterwards.
class DsnStructureTest : public ::testing::Test {
protected:
    DsnStructureTest() {
        // Top and Bottom are added first and in this order. Tests rely on it: a layer they add
        // themselves is found at index 2 or later among the layer forms, and a keepout on both
        // layers comes out for Top before Bottom.
        m_top = m_design.AddLayer("Top", nullptr, UsageElectrical, SideTop);
        m_bottom = m_design.AddLayer("Bottom", nullptr, UsageElectrical, SideBottom);
        m_line = m_design.AddLineStyle("Line", 254);
    }

    // Runs the export and reads the file back; fails the test when the text is not one tree.
    FormNode Run(ESpecctraRouterType type = RouterTypeSpecctra, const char* path = "/tmp/board.dsn") {
        // Passing false keeps the router dialog out of the run, so no scripted answer is needed.
        // The default constructor, used by the cancel test near the end, brings the dialog up.
        CExportSpecctra exporter(false);
        exporter.SetRouterType(type);
        m_text = dsntest::ExportToText(exporter, &m_design, path);
        FormNode root;
        std::string error;
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void. After a parse failure the caller therefore still gets whatever root
        // holds.
        EXPECT_TRUE(dsntest::ParseForms(m_text, root, error)) << error << "\n" << m_text;
        return root;
    }
    // A copy, so that it may be taken straight from Run().
    FormNode Structure(const FormNode& root) {
        const FormNode* structure = root.Find("structure");
        EXPECT_NE(structure, nullptr) << m_text;
        // Find points into root, which may be a temporary that dies at the end of the caller's
        // statement. Returning the node by value lets callers bind it to a const reference, which
        // keeps the copy alive for their whole scope, along with the pointers they take from it.
        return structure ? *structure : FormNode();
    }

    // The outline's width is not stored on the board itself but comes from an unnamed line style
    // made for it, so each board can have its own width.
    CBoard* AddBoard(const CShape& outline, int width) {
        CBoard* board = m_design.AddBoard();
        board->SetShape(outline);
        board->SetStyle(m_design.AddLineStyle("", width));
        return board;
    }
    // The area is drawn with the 254-unit line, so its extents reach 127 units beyond the given
    // outline on each side. The rectangle tests below count on that half width.
    CArea* AddArea(const CShape& outline, CLayer* layer, int kind, int keepOut, CNet* net = nullptr) {
        CArea* area = m_design.AddArea();
        area->SetShape(outline);
        area->SetLayer(layer);
        area->SetKind(kind);
        area->SetKeepOut(keepOut);
        area->SetNet(net);
        area->SetStyle(m_line);
        return area;
    }

    CPcbDesign m_design;
    CLayer* m_top;
    CLayer* m_bottom;
    CLineStyle* m_line;
    std::string m_text;
};

// The grid forms are "grid via", "grid wire" and "grid place": one keyword and a kind.
std::string GridValue(const FormNode& structure, const char* kind) {
    // The size check comes first so that a grid form of another shape is passed over instead of
    // being indexed out of range. The first form of the wanted kind wins.
    for (const FormNode* grid : structure.FindAll("grid"))
        if (grid->tokens.size() == 2 && grid->tokens[0] == kind) return grid->tokens[1];
    // A word instead of an empty string, so that a failed comparison says plainly that the form
    // was not there.
    return "missing";
}

// Looks for a part of the message only, so the rest of the wording may change. Entries pile up
// between runs, so a caller that wants the answer for one run has to clear the journal first.
bool JournalMentions(const char* text) {
    for (const host::JournalEntry& entry : host::Journal::Entries())
        if (entry.text.find(text) != std::string::npos) return true;
    return false;
}

std::vector<std::string> Keywords(const std::vector<const FormNode*>& forms) {
    std::vector<std::string> names;
    for (const FormNode* form : forms) names.push_back(form->keyword);
    return names;
}

// Uses the shared fixture board instead of m_design, since it needs a board on which all these
// forms occur at once.
TEST_F(DsnStructureTest, StructureFormsComeInTheirOrder) {
    CPcbDesign design;
    dsntest::BuildFixtureBoard(design);
    CExportSpecctra exporter(false);
    std::string text = dsntest::ExportToText(exporter, &design);
    FormNode root;
    std::string error;
    ASSERT_TRUE(dsntest::ParseForms(text, root, error)) << error;
    EXPECT_EQ(root.keyword, "Pcb");
    EXPECT_EQ(root.ChildKeywords(), (std::vector<std::string>{"parser", "resolution", "structure", "placement",
                                                              "library", "network", "wiring"}));
    std::vector<std::string> order;
    // Runs of the same keyword are folded into one entry, so the test fixes the order of the
    // groups and not how many forms each has. Two layer forms in a row give one "layer", while
    // "keepout" stays listed twice because "via_keepout" stands between the two groups.
    for (const std::string& keyword : Structure(root).ChildKeywords())
        if (order.empty() || order.back() != keyword) order.push_back(keyword);
    EXPECT_EQ(order, (std::vector<std::string>{"layer", "boundary", "plane", "keepout", "via_keepout", "keepout", "via",
                                               "rule", "grid"}));
}

// One combination of keepout bits and the keyword it must produce; a null form means that no
// keepout may be written at all.
struct KeepoutCase {
    int bits;
    const char* form;
};

TEST_F(DsnStructureTest, AreaKeepoutFormFollowsItsBits) {
    const KeepoutCase cases[] = {{KeepOutWires | KeepOutVias, "keepout"},
                                 {KeepOutWires, "wire_keepout"},
                                 {KeepOutVias, "via_keepout"},
                                 {0, nullptr}};
    for (const KeepoutCase& c : cases) {
        // A new design for each case, so that areas from an earlier case cannot add to the count.
        CPcbDesign fresh;
        CLayer* layer = fresh.AddLayer("Top", nullptr, UsageElectrical, SideTop);
        CArea* area = fresh.AddArea();
        area->SetShape(dsntest::Rectangle(0, 0, 1000, 1000));
        area->SetLayer(layer);
        area->SetKeepOut(c.bits);
        // A template with the same bits never becomes a keepout.
        CArea* pour = fresh.AddArea();
        pour->SetShape(dsntest::Rectangle(0, 0, 500, 500));
        pour->SetLayer(layer);
        pour->SetKind(AreaTemplate);
        pour->SetKeepOut(c.bits);
        CExportSpecctra exporter(false);
        FormNode root;
        std::string error;
        ASSERT_TRUE(dsntest::ParseForms(dsntest::ExportToText(exporter, &fresh), root, error)) << error;
        const FormNode& structure = *root.Find("structure");
        int keepouts = 0;
        // Counts all three keywords together. The plain area accounts for exactly one, so a
        // template wrongly written as a keepout would raise the sum to 2, and an area written
        // under the wrong keyword still counts here but fails the lookup below.
        for (const char* keyword : {"keepout", "wire_keepout", "via_keepout"})
            keepouts += static_cast<int>(structure.FindAll(keyword).size());
        EXPECT_EQ(keepouts, c.form ? 1 : 0) << c.bits;
        if (c.form) {
            EXPECT_NE(structure.Find(c.form), nullptr) << c.bits;
        }
    }
}

TEST_F(DsnStructureTest, LargerCoveringBoardIsTheMainBoardAndTheOtherAKeepout) {
    // The smaller board is added first, so the test would fail if the main board were simply the
    // first one in the design.
    AddBoard(dsntest::Rectangle(100000, 100000, 200000, 200000), 254);
    AddBoard(dsntest::Rectangle(0, 0, 500000, 500000), 5080);
    const FormNode& structure = Structure(Run());
    // The first boundary form holds the overall rectangle; the second holds the main board's
    // outline as a path. Its tokens are the layer word, the width and then the coordinates, so
    // index 4 is the x of the second corner: 500000 / 254 = 1968.503937 thou.
    const FormNode* signal = structure.FindAll("boundary")[1]->Find("path");
    ASSERT_NE(signal, nullptr);
    EXPECT_EQ(signal->tokens[0], "signal");
    EXPECT_EQ(signal->tokens[1], "20.000000");  // the covering board's width, in thou
    EXPECT_EQ(signal->tokens[4], "1968.503937");
    // The inner board becomes one keepout on each of the two layers. In the poly the coordinates
    // again start at index 2: 100000 / 254 = 393.700787, the left edge of the smaller board.
    std::vector<const FormNode*> keepouts = structure.FindAll("keepout");
    ASSERT_EQ(keepouts.size(), 2u);
    EXPECT_EQ(keepouts[0]->Find("poly")->tokens[0], "Top");
    EXPECT_EQ(keepouts[1]->Find("poly")->tokens[0], "Bottom");
    EXPECT_EQ(keepouts[0]->Find("poly")->tokens[2], "393.700787");
}

TEST_F(DsnStructureTest, QuillpathTakesBoardsBesideTheMainBoardAsBoundaries) {
    AddBoard(dsntest::Rectangle(0, 0, 500000, 500000), 254);
    AddBoard(dsntest::Rectangle(600000, 0, 700000, 100000), 254);  // beside
    AddBoard(dsntest::Rectangle(100000, 100000, 200000, 200000), 254);  // inside
    const FormNode& quill = Structure(Run(RouterTypeQuillpath));
    // The overall rectangle, the main board and the board beside it make three. For Specctra the
    // board beside is a keepout instead, which leaves two boundaries and gives two boards times
    // two layers, four keepouts.
    EXPECT_EQ(quill.FindAll("boundary").size(), 3u);
    EXPECT_EQ(quill.FindAll("keepout").size(), 2u);  // the board inside, on both layers
    const FormNode& plain = Structure(Run(RouterTypeSpecctra));
    EXPECT_EQ(plain.FindAll("boundary").size(), 2u);
    EXPECT_EQ(plain.FindAll("keepout").size(), 4u);
}

TEST_F(DsnStructureTest, WithoutBoardTheRectangleIsTheGrownExtentsWithinTheOuterBox) {
    AddArea(dsntest::Rectangle(0, 0, 100000, 50000), m_top, AreaPlain, KeepOutWires);
    // The box is set tight to the left and right but wide above and below, so one run shows both a
    // cut side and an uncut one.
    m_design.SetOuterBox(CBox(-5000, -100000, 100000, 100000));
    m_design.SetUnits(UnitsMillimetre);
    const FormNode& structure = Structure(Run());
    const FormNode* rect = structure.Find("boundary")->Find("rect");
    ASSERT_NE(rect, nullptr);
    // Extents (the outline and half its line) grown by 100254 / 10 + 6350 / 2,
    // snapped to the 6350 grid (12700),
    // then cut to the outer box.
    EXPECT_EQ(rect->tokens, (std::vector<std::string>{"pcb", "-0.500000", "-1.282700", "10.000000", "6.282700"}));
}

// The outer box is the design's working area, so a new design with no
// board gets its grown extents, not an empty rectangle, for both router
// types that write the rectangle.
TEST_F(DsnStructureTest, WithoutBoardANewDesignGetsItsGrownExtents) {
    // The same size of area as above but far from the origin and with no outer box set, so nothing
    // is cut: 1000000 - 127 - 12700 = 987173 units, which is 98.717300 mm.
    AddArea(dsntest::Rectangle(1000000, 1000000, 1100000, 1050000), m_top, AreaPlain, KeepOutWires);
    m_design.SetUnits(UnitsMillimetre);
    for (ESpecctraRouterType type : {RouterTypeSpecctra, RouterTypeQuillpath}) {
        const FormNode& structure = Structure(Run(type));
        const FormNode* rect = structure.Find("boundary")->Find("rect");
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->tokens,
                  (std::vector<std::string>{"pcb", "98.717300", "98.717300", "111.282700", "106.282700"}));
    }
}

TEST_F(DsnStructureTest, PowerPlaneLayerListsTheNetsOfItsTemplates) {
    CLayer* plane = m_design.AddLayer("Plane", nullptr, UsageElectrical, SideInner);
    plane->SetPowerPlane(true);
    CNet* a = m_design.AddNet("A");
    CNet* b = m_design.AddNet("B B");
    AddArea(dsntest::Rectangle(0, 0, 1000, 1000), plane, AreaTemplate, 0, a);
    AddArea(dsntest::Rectangle(2000, 0, 3000, 1000), plane, AreaTemplate, 0, b);
    // A second template for the first net: the layer's use_net must still list that net once,
    // while the plane forms below count this template separately.
    AddArea(dsntest::Rectangle(4000, 0, 5000, 1000), plane, AreaTemplate, 0, a);
    CLayer* empty = m_design.AddLayer("Empty Plane", nullptr, UsageElectrical, SideInner);
    empty->SetPowerPlane(true);
    const FormNode& structure = Structure(Run());
    std::vector<const FormNode*> layers = structure.FindAll("layer");
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_EQ(layers[2]->tokens[0], "Plane");
    EXPECT_EQ(layers[2]->Find("type")->tokens[0], "power");
    EXPECT_EQ(layers[2]->Find("use_net")->tokens, (std::vector<std::string>{"A", "B B"}));
    // The power plane flag alone is not enough. This layer has the flag but no template with a
    // net, so it is written as a signal layer.
    EXPECT_EQ(layers[3]->Find("type")->tokens[0], "signal");
    // Each of the three templates becomes a split plane; none is written a second time.
    std::vector<const FormNode*> planes = structure.FindAll("plane");
    ASSERT_EQ(planes.size(), 3u);
    EXPECT_EQ(planes[1]->tokens[0], "B B");
}

TEST_F(DsnStructureTest, PlaneNetNameIsQuotedLikeAnyNetName) {
    CLayer* plane = m_design.AddLayer("Power", nullptr, UsageElectrical, SideInner);
    plane->SetNet(m_design.AddNet("+5V (main)"));
    Run();
    // Searches the raw text, because the parsed tree gives the name without its quotes and could
    // not show whether they were written.
    EXPECT_NE(m_text.find("(use_net \"+5V (main)\")"), std::string::npos) << m_text;
}

// The export changes the design here: it adds named pad styles and moves the vias over to them.
// The two vias of size 5000 share ViaStyle1, the one of size 7000 gets ViaStyle2, and there must
// be no third style.
TEST_F(DsnStructureTest, UnnamedViaStylesGetOneNamedStyleForEqualValues) {
    CPadStyle* unnamed = m_design.AddPadStyle("", CPadStyle(PadRound, 5000, 0, 2500).GetValues());
    CPadStyle* other = m_design.AddPadStyle("", CPadStyle(PadRound, 7000, 0, 2500).GetValues());
    CNet* net = m_design.AddNet("N");
    for (int x : {0, 10000}) {
        CVia via(unnamed, CPoint(x, 0));
        net->AddNode(&via);
    }
    CVia third(other, CPoint(20000, 0));
    net->AddNode(&third);
    const FormNode& structure = Structure(Run());
    ASSERT_NE(m_design.FindPadStyle("ViaStyle1"), nullptr);
    ASSERT_NE(m_design.FindPadStyle("ViaStyle2"), nullptr);
    EXPECT_EQ(m_design.FindPadStyle("ViaStyle3"), nullptr);
    POSITION pos = nullptr;
    std::vector<std::string> styles;
    // The cast to CVia holds only because this net was given nothing but vias. A test that adds
    // other items to the net would have to check the item's type first.
    for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos))
        styles.push_back(static_cast<CVia*>(node->GetItem())->GetStyle()->GetName().str());
    EXPECT_EQ(styles, (std::vector<std::string>{"ViaStyle1", "ViaStyle1", "ViaStyle2"}));
    EXPECT_EQ(structure.Find("via")->tokens, (std::vector<std::string>{"ViaStyle1", "ViaStyle2"}));
}

// An existing named style with equal values is preferred to a new one, so no ViaStyle1 may appear
// in the design and the via form lists Via50 alone.
TEST_F(DsnStructureTest, UnnamedViaStyleTakesAMatchingNamedStyle) {
    CPadStyle* unnamed = m_design.AddPadStyle("", CPadStyle(PadRound, 5000, 0, 2500).GetValues());
    m_design.AddPadStyle("Via50", CPadStyle(PadRound, 5000, 0, 2500).GetValues());
    CVia via(unnamed, CPoint(0, 0));
    m_design.AddNet("N")->AddNode(&via);
    const FormNode& structure = Structure(Run(RouterTypeQuillpath));
    EXPECT_EQ(m_design.FindPadStyle("ViaStyle1"), nullptr);
    EXPECT_EQ(structure.Find("via")->tokens, (std::vector<std::string>{"Via50"}));
}

TEST_F(DsnStructureTest, UnnamedClassViaStylesAreNamedAndLayerSpansNamed) {
    CLayer* inner = m_design.AddLayer("Inner", nullptr, UsageElectrical, SideInner);
    m_design.AddThroughHoleSpan();
    m_design.AddLayerSpan("", m_top, inner);
    m_design.AddLayerSpan("", inner, m_bottom);
    // Occupies the first generated name, so the class via style has to move on to number 2. No via
    // or class uses this style, and it is not expected in the via form.
    m_design.AddPadStyle("IsUnNamed1", CPadStyle(PadRound, 1, 0, 0).GetValues());
    CPadStyle* classVia = m_design.AddPadStyle("", CPadStyle(PadRound, 6000, 0, 3000).GetValues());
    m_design.AddNetClass("C", 0, nullptr, nullptr, classVia);
    const FormNode& structure = Structure(Run());
    // Unlike the unnamed styles of placed vias, the class's own style is renamed in place, so the
    // pointer taken before the run shows the new name.
    EXPECT_EQ(classVia->GetName(), "IsUnNamed2");
    // The plain name stands for the through-hole span. The two unnamed spans, Top to Inner and
    // Inner to Bottom, each add an entry made of the style's name and a numbered span name.
    EXPECT_EQ(structure.Find("via")->tokens,
              (std::vector<std::string>{"IsUnNamed2", "IsUnNamed2VLMSpan1", "IsUnNamed2VLMSpan2"}));
}

TEST_F(DsnStructureTest, WithoutViasTheDefaultViaStyleStandsAlone) {
    // The style is set as the default but no via uses it. It must still be listed, so that the via
    // form is not left out when a style is available.
    CPadStyle* named = m_design.AddPadStyle("V1", CPadStyle(PadRound, 5000, 0, 2500).GetValues());
    m_design.GetDefaults()->SetViaStyle(named);
    EXPECT_EQ(Structure(Run()).Find("via")->tokens, (std::vector<std::string>{"V1"}));
}

TEST_F(DsnStructureTest, WithoutAnyPadStyleThereIsNoViaForm) {
    EXPECT_EQ(Structure(Run()).Find("via"), nullptr);
}

TEST_F(DsnStructureTest, AddedViaStylesAreReportedForSpecctraOnly) {
    for (ESpecctraRouterType type : {RouterTypeSpecctra, RouterTypeQuillpath}) {
        CPcbDesign design;
        CPadStyle* unnamed = design.AddPadStyle("", CPadStyle(PadRound, 5000, 0, 2500).GetValues());
        CVia via(unnamed, CPoint(0, 0));
        design.AddNet("N")->AddNode(&via);
        // Cleared for each router type; otherwise the message from the Specctra pass would still
        // be there when Quillpath is checked.
        host::Journal::Clear();
        {
            // The run's report is shown when the exporter goes.
            CExportSpecctra exporter(false);
            exporter.SetRouterType(type);
            dsntest::ExportToText(exporter, &design);
        }
        // Comparing the two truth values covers both directions: the message must be there for
        // Specctra and must be absent for Quillpath.
        EXPECT_EQ(JournalMentions("Via styles were added"), type == RouterTypeSpecctra) << type;
    }
}

// One choice of user units and router type with the unit word it must give. A null grid means that
// only the resolution form is checked.
struct UnitsCase {
    int units;
    ESpecctraRouterType type;
    const char* word;
    const char* grid;  // a 254-unit wire grid
};

TEST_F(DsnStructureTest, ResolutionAndLengthsFollowTheUserUnits) {
    const UnitsCase cases[] = {
        {UnitsThou, RouterTypeSpecctra, "mil", "1.000000"},
        {UnitsMillimetre, RouterTypeSpecctra, "mm", "0.025400"},
        {UnitsInch, RouterTypeQuillpath, "inch", "0.001000"},
        // The file has no word for these: it says inches, so the lengths are inches too.
        {UnitsCentimetre, RouterTypeSpecctra, "inch", "0.001000"},
        {7, RouterTypeQuillpath, "inch", "0.001000"},
        {UnitsMil, RouterTypeSpecctra, "mil", nullptr},
        {UnitsThou, RouterTypeAutoRouter, "mm", "0.025400"},
    };
    // Set once for all cases, as only the units change between runs. The same 254 units read as 1
    // mil, 0.0254 mm or 0.001 inch, so a unit word that does not match its lengths shows up at
    // once. The last case shows that the AutoRouter gets millimetres even when the user works in
    // thou.
    m_design.GetRoutingParameters()->SetValue(CRoutingParameters::TrackGrid, 254);
    for (const UnitsCase& c : cases) {
        m_design.SetUnits(c.units);
        FormNode root = Run(c.type);
        EXPECT_EQ(root.Find("resolution")->tokens, (std::vector<std::string>{c.word, "10000"})) << c.units;
        if (c.grid) {
            EXPECT_EQ(GridValue(Structure(root), "wire"), c.grid) << c.units;
        }
    }
}

TEST_F(DsnStructureTest, ViaGridIsTheMultipleOfTheWireGrid) {
    m_design.SetUnits(UnitsThou);
    m_design.GetRoutingParameters()->SetValue(CRoutingParameters::TrackGrid, 1270);
    // This parameter is a factor, not a length: the wire grid is 1270 / 254 = 5 thou, and three
    // times that gives a via grid of 15 thou.
    m_design.GetRoutingParameters()->SetValue(CRoutingParameters::ViaGrid, 3);
    const FormNode& structure = Structure(Run());
    EXPECT_EQ(GridValue(structure, "via"), "15.000000");
    EXPECT_EQ(GridValue(structure, "wire"), "5.000000");
}

TEST_F(DsnStructureTest, SameNetViaClearanceIsOneDesignUnit) {
    m_design.SetUnits(UnitsMillimetre);
    // Held by name because rule and last point into it; both would dangle if the structure were a
    // temporary in the next statement.
    const FormNode structure = Structure(Run());
    const FormNode& rule = *structure.Find("rule");
    const FormNode* last = rule.FindAll("clearance").back();
    // One design unit is 0.0001 mm, the smallest length that is not zero. The test also fixes the
    // position of this clearance as the last of the 15 in the rule.
    EXPECT_EQ(last->tokens[0], "0.000100");
    EXPECT_EQ(last->Find("type")->tokens[0], "smd_via_same_net");
    EXPECT_EQ(rule.FindAll("clearance").size(), 15u);
}

struct PcbNameCase {
    const char* design;
    const char* path;
    const char* token;
};

// Characters that would break a bare token are written as # and three octal digits: a space is
// 040, the round brackets are 050 and 051. So "Board(1)" becomes Board, #050, 1, #051. With no
// design name, the last part of the file path is used.
TEST_F(DsnStructureTest, PcbNameIsOneBareTokenFromTheDesignOrTheFile) {
    const PcbNameCase cases[] = {
        {"My Board", "/tmp/x.dsn", "My#040Board"},
        {"Board(1)", "/tmp/x.dsn", "Board#0501#051"},
        {"", "/tmp/out/routed.dsn", "routed.dsn"},
    };
    for (bool quoteAll : {false, true}) {
        for (const PcbNameCase& c : cases) {
            m_design.SetDesignName(c.design);
            Run(quoteAll ? RouterTypeAutoRouter : RouterTypeSpecctra, c.path);
            // Compares the whole first line of the raw text, so quotes around the name would fail
            // the test. The AutoRouter pass matters here, because that type turns on quoting for
            // all names and the Pcb name must stay bare even then.
            EXPECT_EQ(m_text.substr(0, m_text.find('\n')), std::string("(Pcb ") + c.token) << c.design;
        }
    }
}

// The flag belongs to the library and outlives the exporter. The second run must therefore switch
// it off again, or names written later would still follow the AutoRouter's rule.
TEST_F(DsnStructureTest, EachRunSetsTheQuoteAllFlagForTheLibrary) {
    Run(RouterTypeAutoRouter);
    EXPECT_TRUE(dsnbridge::GetQuoteAllNames());
    Run(RouterTypeQuillpath);
    EXPECT_FALSE(dsnbridge::GetQuoteAllNames());
}

TEST_F(DsnStructureTest, NamesReadBackFromEveryRouterVariant) {
    m_design.SetDesignName("NETWORK");
    CLayer* odd = m_design.AddLayer("Inner (1)", nullptr, UsageElectrical, SideInner);
    odd->SetNet(m_design.AddNet("NET-A"));
    m_design.AddLayer("placement", nullptr, UsageElectrical, SideInner);
    AddBoard(dsntest::RoundedRectangle(0, 0, 300000, 200000, 40000), 254);
    for (ESpecctraRouterType type : {RouterTypeSpecctra, RouterTypeQuillpath, RouterTypeAutoRouter}) {
        FormNode root = Run(type);
        // A design name that is also a DSN keyword does not come back unchanged: it gains a
        // trailing space. The layer called "placement" likewise reads back with " $$" added, while
        // "Inner (1)" and the net name return as they were.
        EXPECT_EQ(dsnbridge::UnscrambleName(root.tokens[0].c_str()), "NETWORK ") << type;
        const FormNode structure = Structure(root);
        std::vector<std::string> layers;
        for (const FormNode* layer : structure.FindAll("layer")) layers.push_back(layer->tokens[0]);
        EXPECT_EQ(layers, (std::vector<std::string>{"Top", "Bottom", "Inner (1)", "placement $$"})) << type;
        EXPECT_EQ(structure.FindAll("layer")[2]->Find("use_net")->tokens[0], "NET-A") << type;
    }
}

TEST_F(DsnStructureTest, ExportWithTheRouterDialogStopsWithinItsUndoLevel) {
    AddBoard(dsntest::Rectangle(0, 0, 1000, 1000), 254);
    // The user cancels the router dialog.
    host::Script::AnswerDialog(8600, host::DialogAnswer{host::DialogStep{{}, IDCANCEL}});
    CExportSpecctra exporter;
    ConduixResult result = ConduixNone;
    std::string text = dsntest::ExportToText(exporter, &m_design, "/tmp/board.dsn", &result);
    EXPECT_EQ(result, ConduixAborted);
    EXPECT_TRUE(text.empty());
    // A depth of zero shows that the undo level opened for the export was closed again on the
    // cancelled path too. Left open, it would swallow the user's later edits.
    EXPECT_EQ(m_design.GetUndoDepth(), 0);
    EXPECT_TRUE(exporter.GetSpecctraParameters().IsEmpty());
}

TEST_F(DsnStructureTest, WithoutTheRouterDialogTheParametersStayEmpty) {
    CExportSpecctra exporter(false);
    ConduixResult result = ConduixNone;
    dsntest::ExportToText(exporter, &m_design, "/tmp/board.dsn", &result);
    EXPECT_EQ(result, ConduixCompleted);
    EXPECT_TRUE(exporter.GetSpecctraParameters().IsEmpty());
}

// Both router types see the same two coppers. Quillpath writes one poly and one path, two keepouts
// in all; with the path split into the rectangle's four edges, the AutoRouter comes to 1 + 4 = 5.
TEST_F(DsnStructureTest, AutoRouterFencesUnconnectedCopperEdgeByEdge) {
    CFreeCopper* copper = m_design.AddCopper();
    copper->SetShape(dsntest::Rectangle(0, 0, 1000, 1000));
    copper->SetLayer(m_top);
    copper->SetFilled(true);
    CFreeCopper* connected = m_design.AddCopper();
    connected->SetShape(dsntest::Rectangle(0, 0, 1000, 1000));
    connected->SetLayer(m_top);
    connected->SetNet(m_design.AddNet("N"));
    EXPECT_EQ(Structure(Run(RouterTypeAutoRouter)).FindAll("keepout").size(), 5u);
    const FormNode structure = Structure(Run(RouterTypeQuillpath));
    std::vector<const FormNode*> others = structure.FindAll("keepout");
    ASSERT_EQ(others.size(), 2u);
    // For a vector, data() is the address of its first element, so this reads the keyword of the
    // first child in each keepout. It relies on both keepouts having at least one child.
    EXPECT_EQ(Keywords({others[0]->children.data(), others[1]->children.data()}),
              (std::vector<std::string>{"poly", "path"}));
}

}  // namespace
