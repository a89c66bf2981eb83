// The router dialog and ChangeRouterSettings: what the dialog shows, what it
// stores, and when it refuses to close.
#include <gtest/gtest.h>

#include <string>

#include "design/design.h"
#include "export/router_dialog.h"
#include "export/router_settings.h"
#include "export_test_support.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "testing/host_fixture.h"

// Declared by hand with C linkage. The signature must match the definition exactly, because a C
// name carries no parameter types for the linker to compare.
extern "C" void ChangeRouterSettings(CDesign* design);

namespace vlmport::testing {
namespace {

using host::ControlValue;
using host::DialogStep;
using host::testing::DesignBuilder;

// Scripted control values travel as text whatever the control: a check box becomes "1" or "0", and
// a list selection becomes its index in decimal.
ControlValue Text(int id, const char* value) { return ControlValue{ControlValue::Kind::Text, id, value}; }
ControlValue Check(int id, bool on) { return ControlValue{ControlValue::Kind::Check, id, on ? "1" : "0"}; }
ControlValue Select(int id, int index) { return ControlValue{ControlValue::Kind::Select, id, std::to_string(index)}; }

// The design works in thou and has one board and one area, which OK demands before it closes the
// dialog. A test that needs other counts builds its own design.
class RouterDialogTest : public host::testing::HostTest {
protected:
    RouterDialogTest() : m_builder(DesignBuilder::Pcb()) {
        Design().SetUnits(UnitsThou);
        AddBoardAndArea(Design(), Rectangle(CPoint(0, 0), CPoint(254000, 254000)));
    }
    CDesign& Design() { return m_builder.Design(); }
    // Refers to the design's live parameters, not a copy, so a check made after DoModal sees what
    // the dialog stored.
    CRoutingParameters& Settings() { return *Design().GetRoutingParameters(); }
    // Shows the dialog once and hands back the text of a control afterwards.
    static CString Shown(CRouterDialog& dialog, int id) {
        // The control is read after DoModal has returned, so this relies on the dialog keeping its
        // texts once closed.
        CString text;
        dialog.GetDlgItemText(id, text);
        return text;
    }

    DesignBuilder m_builder;
};

TEST_F(RouterDialogTest, OkStoresEveryValueAndTheNextShowingReadsThemBack) {
    // One step fills the controls and then presses OK. The four lengths are typed as 15, 14, 12
    // and 13 to equal the setting numbers they belong to, so two swapped fields would show up as a
    // wrong value below.
    host::Script::AnswerDialog(CRouterDialog::IDD,
                               {DialogStep{{Text(1010, "12.5"), Text(1007, "3"), Text(1015, "7"), Text(1004, "50"),
                                            Text(1005, "9"), Check(1019, false), Check(1012, true), Check(1018, true),
                                            Check(1026, true), Check(1025, true), Check(1021, true),
                                            Text(1000, "15"), Text(1001, "14"), Text(1003, "12"), Text(1002, "13"),
                                            Select(1027, 0)},
                                           IDOK}});
    CRouterDialog dialog;
    // The second argument is the slot in which the net class button marks nets. A value of -1
    // selects the settings-only mode instead.
    dialog.SetDesign(&Design(), 5);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.ClosedWithSave());

    const CRoutingParameters& s = Settings();
    EXPECT_EQ(s.GetTrackGrid(), CDesign::DsuFromUserUnits(12.5, UnitsThou));
    // The via grid is stored as the multiple of the track grid, not as a length.
    EXPECT_EQ(s.GetViaGrid(), 3);
    // The level is stored in hundreds, so 7 becomes 700.
    EXPECT_EQ(s.GetEffort(), 700);
    EXPECT_EQ(s.GetRoutingPasses(), 50);
    EXPECT_EQ(s.GetSmoothingPasses(), 9);
    EXPECT_EQ(s.GetAddVias(), 0);
    EXPECT_EQ(s.GetFinalSmooth(), 1);
    EXPECT_EQ(s.GetOptimalExit(), 1);
    EXPECT_EQ(s.GetMitre(), 1);
    EXPECT_EQ(s.GetFixResults(), 1);
    EXPECT_EQ(ReadRouterSetting(s, 10), 1);
    // Setting 11 holds the index of the list entry: 0 shows as Preview below, and the default 2
    // shows as Multi.
    EXPECT_EQ(ReadRouterSetting(s, 11), 0);
    EXPECT_EQ(ReadRouterSetting(s, 15), CDesign::DsuFromUserUnits(15, UnitsThou));
    EXPECT_EQ(ReadRouterSetting(s, 14), CDesign::DsuFromUserUnits(14, UnitsThou));
    EXPECT_EQ(ReadRouterSetting(s, 13), CDesign::DsuFromUserUnits(13, UnitsThou));
    EXPECT_EQ(ReadRouterSetting(s, 12), CDesign::DsuFromUserUnits(12, UnitsThou));
    EXPECT_EQ(s.GetCount(), 16);

