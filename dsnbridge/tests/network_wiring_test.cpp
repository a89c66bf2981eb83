// The placement, network and wiring forms' rules on small designs, read
// back through the form tree: invented names, pin lists, class forms,
// how tracks become wires, and the unroute-ignore marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/design.h"
#include "dsn_test_support.h"
#include "dsnbridge/export_specctra.h"
#include "testing/design_builder.h"

using dsntest::FormNode;
using host::testing::DesignBuilder;

namespace {

// Writes the design and parses the text back into a tree. A parse failure is recorded but doesn't
// stop the caller, which then works on whatever part of the tree was built. Only the arc test
// passes a slot; the other tests leave it at -1 and read just the returned forms.
FormNode Export(CDesign& design, int unrouteIgnoreSlot = -1) {
    CExportSpecctra exporter(false);
    exporter.SetUnrouteIgnoreWorkspace(unrouteIgnoreSlot);
    const std::string text = dsntest::ExportToText(exporter, &design);
    FormNode root;
    std::string error;
    EXPECT_TRUE(dsntest::ParseForms(text, root, error)) << error << "\n" << text;
    return root;
}

// A net that has no form yields the single entry "no net", so a missing net never compares equal
// to a net whose pin list is empty.
std::vector<std::string> Pins(const FormNode& root, const std::string& net) {
    for (const FormNode* form : root.Find("network")->FindAll("net"))
        if (form->tokens.at(0) == net) return form->Find("pins")->tokens;
    return {"no net"};
}

// Names come back in file order, so the tests that compare them also fix the order in which
// components are written.
std::vector<std::string> PlacedNames(const FormNode& root) {
    std::vector<std::string> names;
    for (const FormNode* component : root.Find("placement")->FindAll("component"))
        names.push_back(component->Find("place")->tokens.at(0));
    return names;
}

// The part already holds FREEPAD1, so the first free pad takes number 2 and the second takes 3.
// The via has another prefix but goes on with the same counter and becomes PROTECTEDVIA4.
TEST(DsnPlacementTest, FreePadsAndProtectedViasShareOneNumberingThatSkipsTakenNames) {
    DesignBuilder b = DesignBuilder::Pcb();
    b.RowSymbol("S", 1, 0);
    b.Part("P", "S");
    b.Place("FREEPAD1", "P", CPoint());
    CDesign& design = b.Design();
    design.AddPad(b.m_pPadStyle, CPoint(100000, 0), b.AllLayers());
    design.AddPad(b.m_pPadStyle, CPoint(200000, 0), b.AllLayers());
    // A pad owned by a layer stack is not free. It gets no component and uses up no number, or the
    // via below would end in 5.
    design.AddPad(b.m_pPadStyle, CPoint(300000, 0), b.AllLayers())->SetOwner(design.AddLayerStack());
    CVia via(b.m_pPadStyle, CPoint(400000, 0));
    via.SetLocked(true);
    // The via is a node of the net but has no connection. That is what turns a locked via into a
    // component; a locked via with a connection is not placed.
    design.AddNet("V")->AddNode(&via);
    EXPECT_EQ(PlacedNames(Export(design)),
              (std::vector<std::string>{"FREEPAD1", "FREEPAD2", "FREEPAD3", "PROTECTEDVIA4"}));
}

// A free pad's or protected via's turn is written once, in the pin of its
// image; the one-pin component stands unturned, or the router would turn
// the pad by twice its angle.
TEST(DsnPlacementTest, OnePinComponentsCarryTheirTurnInThePinOnly) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& design = b.Design();
    // Angles are held in thousandths of a degree, so 45000 is read back as "45".
    design.AddPad(b.m_pPadStyle, CPoint(100000, 0), b.AllLayers())->SetRotation(CAngle(45000));
    design.AddPad(b.m_pPadStyle, CPoint(200000, 0), b.AllLayers());
    CVia via(b.m_pPadStyle, CPoint(300000, 0));
    via.SetLocked(true);
    via.SetRotation(CAngle(90000));
    design.AddNet("V")->AddNode(&via);
    const FormNode root = Export(design);
    struct Expected {
        const char* name;
        // Compared with the whole list of the pin's child forms, so an unturned pad must have no
        // rotate form at all, not one that says zero.
        std::vector<std::string> pinKeywords;
        const char* turn;
    };
    const Expected cases[] = {
        {"FREEPAD1", {"rotate"}, "45"},
        {"FREEPAD2", {}, nullptr},
        {"PROTECTEDVIA3", {"rotate"}, "90"},
    };
    for (const Expected& c : cases) {
        // Each case looks up two forms by the same name: the component's place, which must show no
        // turn, and the image's pin, which must carry it.
        const FormNode* place = nullptr;
        for (const FormNode* component : root.Find("placement")->FindAll("component"))
            if (component->tokens.at(0) == c.name) place = component->Find("place");
        // Stops here because the next lines read through the pointer.
        ASSERT_NE(place, nullptr) << c.name;
        // A place form ends with its side and then its rotation, so the last token is the turn and
        // the one before it is the side.
        EXPECT_EQ(place->tokens.back(), "0") << c.name;
        EXPECT_EQ(place->tokens.at(place->tokens.size() - 2), "Front") << c.name;
        const FormNode* pin = nullptr;
        for (const FormNode* image : root.Find("library")->FindAll("image"))
            if (image->tokens.at(0) == c.name) pin = image->Find("pin");
        ASSERT_NE(pin, nullptr) << c.name;
        EXPECT_EQ(pin->ChildKeywords(), c.pinKeywords) << c.name;
        if (c.turn) {
            EXPECT_EQ(pin->Find("rotate")->tokens, std::vector<std::string>{c.turn}) << c.name;
        }
    }
}

