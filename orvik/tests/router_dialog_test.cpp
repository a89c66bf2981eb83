// The router dialog and the costs dialog: which controls a choice enables,
// what each way out stores, and how the export follows the dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/design.h"
#include "design/net.h"
#include "design/style.h"
#include "dsn_test_support.h"
#include "export_router.h"
#include "router_dialogs.h"
#include "router_settings.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "testing/design_builder.h"
#include "testing/dialog_values.h"
#include "testing/host_fixture.h"
#include "two_parts.h"
#include "utility/ui.h"

namespace {

using host::ControlValue;
using host::DialogStep;
using host::testing::DesignBuilder;
using orvik::CRouterDialog;

using host::testing::Check;
using host::testing::Select;
using host::testing::Text;

// The tests here queue their answers with Script::AnswerDialog before DoModal is called, so a
// dialog runs through without anyone at the screen. A DialogStep sets its control values in order
// and then presses its button. What is checked afterwards is the state of the controls, the
// parameters stored in the design, or the text and tracks an export leaves behind.
class OrvikDialogTest : public host::testing::HostTest {};

// One row of the control test. The values are applied in order and the dialog is then cancelled;
// the three lists name control ids to look at afterwards. An id that is in none of the lists is
// simply not checked, so a new control needs adding to the rows that affect it.
struct ControlCase {
    const char* name;
    std::vector<ControlValue> values;
    std::vector<int> enabled;
    std::vector<int> disabled;
    // Check boxes that must read 0 at the end, even when the step itself had checked them.
    std::vector<int> cleared;
};

class OrvikDialogControlTest : public OrvikDialogTest, public ::testing::WithParamInterface<ControlCase> {};

// The dialog object outlives DoModal, so its controls can still be asked for their state after the
// cancel.
TEST_P(OrvikDialogControlTest, ChoicesEnableTheirControls) {
    const ControlCase& c = GetParam();
    CPcbDesign design;
    host::Script::AnswerDialog(CRouterDialog::IDD, {DialogStep{c.values, IDCANCEL}});
    CRouterDialog dialog(&design);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    for (int id : c.enabled) EXPECT_TRUE(dialog.GetDlgItem(id)->IsWindowEnabled()) << id;
    for (int id : c.disabled) EXPECT_FALSE(dialog.GetDlgItem(id)->IsWindowEnabled()) << id;
    for (int id : c.cleared) EXPECT_EQ(dialog.IsDlgButtonChecked(id), 0u) << id;
    // These four stay hidden whatever the case chose, which is why they are checked here and not
    // listed in each row.
    for (int id : {1055, 1056, 1057, 1058}) EXPECT_FALSE(dialog.GetDlgItem(id)->IsWindowVisible()) << id;
    // Cancelled: nothing stored.
    EXPECT_EQ(design.GetRoutingParameters()->GetCount(), 0);
}

// Order within a row matters. RoutingOff first checks 1015 and then clears 1005: the second click
// must both disable 1015 and take its check away, while 1016 becomes the usable one.
// KeepTracksKeepsArcsAnyway leaves 1005 alone, so there 1015 stays enabled and 1016 is the one
// disabled.
INSTANTIATE_TEST_SUITE_P(
    Rules, OrvikDialogControlTest,
    ::testing::Values(
        ControlCase{"Defaults", {}, {1002, 1006, 1007, 1015, 1016, 1012, 1020}, {1011, 1013, 1008, 1021, 1023, 1009}, {}},
        ControlCase{"RoutingOff", {Check(1015, 1), Check(1005, 0)}, {1016}, {1002, 1006, 1007, 1015}, {1015}},
        ControlCase{"ZeroRoutingPasses", {Check(1007, 1)}, {1007}, {1002, 1006, 1015}, {1015}},
        ControlCase{"KeepTracksKeepsArcsAnyway", {Check(1015, 1)}, {1015}, {1016}, {}},
        ControlCase{"CleaningOn", {Check(1012, 1)}, {1011, 1013, 1008}, {}, {}},
        ControlCase{"FanoutOnWithZero", {Check(1020, 1), Check(1009, 1)}, {1009}, {1021, 1023}, {}}),
    [](const ::testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

// One row of the store test: the steps played into the dialog and the parameter ids with the
// values they must read afterwards. Absent ids read their defaults, so a pair that equals the
// default, such as 601 with 20, also holds when nothing was written; rows with other values, such
// as 601 with 35, prove the write.
struct StoreCase {
    const char* name;
    std::vector<DialogStep> steps;
    std::vector<std::pair<int, long>> stored;
};

class OrvikDialogStoreTest : public OrvikDialogTest, public ::testing::WithParamInterface<StoreCase> {};

// The result of DoModal is left unchecked because the rows do not all end in the same way:
// SaveAndClose leaves by button 1027 instead of IDOK.
TEST_P(OrvikDialogStoreTest, OkStoresTheSettings) {
    const StoreCase& c = GetParam();
    CPcbDesign design;
    host::Script::AnswerDialog(CRouterDialog::IDD, c.steps);
    CRouterDialog dialog(&design);
    dialog.DoModal();
    orvik::RouterSettings settings(&design);
    for (const auto& [id, value] : c.stored) EXPECT_EQ(settings.Get(id), value) << id;
}

// Zero passes can mean two things. In NoPassesSwitchTheStepOff the text 0 in 1011 turns the whole
// step off, so 602 reads 0 although 1012 was checked, and 603 reads 0 instead of its default 4. In
// ClickedOnWithZeroGetsItsFallback the 0 in 1002 is still there when 1005 is switched off and on
// again, and that click brings back 20.
INSTANTIATE_TEST_SUITE_P(
    Stores, OrvikDialogStoreTest,
    ::testing::Values(
        StoreCase{"Defaults", {DialogStep{{}, IDOK}}, {{600, 1}, {601, 20}, {602, 0}, {605, 4}, {618, 1}, {620, 0}}},
        StoreCase{"ZeroRoutingPassesStoreZero", {DialogStep{{Check(1007, 1)}, IDOK}}, {{600, 1}, {601, 0}}},
        StoreCase{"NoPassesSwitchTheStepOff",
                  {DialogStep{{Check(1012, 1), Text(1011, "0")}, IDOK}},
                  {{602, 0}, {603, 0}}},
        StoreCase{"ClickedOnWithZeroGetsItsFallback",
                  {DialogStep{{Text(1002, "0"), Check(1005, 0), Check(1005, 1)}, IDOK}},
                  {{600, 1}, {601, 20}}},
        StoreCase{"PassesAndAngle",
                  {DialogStep{{Text(1002, "35"), Check(1020, 1), Text(1021, "3"), Select(1069, 1), Check(1017, 1)},
                              IDOK}},
                  {{601, 35}, {604, 1}, {605, 3}, {620, 1}, {607, 1}}},
        StoreCase{"KeepTracksClearedWithRoutingOff",
                  {DialogStep{{Check(1015, 1), Check(1005, 0)}, IDOK}},
                  {{600, 0}, {617, 0}}},
        StoreCase{"SaveAndClose", {DialogStep{{Text(1002, "33")}, 1027}}, {{601, 33}}}),
    [](const ::testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

// The values set first all differ from their defaults (20, 0 and -1), so a reset can be told from
// a setting that was left alone. The defaults button does not close the dialog; the second step is
// needed to press OK and store.
TEST_F(OrvikDialogTest, DefaultsLeaveTheSlotIdAndTheReportSwitch) {
    CPcbDesign design;
    orvik::RouterSettings settings(&design);
    settings.Set(orvik::kRoutingPasses, 7);
    settings.Set(orvik::kRouteAngle, 1);
    settings.Set(orvik::kUnrouteIgnoreSlot, 5);
    // The switch is on by default, so only an off value can show that the defaults button left it
    // alone.
    orvik::SetWantReport(false);
    host::Script::AnswerDialog(CRouterDialog::IDD, {DialogStep{{}, CRouterDialog::IDC_DEFAULTS}, DialogStep{{}, IDOK}});
    const std::size_t helpDepth = CHelpContext::Stack().size();
    {
        // The inner block ends the dialog's life before the help stack is measured again. The help
        // context is still current after DoModal has returned, so it is the destruction that must
        // take it off.
        CRouterDialog dialog(&design);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // The router's help stands while the dialog lives.
        EXPECT_EQ(CHelpContext::Current(), 2321u);
    }
    EXPECT_EQ(CHelpContext::Stack().size(), helpDepth);
    EXPECT_EQ(settings.Get(orvik::kRoutingPasses), 20);
    EXPECT_EQ(settings.Get(orvik::kRouteAngle), 0);
    EXPECT_EQ(settings.Get(orvik::kUnrouteIgnoreSlot), 5);
    EXPECT_FALSE(orvik::GetWantReport());
}

// The router dialog is opened, its costs button pressed, and then it is cancelled. The four values
// must be stored all the same, which shows that the costs dialog writes them on its own OK and
// does not wait for the outer dialog.
TEST_F(OrvikDialogTest, CostsDialogStoresItsFourValues) {
    CPcbDesign design;
    host::Script::AnswerDialog(orvik::CCostsDialog::IDD,
                               {DialogStep{{Text(1005, "3"), Text(1004, "150"), Text(1046, "75"), Text(1003, "9")}, IDOK}});
    host::Script::AnswerDialog(CRouterDialog::IDD, {DialogStep{{}, CRouterDialog::IDC_COSTS}, DialogStep{{}, IDCANCEL}});
    CRouterDialog dialog(&design);
    dialog.DoModal();
    orvik::RouterSettings settings(&design);
    EXPECT_EQ(settings.GetStartPass(), 3);
    EXPECT_EQ(settings.GetStartRipupCost(), 150);
    EXPECT_EQ(settings.GetViaCost(), 75);
    EXPECT_EQ(settings.GetPlaneViaCost(), 9);

    // A value that is no number keeps the dialog open and stores nothing.
    CPcbDesign other;
    // The only scripted button is OK, yet DoModal gives IDCANCEL: that is how a refused OK shows
    // once the script has no more steps.
    host::Script::AnswerDialog(orvik::CCostsDialog::IDD, {DialogStep{{Text(1046, "lots")}, IDOK}});
    orvik::CCostsDialog costs(&other);
    EXPECT_EQ(costs.DoModal(), IDCANCEL);
    EXPECT_EQ(other.GetRoutingParameters()->GetCount(), 0);
}

// A surface-mount part on the bottom of a board without a bottom copper layer.
TEST_F(OrvikDialogTest, SurfaceMountPartOnAMissingSideKeepsTheDialogOpen) {
    DesignBuilder b = DesignBuilder::Pcb();
    b.RowSymbol("SMD", 2, 25400, b.Design().FindLayer(3, SideTop, UsageCopper, nullptr));
    b.Part("P", "SMD");
    b.Place("U1", "P", CPoint(), CAngle(), true);
    // The layer goes only after the part has been placed. The check that follows makes sure no
    // electrical layer is left on that side, since otherwise the dialog would have nothing to
    // object to.
    b.Design().DeleteLayer(b.Layer("Bottom"));
    ASSERT_EQ(b.Design().FindLayer(3, SideBottom, UsageElectrical, nullptr), nullptr);
    host::Script::AnswerDialog(CRouterDialog::IDD, {DialogStep{{Text(1002, "44")}, IDOK}});
    CRouterDialog dialog(&b.Design());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    const auto errors = host::Journal::OfKind(host::JournalKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].number, 22593);
    // The 44 typed before OK was not stored, so the passes still read their default.
    EXPECT_EQ(orvik::RouterSettings(&b.Design()).GetRoutingPasses(), 20);
}

// The export follows the dialog: cancel and save-and-close write nothing,
// OK unroutes the nets (the route set's only) and writes the file.
class OrvikOptionsStepTest : public OrvikDialogTest {
protected:
    // Two nets in net classes of their own, each routed with one track on the top layer. A test
    // can then pick one net by its class and tell from the track counts which of the two was
    // unrouted.
    static DesignBuilder Board() {
        DesignBuilder b = orviktest::TwoParts();
        CNetClass* power = b.Design().AddNetClass("Power", 0, b.m_pTrackStyle, nullptr, nullptr);
        CNetClass* fast = b.Design().AddNetClass("Fast", 0, b.m_pTrackStyle, nullptr, nullptr);
        CNet* vcc = b.Net("VCC", {{"U1", 1}, {"U2", 1}});
        vcc->SetNetClass(power);
        CNet* clk = b.Net("CLK", {{"U1", 2}, {"U2", 2}});
        clk->SetNetClass(fast);
        b.Route(vcc, {"U1", 1}, {"U2", 1}, b.Layer("Top"));
        b.Route(clk, {"U1", 2}, {"U2", 2}, b.Layer("Top"));
        return b;
    }
    // The name must be that of a net in the design, because the lookup's result is used directly.
    static int Tracks(CDesign& design, const char* net) { return design.FindNet(net)->CountTracks(); }
};

// Both buttons abort the export and leave the track in place. They differ only in the settings:
// after cancel the passes read the default 20, after save-and-close the typed 33.
TEST_F(OrvikOptionsStepTest, CancelAndSaveAndCloseWriteNothing) {
    for (int button : {IDCANCEL, static_cast<int>(CRouterDialog::IDC_SAVE_AND_CLOSE)}) {
        SCOPED_TRACE(button);
        DesignBuilder b = Board();
        host::Script::AnswerDialog(CRouterDialog::IDD, {DialogStep{{Text(1002, "33")}, button}});
        orvik::CExportRouter exporter;
        ConduixResult result = ConduixNone;
        const std::string text = dsntest::ExportToText(exporter, &b.Design(), "/tmp/x.dsn", &result);
        EXPECT_EQ(result, ConduixAborted);
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(Tracks(b.Design(), "VCC"), 1);
        EXPECT_EQ(orvik::RouterSettings(&b.Design()).GetRoutingPasses(), button == IDCANCEL ? 20 : 33);
    }
}

TEST_F(OrvikOptionsStepTest, OkUnroutesTheRouteSetAndFixesTheOtherNets) {
    DesignBuilder b = Board();
    // The net-class dialog marks "Fast" as a class not to route.
    host::Script::AnswerDialog(30010, {DialogStep{{Text(1001, "Fast")}, IDOK}});
    // The first step opens the net-class dialog answered above, and the second confirms the router
    // dialog, which is still open.
    host::Script::AnswerDialog(CRouterDialog::IDD,
                               {DialogStep{{}, CRouterDialog::IDC_NET_CLASSES}, DialogStep{{}, IDOK}});
    orvik::CExportRouter exporter;
    ConduixResult result = ConduixNone;
    const std::string text = dsntest::ExportToText(exporter, &b.Design(), "/tmp/x.dsn", &result);
    ASSERT_EQ(result, ConduixCompleted);
    EXPECT_EQ(Tracks(b.Design(), "VCC"), 0);
    EXPECT_EQ(Tracks(b.Design(), "CLK"), 1);
    // The exported text is parsed instead of searched, so that the type entry can be tied to its
    // net: CLK must have one and every other net must not.
    dsntest::FormNode root;
    std::string error;
    ASSERT_TRUE(dsntest::ParseForms(text, root, error)) << error;
    for (const dsntest::FormNode* net : root.Find("network")->FindAll("net"))
        EXPECT_EQ(net->Find("type") != nullptr, net->tokens.at(0) == "CLK") << net->tokens.at(0);
}

// With arc connections kept, a fixed arc survives the unrouting and is
// protected from the read-back's unrouting; straight tracks go.
TEST_F(OrvikOptionsStepTest, FixedArcsSurviveAndAreProtected) {
    DesignBuilder b = Board();
    POSITION pos = nullptr;
    CConnection* connection = b.Design().FindNet("VCC")->FirstConnection(pos);
    ASSERT_NE(connection, nullptr);
    // The routed track, its straight segment made a fixed quarter arc.
    CTrack arc = *connection->GetTrack();
    // The copy is emptied from its first segment on and given a single 90 degree arc. It is a
    // copy, so the connection sees the change only through SetTrack below.
    arc.RemoveSegmentsFrom(0);
    arc.InsertSegmentAfterEnd(CPoint(0, 500000), CAngle(90.0))->SetFixed(true);
    connection->SetTrack(arc);
    orvik::CExportRouter exporter;
    ConduixResult result = ConduixNone;
    dsntest::ExportToText(exporter, &b.Design(), "/tmp/x.dsn", &result);
    ASSERT_EQ(result, ConduixCompleted);
    EXPECT_EQ(Tracks(b.Design(), "VCC"), 1);
    EXPECT_EQ(Tracks(b.Design(), "CLK"), 0);
    // The slot id reads -1 until an export stores one. The value found under that id on the
    // connection is the mark that protects it later.
    const int slot = orvik::RouterSettings(&b.Design()).GetUnrouteIgnoreSlot();
    ASSERT_NE(slot, -1);
    pos = nullptr;
    EXPECT_TRUE(b.Design().FindNet("VCC")->FirstConnection(pos)->HasValue(slot));
}

// The same board as above with one setting changed: both tracks stay, yet the export still
// completes.
TEST_F(OrvikOptionsStepTest, KeepingTracksLeavesThemAll) {
    DesignBuilder b = Board();
    orvik::RouterSettings(&b.Design()).Set(orvik::kKeepExistingTracks, 1);
    orvik::CExportRouter exporter;
    ConduixResult result = ConduixNone;
    dsntest::ExportToText(exporter, &b.Design(), "/tmp/x.dsn", &result);
    EXPECT_EQ(result, ConduixCompleted);
    EXPECT_EQ(Tracks(b.Design(), "VCC"), 1);
    EXPECT_EQ(Tracks(b.Design(), "CLK"), 1);
}

}  // namespace