    // No script is queued for this second showing; the test relies on DoModal then ending with
    // IDOK.
    CRouterDialog again;
    again.SetDesign(&Design(), 5);
    ASSERT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(Shown(again, 1010), "12.5");
    // Control 1011 is derived, not stored: 12.5 times the multiple 3 gives 37.5.
    EXPECT_EQ(Shown(again, 1011), "37.5");
    EXPECT_EQ(Shown(again, 1015), "7");
    EXPECT_EQ(Shown(again, 1003), "12");
    EXPECT_EQ(again.IsDlgButtonChecked(1025), BST_CHECKED);
    EXPECT_EQ(again.IsDlgButtonChecked(1019), BST_UNCHECKED);
    EXPECT_EQ(Shown(again, 1027), "Preview");
}

TEST_F(RouterDialogTest, AbsentIdsShowTheirDefaults) {
    CRouterDialog dialog;
    dialog.SetDesign(&Design(), 5);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // A fresh object supplies the expected numbers, so the test follows a change of the defaults
    // instead of repeating them.
    const CRoutingParameters defaults;
    EXPECT_EQ(Shown(dialog, 1004), CString(std::to_string(defaults.GetRoutingPasses())));
    EXPECT_EQ(Shown(dialog, 1005), CString(std::to_string(defaults.GetSmoothingPasses())));
    EXPECT_EQ(dialog.IsDlgButtonChecked(1025), BST_UNCHECKED);
    EXPECT_EQ(Shown(dialog, 1027), "Multi");
    for (int id : {1000, 1001, 1002, 1003}) EXPECT_EQ(Shown(dialog, id), "0") << id;
    // OK stores the defaults.
    EXPECT_EQ(ReadRouterSetting(Settings(), 11), 2);
    // Saving writes the complete set of 16 values even when none was present before.
    EXPECT_EQ(Settings().GetCount(), 16);
}

TEST_F(RouterDialogTest, EffortShowsAsALevelFromOneToTen) {
    struct Case {
        long stored;
        const char* shown;
    };
    // The stored effort is shown in hundreds and held within 1 to 10: 300 shows as 3, 99 is raised
    // to 1, and 1500 would be 15 but shows as 10.
    for (const Case& c : {Case{0, "1"}, Case{99, "1"}, Case{300, "3"}, Case{1000, "10"}, Case{1500, "10"}}) {
        Settings().SetValue(RouterEffort, c.stored);
        // Cancel keeps the dialog from writing the level back, which would turn a stored 99 into
        // 100 and fail the last check.
        host::Script::AnswerDialog(CRouterDialog::IDD, {DialogStep{{}, IDCANCEL}});
        CRouterDialog dialog;
        dialog.SetDesign(&Design(), 5);
        dialog.DoModal();
        EXPECT_EQ(Shown(dialog, 1015), c.shown) << c.stored;
        EXPECT_EQ(Settings().GetEffort(), c.stored);
    }
}

TEST_F(RouterDialogTest, ViaGridFollowsTrackGridAndMultiple) {
    host::Script::AnswerDialog(CRouterDialog::IDD, {DialogStep{{Text(1010, "0.5"), Text(1007, "3")}, IDCANCEL}});
    CRouterDialog dialog;
    dialog.SetDesign(&Design(), 5);
    dialog.DoModal();
    // The product is updated when the fields change, without OK: 0.5 times 3 is 1.5.
    EXPECT_EQ(Shown(dialog, 1011), "1.5");
}

TEST_F(RouterDialogTest, ValueOutOfRangeKeepsTheDialogOpenAndStoresNothing) {
    // Each case spoils a single field and leaves the others as shown, so a refusal can only come
    // from that field.
    for (const ControlValue& bad : {Text(1004, "1000"), Text(1005, "101"), Text(1015, "0"), Text(1007, "0"),
                                     Text(1010, "0"), Text(1000, "100001"), Text(1004, "many")}) {
        // The refused OK leaves the dialog open, so a second step must cancel it for DoModal to
        // return.
        host::Script::AnswerDialog(CRouterDialog::IDD, {DialogStep{{bad}, IDOK}, DialogStep{{}, IDCANCEL}});
        CRouterDialog dialog;
        dialog.SetDesign(&Design(), 5);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << bad.id << " " << bad.value;
        // The design is shared by all cases, so a count of 0 shows that no field is stored before
        // the whole set has been accepted.
        EXPECT_EQ(Settings().GetCount(), 0) << bad.id << " " << bad.value;
    }
    // One message box for each of the seven bad values; the journal is not cleared between cases.
    EXPECT_EQ(host::Journal::OfKind(host::JournalKind::MessageBox).size(), 7u);
}

TEST_F(RouterDialogTest, OkNeedsOneBoardAndAnArea) {
    struct Case {
        int boards;
        bool area;
        long message;
    };
    // In order: no board, two boards, and one board without an area. Each has its own message
    // number.
    for (const Case& c : {Case{0, true, 8020}, Case{2, true, 8015}, Case{1, false, 8021}}) {
        DesignBuilder b = DesignBuilder::Pcb();
        for (int i = 0; i < c.boards; ++i) {
            CBoard board;
            board.SetShape(Rectangle(CPoint(0, 0), CPoint(1000, 1000)));
            b.Design().AddBoard(board);
        }
        if (c.area) {
            CArea area;
            area.SetShape(Rectangle(CPoint(0, 0), CPoint(500, 500)));
            b.Design().AddArea(area);
        }
        // Clearing the journal for each case lets the check below expect exactly one error.
        host::Journal::Clear();
        host::Script::AnswerDialog(CRouterDialog::IDD, {DialogStep{{Text(1004, "33")}, IDOK}, DialogStep{{}, IDCANCEL}});
        CRouterDialog dialog;
        dialog.SetDesign(&b.Design(), 5);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        // Values have been stored by now, but a refused OK does not count as a save.
        EXPECT_FALSE(dialog.ClosedWithSave());
        const auto errors = host::Journal::OfKind(host::JournalKind::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].number, c.message);
        // Saving comes before the test.
        EXPECT_EQ(b.Design().GetRoutingParameters()->GetRoutingPasses(), 33);
    }
}