// Whatever a user calls a part, its reference stays one bare token that
// keeps the file a balanced tree of forms, and references that the name
// rules would make equal stay apart, so that the router sees every pin.
TEST(DsnPlacementTest, ReferencesStayDistinctBareTokensWhateverTheirNames) {
    struct Case {
        const char* name;
        const char* written;
    };
    // A character that can't stand in a reference becomes "#" and its three-digit octal code: "-"
    // gives #055, a space #040. The dash must go because it parts component from pin in a pin
    // reference. When the result is taken, "#2", "#3" and so on are tried: "R 4" gives R#0404,
    // which is a part's own name, then R#0404#2, which is another's, and so ends as R#0404#3. Own
    // names win even when their part is placed later.
    const Case cases[] = {
        {"R\"1", "R__1"},          // a quote inside a name
        {"\"R2", "__R2"},          // a leading quote would open a quoted token
        {"R-1", "R#0551#2"},       // escapes to the next part's own name
        {"R#0551", "R#0551"},      // a plain name is never changed
        {"R 3", "R#0403"},         // an escape nothing else holds
        {"R(3)", "R#0503#051"},
        {"R 4", "R#0404#3"},       // "#2" appended would be a name too
        {"R#0404", "R#0404"},
        {"R#0404#2", "R#0404#2"},
    };
    // The names must come out the same for both router types.
    for (ESpecctraRouterType type : {RouterTypeSpecctra, RouterTypeAutoRouter}) {
        DesignBuilder b = DesignBuilder::Pcb();
        b.RowSymbol("S", 1, 0);
        b.Part("P", "S");
        CNet* net = b.Design().AddNet("N");
        std::vector<std::string> placed, listed;
        int x = 0;
        for (const Case& c : cases) {
            CComponentInstance* component = b.Place(c.name, "P", CPoint(x += 100000, 0));
            ASSERT_NE(component, nullptr) << c.name;
            // Pin 1 of each part joins the net, so the pin list shows whether placement and
            // network use the same written name for a part.
            net->AddNode(component->GetSymbolInstance(0)->FindPad(1));
            placed.push_back(c.written);
            listed.push_back(std::string(c.written) + "-1");
        }
        CExportSpecctra exporter(false);
        exporter.SetRouterType(type);
        const std::string text = dsntest::ExportToText(exporter, &b.Design());
        FormNode root;
        std::string error;
        ASSERT_TRUE(dsntest::ParseForms(text, root, error)) << error << "\n" << text;
        EXPECT_EQ(PlacedNames(root), placed);
        EXPECT_EQ(Pins(root, "N"), listed);
        // Bare, also when every other name is quoted.
        for (const Case& c : cases) EXPECT_NE(text.find(std::string("(place ") + c.written + " "), std::string::npos);
    }
}

TEST(DsnPlacementTest, UnplacedInstancesAreLeftOutOfPlacementAndPins) {
    DesignBuilder b = DesignBuilder::Pcb();
    b.RowSymbol("S", 2, 25400);
    b.Part("P", "S");
    b.Place("U1", "P", CPoint());
    // U2 stays a node of net N, so the net's pin list has to leave it out as well. Otherwise the
    // net would name a component that the placement doesn't have.
    b.Place("U2", "P", CPoint(100000, 0))->SetPlaced(false);
    b.Net("N", {{"U1", 1}, {"U2", 1}});
    const FormNode root = Export(b.Design());
    EXPECT_EQ(PlacedNames(root), std::vector<std::string>{"U1"});
    EXPECT_EQ(Pins(root, "N"), std::vector<std::string>{"U1-1"});
}

struct JoinedPinsCase {
    const char* name;
    const char* pinNumbers;  // of both pads
    // True puts pad 2 in net A beside pad 1; false puts it alone in net B. Pad 3 is in A either
    // way and is never part of the group.
    bool sameNet;
    // The pins expected in net A; the next field holds those of net B.
    std::vector<std::string> first;
    std::vector<std::string> second;
};

class DsnJoinedPinsTest : public ::testing::TestWithParam<JoinedPinsCase> {};

// Of two pads joined inside the part only the first is listed in a net; a
// pad of the group that stands in another net is still listed there.
TEST_P(DsnJoinedPinsTest, FirstPadOfTheGroupInEachNet) {
    const JoinedPinsCase& c = GetParam();
    DesignBuilder b = DesignBuilder::Pcb();
    b.RowSymbol("S", 3, 25400);
    b.Part("P", "S");
    CSymbolInstance* instance = b.Place("U-1", "P", CPoint())->GetSymbolInstance(0);
    // Two pads with the same list of pin numbers count as joined inside the part. The list must
    // hold numbers: "A,B" on both pads joins nothing.
    instance->FindPad(1)->SetPinNum(c.pinNumbers);
    instance->FindPad(2)->SetPinNum(c.pinNumbers);
    if (c.sameNet) {
        b.Net("A", {{"U-1", 1}, {"U-1", 2}, {"U-1", 3}});
        // B is created even when it stays empty, so that its expected list is an empty one and not
        // the "no net" answer.
        b.Net("B", {});
    } else {
        b.Net("A", {{"U-1", 1}, {"U-1", 3}});
        b.Net("B", {{"U-1", 2}});
    }
    const FormNode root = Export(b.Design());
    EXPECT_EQ(Pins(root, "A"), c.first);
    EXPECT_EQ(Pins(root, "B"), c.second);
}

// In SameNet pad 2 repeats pad 1's group and is dropped, leaving pins 1 and 3. In OtherNet pad 2
// is the first of the group that net B meets, so B lists it. The dash in the reference U-1 is
// written as #055, which keeps it apart from the dash before the pin number.
INSTANTIATE_TEST_SUITE_P(
    Cases, DsnJoinedPinsTest,
    ::testing::Values(
        JoinedPinsCase{"SameNet", "1,2", true, {"U#0551-1", "U#0551-3"}, {}},
        JoinedPinsCase{"OtherNet", "1,2", false, {"U#0551-1", "U#0551-3"}, {"U#0551-2"}},
        JoinedPinsCase{"NoNumbers", "A,B", true, {"U#0551-1", "U#0551-2", "U#0551-3"}, {}}),
    [](const ::testing::TestParamInfo<JoinedPinsCase>& info) { return std::string(info.param.name); });