TEST_F(RouterDialogTest, SettingsOnlyModeStoresThroughButton1028) {
    // OK is disabled in this mode, so the first step only types the value and the dialog stays
    // open. The second step presses the button that saves and closes.
    host::Script::AnswerDialog(CRouterDialog::IDD, {DialogStep{{Text(1004, "42")}, IDOK},
                                                    DialogStep{{}, CRouterDialog::IDC_SAVE_AND_CLOSE}});
    CRouterDialog dialog;
    dialog.SetDesign(&Design(), -1);
    // The result is IDCANCEL although the values were saved, so a caller must ask ClosedWithSave
    // to tell the two apart.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->IsWindowEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(1020)->IsWindowVisible());
    EXPECT_FALSE(dialog.GetDlgItem(1029)->IsWindowVisible());
    EXPECT_EQ(dialog.GetDefID(), 1028u);
    EXPECT_TRUE(dialog.ClosedWithSave());
    EXPECT_EQ(Settings().GetRoutingPasses(), 42);
}

TEST_F(RouterDialogTest, ChangeRouterSettingsKeepsSavedValuesAndUndoesOnCancel) {
    host::Script::AnswerDialog(CRouterDialog::IDD, {DialogStep{{Text(1004, "42")}, 1028}});
    ChangeRouterSettings(&Design());
    EXPECT_EQ(Settings().GetRoutingPasses(), 42);
    // A saved change leaves no open undo step behind, and neither does the cancelled one below.
    EXPECT_EQ(Design().GetUndoDepth(), 0);

    host::Script::AnswerDialog(CRouterDialog::IDD, {DialogStep{{Text(1004, "7")}, IDCANCEL}});
    ChangeRouterSettings(&Design());
    EXPECT_EQ(Settings().GetRoutingPasses(), 42);
    EXPECT_EQ(Design().GetUndoDepth(), 0);
}

TEST_F(RouterDialogTest, NetClassButtonMarksInTheSlot) {
    CNet* net = Design().AddNet("clk");
    Design().AddNet("data");
    const int slot = CWorkspace::Allocate(nullptr, 0);
    host::Script::AnswerDialog(CRouterDialog::IDD, {DialogStep{{}, 1020}, DialogStep{{}, IDCANCEL}});
    // The net class button opens dialog 30010 from inside DoModal, so its answer has to be queued
    // beforehand.
    host::Script::AnswerDialog(30010, {DialogStep{{Text(1000, "clk")}, IDOK}});
    CRouterDialog dialog;
    dialog.SetDesign(&Design(), slot);
    dialog.DoModal();
    EXPECT_TRUE(net->HasValue(slot));
    EXPECT_FALSE(Design().FindNet("data")->HasValue(slot));
    // The checks above use EXPECT, so a failed one still reaches this release of the slot.
    int freed = slot;
    CWorkspace::Free(freed);
}

}  // namespace
}  // namespace vlmport::testing