TEST(DsnNetworkTest, ClassFormsOnlyForClassesWithNetsAndCircuitOnlyWithAVia) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& design = b.Design();
    // The last argument is the via style. Without one the class gets its form but no circuit form.
    CNetClass* plain = design.AddNetClass("Plain", 0, b.m_pTrackStyle, b.m_pTrackStyle, nullptr);
    // This class has a via style but no net, so it must not show up among the two classes counted
    // below.
    design.AddNetClass("Unused", 0, b.m_pTrackStyle, b.m_pTrackStyle, b.m_pPadStyle);
    CNetClass* withVia = design.AddNetClass("Via", 0, nullptr, design.AddTrackStyle("W", 5080), b.m_pPadStyle);
    design.AddNet("A")->SetNetClass(plain);
    design.AddNet("B")->SetNetClass(withVia);
    design.AddNet("C")->SetNetClass(withVia);
    const FormNode root = Export(design);
    const std::vector<const FormNode*> classes = root.Find("network")->FindAll("class");
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(classes[0]->tokens, (std::vector<std::string>{"Plain", "A"}));
    EXPECT_EQ(classes[0]->Find("circuit"), nullptr);
    EXPECT_EQ(classes[1]->tokens, (std::vector<std::string>{"Via", "B", "C"}));
    // Lengths are written in mils at 254 units each, so the 5080 of style W gives 20. The class's
    // first track style is null; the width comes from the second.
    EXPECT_EQ(classes[1]->Find("rule")->Find("width")->tokens, std::vector<std::string>{"20.000000"});
    EXPECT_EQ(classes[1]->Find("circuit")->Find("use_via")->tokens, std::vector<std::string>{"Round60"});
}

TEST(DsnNetworkTest, ExtraClearanceAddsToEveryListedClearance) {
    DesignBuilder b = DesignBuilder::Pcb();
    CDesign& design = b.Design();
    // 2540 units are 10 mil, and the guard spacing of 254 below adds 1, which makes the 11
    // expected for wire to wire.
    design.GetDesignSpacings()->SetSpacing(CSpacings::SpacingTrack, CSpacings::SpacingTrack, 2540);
    design.AddNet("Plain");
    design.AddNet("Guarded")->SetGuardSpacing(254);
    const FormNode root = Export(design);
    const std::vector<const FormNode*> nets = root.Find("network")->FindAll("net");
    // A net without extra clearance writes no rule form of its own.
    EXPECT_EQ(nets[0]->Find("rule"), nullptr);
    const FormNode* rule = nets[1]->Find("rule");
    ASSERT_NE(rule, nullptr);
    const std::vector<const FormNode*> clearances = rule->FindAll("clearance");
    // The net's rule lists seven clearances. Their number is checked here, but only the first
    // one's value and type are.
    ASSERT_EQ(clearances.size(), 7u);
    EXPECT_EQ(clearances[0]->tokens[0], "11.000000");
    EXPECT_EQ(clearances[0]->Find("type")->tokens[0], "wire_wire");
}

struct SegmentSpec {
    bool fixed;
    bool arc;
    // Picks the 20 mil style for this segment; otherwise it takes the track's default style of 10
    // mil.
    bool wide;
};

struct TrackCase {
    const char* name;
    std::vector<SegmentSpec> segments;
    std::vector<std::string> wires;  // per wire: its width and "fix" when fixed
};

class DsnTrackTest : public ::testing::TestWithParam<TrackCase> {};

// Lays a straight row of segments between two pins, gives each the flags of its spec and compares
// the wires with the case's list, in file order.
TEST_P(DsnTrackTest, TrackBecomesTheWiresOfItsFixStatus) {
    DesignBuilder b = DesignBuilder::Pcb();
    b.RowSymbol("S", 2, 254000);
    b.Part("P", "S");
    b.Place("U1", "P", CPoint());
    CNet* net = b.Net("N", {{"U1", 1}, {"U1", 2}});
    CTrackStyle* wide = b.Design().AddTrackStyle("Wide", 5080);
    CTrack track;
    track.SetDefaultStyle(b.m_pTrackStyle);
    track.SetLayer(b.Layer("Top"));
    track.Start(CPoint());
    int x = 0;
    for (const SegmentSpec& s : GetParam().segments) {
        x += 25400;
        // A sweep of 90000 is a quarter circle, zero a straight line. A null style leaves the
        // segment with the track's default.
        CTrackSegment* segment = track.InsertSegmentAfterEnd(CPoint(x, 0), CAngle(s.arc ? 90000 : 0), true,
                                                             s.wide ? wide : nullptr);
        segment->SetFixed(s.fixed);
    }
    // The track is handed to the connection only once all its segments are in place and marked.
    net->FindConnection(b.NodeOf({"U1", 1}), b.NodeOf({"U1", 2}))->SetTrack(track);
    const FormNode root = Export(b.Design());
    std::vector<std::string> wires;
    // A path starts with its layer and then its width, so token 1 is the width. The mere presence
    // of a type form is read as fixed.
    for (const FormNode* wire : root.Find("wiring")->FindAll("wire"))
        wires.push_back(wire->Find("path")->tokens.at(1) + (wire->Find("type") ? " fix" : ""));
    EXPECT_EQ(wires, GetParam().wires);
}

// A new wire starts where the fix status or the width changes, so free, fixed, free gives three
// wires. In WithArc no segment is fixed, yet the arc makes the track's one wire fixed. In
// ArcAfterTheFirstChange the two fixed segments, one straight and one an arc, give two wires and
// not one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DsnTrackTest,
    ::testing::Values(
        TrackCase{"Free", {{false, false, false}, {false, false, false}}, {"10.000000"}},
        TrackCase{"Fixed", {{true, false, false}, {true, false, false}}, {"10.000000 fix"}},
        TrackCase{"SecondOfThreeFixed",
                  {{false, false, false}, {true, false, false}, {false, false, false}},
                  {"10.000000", "10.000000 fix", "10.000000"}},
        TrackCase{"WithArc", {{false, false, false}, {false, true, false}}, {"10.000000 fix"}},
        TrackCase{"ArcAfterTheFirstChange",
                  {{false, false, false}, {true, false, false}, {true, true, false}},
                  {"10.000000", "10.000000 fix", "10.000000 fix"}},
        TrackCase{"TwoWidths", {{false, false, false}, {false, false, true}}, {"10.000000", "20.000000"}}),
    [](const ::testing::TestParamInfo<TrackCase>& info) { return std::string(info.param.name); });

// A track or a net's copper that stands on no layer has no place among the
// file's layers: it is left out, and the rest of the wiring is written.
TEST(DsnWiringTest, TracksAndCopperWithoutALayerAreLeftOut) {
    DesignBuilder b = DesignBuilder::Pcb();
    b.RowSymbol("S", 4, 25400);
    b.Part("P", "S");
    b.Place("U1", "P", CPoint());
    CNet* net = b.Net("N", {{"U1", 1}, {"U1", 2}, {"U1", 3}});
    b.Route(net, {"U1", 1}, {"U1", 2}, b.Layer("Top"));
    // The same net has one track on Top and one on no layer, so the test shows that only the track
    // is skipped and not its net.
    b.Route(net, {"U1", 2}, {"U1", 3}, nullptr);
    // The copper belongs to the net but is never given a layer. Were it written, the count at the
    // end would be above one.
    CFreeCopper copper;
    CShape line;
    line.Start(CPoint(0, 50800));
    line.InsertSegmentAfterEnd(CPoint(25400, 50800));
    copper.SetShape(line);
    copper.SetNet(net);
    b.Design().AddCopper(copper);
    const FormNode root = Export(b.Design());
    EXPECT_EQ(root.Find("wiring")->FindAll("wire").size(), 1u);
}

// A chain U1-1 .. U1-4 whose middle connection has an arc, and a separate
// pair U1-5, U1-6: the arc's connection, its ends, the connections at its
// ends with their far nodes, and the net are marked; nothing else.
TEST(DsnWiringTest, TrackWithArcMarksItsNeighbourhoodForTheUnrouteToLeave) {
    DesignBuilder b = DesignBuilder::Pcb();
    b.RowSymbol("S", 6, 25400);
    b.Part("P", "S");
    b.Place("U1", "P", CPoint());
    CNet* chain = b.Net("CHAIN", {{"U1", 1}, {"U1", 2}, {"U1", 3}, {"U1", 4}});
    CNet* other = b.Net("OTHER", {{"U1", 5}, {"U1", 6}});
    CConnection* middle = b.Route(chain, {"U1", 2}, {"U1", 3}, b.Layer("Top"));
    // The arc is made on a copy of the routed track, which is then set back on the connection.
    CTrack arc = *middle->GetTrack();
    arc.GetSegment(0).SetSweep(CAngle(90000));
    middle->SetTrack(arc);
    // The outer connections are never routed. They are marked only because they touch an end of
    // the arc's connection.
    CConnection* first = chain->FindConnection(b.NodeOf({"U1", 1}), b.NodeOf({"U1", 2}));
    CConnection* last = chain->FindConnection(b.NodeOf({"U1", 3}), b.NodeOf({"U1", 4}));
    CConnection* apart = other->FindConnection(b.NodeOf({"U1", 5}), b.NodeOf({"U1", 6}));

    int slot = CWorkspace::Allocate(nullptr, 0);
    // The returned tree is not needed: the marks are left on the design's own objects, in the
    // given slot.
    Export(b.Design(), slot);
    // Connections, nets and nodes share the CWorkspace base, so one loop can check them all.
    for (CWorkspace* item : std::vector<CWorkspace*>{middle, first, last, chain, b.NodeOf({"U1", 1}),
                                                      b.NodeOf({"U1", 2}), b.NodeOf({"U1", 3}), b.NodeOf({"U1", 4})})
        EXPECT_TRUE(item->HasValue(slot));
    for (CWorkspace* item : std::vector<CWorkspace*>{other, apart, b.NodeOf({"U1", 5}), b.NodeOf({"U1", 6})})
        EXPECT_FALSE(item->HasValue(slot));
    // Freed only after the checks, which still read the slot's values.
    CWorkspace::Free(slot);
}

TEST(DsnWiringTest, LockedViaIsARoutedViaAndProtectedOnlyWithoutConnection) {
    DesignBuilder b = DesignBuilder::Pcb();
    b.RowSymbol("S", 1, 0);
    b.Part("P", "S");
    b.Place("U1", "P", CPoint());
    CNet* net = b.Net("N", {{"U1", 1}});
    CVia tied(b.m_pPadStyle, CPoint(100000, 0));
    tied.SetLocked(true);
    // The connection to U1 makes this via part of the routing, so it appears in the wiring only.
    net->AddConnection(b.NodeOf({"U1", 1}), net->AddNode(&tied));
    CVia alone(b.m_pPadStyle, CPoint(200000, 0));
    alone.SetLocked(true);
    // Without a connection the locked via is written twice: as a via of the wiring and as a
    // component of the placement. No free pad comes before it, so its number is 1.
    net->AddNode(&alone);
    const FormNode root = Export(b.Design());
    const std::vector<const FormNode*> vias = root.Find("wiring")->FindAll("via");
    ASSERT_EQ(vias.size(), 2u);
    for (const FormNode* via : vias) EXPECT_EQ(via->Find("type")->tokens, std::vector<std::string>{"route"});
    EXPECT_EQ(PlacedNames(root), (std::vector<std::string>{"U1", "PROTECTEDVIA1"}));
}

}  // namespace
