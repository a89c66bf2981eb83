/*
 * Runs modal dialogs without a user: answers queued in host::Script fill the controls and press
 * the buttons, and the tests then check the dialog's members, the ID it returned and the journal.
 * An answer must be queued before DoModal and is a list of steps, each setting some controls and
 * then pressing one button. If the steps run out while the dialog is still open, it ends with
 * IDCANCEL and the journal notes that it was left open. With no answer queued, the defaults are
 * accepted with OK. Script and Journal are shared state, not objects of a test.
 */
#include <gtest/gtest.h>

#include "afx/window.h"
#include "runtime/journal.h"
#include "runtime/script.h"
#include "testing/host_fixture.h"
#include "utility/ui.h"

namespace {

// The template and control numbers are repeated as plain text in the answers given to LoadAnswers,
// so they must be changed in both places.
constexpr UINT kTemplate = 8040;
constexpr int kPasses = 1004;     // edit, 0..999
constexpr int kGrid = 1010;       // edit, a double
constexpr int kViaGrid = 1011;    // display of grid times multiple
constexpr int kAddVias = 1019;    // check box
constexpr int kMode = 1027;       // combo box
constexpr int kSaveClose = 1028;  // button

// A dialog in the shape of the router settings dialog: values in members,
// exchanged with range checks, a combo box with item data, a notification
// handler, and a second button that saves and closes as cancelled.
class RouterLikeDialog : public CDialog {
public:
    // With settingsOnly the OK button is disabled, which leaves kSaveClose as the way to save.
    explicit RouterLikeDialog(bool settingsOnly = false) : CDialog(kTemplate), m_settingsOnly(settingsOnly) {}

    BOOL OnInitDialog() override {
        // Has to come first: the base class runs DoDataExchange, which ties m_ModeCombo to its
        // control and fills the edit fields. Adding entries or reading the grid field needs both.
        CDialog::OnInitDialog();
        AddComboEntry(&m_ModeCombo, 8016, 0);
        AddComboEntry(&m_ModeCombo, 8017, 1);
        AddComboEntry(&m_ModeCombo, 8018, 2);
        // Selects by the data stored with an entry, not by its position. With the default m_Mode
        // of 2 that is the third entry.
        SelectComboEntry(&m_ModeCombo, static_cast<DWORD_PTR>(m_Mode));
        if (m_settingsOnly) {
            GetDlgItem(IDOK)->EnableWindow(FALSE);
            // OK was the default button and is now disabled, so the default has to move to one
            // that can be pressed.
            SetDefID(kSaveClose);
        }
        ShowViaGrid();
        return TRUE;
    }

    // Runs in both directions: members to controls when the dialog opens, controls to members on
    // saving. Each range check must directly follow the exchange of its own value, since a refusal
    // applies to the control exchanged last. The member already holds the new value when its range
    // is checked.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, kMode, m_ModeCombo);
        DDX_Text(pDX, kPasses, m_Passes);
        DDV_MinMaxInt(pDX, m_Passes, 0, 999);
        DDX_Text(pDX, kGrid, m_Grid);
        // The lower bound is just above zero, so a grid of 0 is refused.
        DDV_MinMaxDouble(pDX, m_Grid, 0.000001, 100000);
        DDX_Check(pDX, kAddVias, m_AddVias);
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        int id = LOWORD(wParam);
        UINT code = HIWORD(wParam);
        // Updates the shown product while the user types. It does not go through UpdateData, which
        // would check the ranges and complain about half-typed numbers.
        if (id == kGrid && code == EN_CHANGE) {
            ShowViaGrid();
            return TRUE;
        }
        // The mode is not part of DoDataExchange. It is stored as soon as the selection changes,
        // so m_Mode keeps the new value even if the dialog is then cancelled.
        if (id == kMode && code == CBN_SELCHANGE) {
            m_Mode = static_cast<int>(GetSelectedItemData(&m_ModeCombo));
            return TRUE;
        }
        if (id == kSaveClose && code == BN_CLICKED) {
            // Saves, yet returns IDCANCEL, so the result of DoModal does not tell whether the
            // values were taken; m_saves does.
            if (Save()) EndDialog(IDCANCEL);
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }

    // Does not call the base class, whose OnOK would exchange the data a second time. If Save
    // fails, EndDialog is not reached and the dialog stays open.
    void OnOK() override {
        if (Save()) EndDialog(IDOK);
    }

    bool Save() {
        // False means that a value was refused and the user has been told, so the save is not
        // counted.
        if (!UpdateData(TRUE)) return false;
        ++m_saves;
        return true;
    }

    // Reads the control and not m_Grid, which changes just on an exchange. Text that is no number
    // counts as 0, and %g drops trailing zeros: "0.5" is shown as 1.5.
    void ShowViaGrid() {
        CString text;
        GetDlgItemText(kGrid, text);
        double grid = std::atof(text);
        CString shown;
        shown.Format("%g", grid * 3);
        SetDlgItemText(kViaGrid, shown);
    }

    int m_Passes = 20;
    double m_Grid = 1.0;
    int m_AddVias = 1;
    int m_Mode = 2;
    int m_saves = 0;
    CComboBox m_ModeCombo;

private:
    bool m_settingsOnly;
};

class DialogTest : public host::testing::HostTest {};

using Kind = host::ControlValue::Kind;

TEST_F(DialogTest, WithoutAnAnswerTheDefaultsAreTakenWithOk) {
    RouterLikeDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_Passes, 20);
    EXPECT_EQ(dialog.m_AddVias, 1);
    EXPECT_EQ(dialog.m_saves, 1);
    EXPECT_TRUE(host::Journal::Entries().empty());
}

TEST_F(DialogTest, ScriptedValuesReachTheMembersAndNotifyTheDialog) {
    // The blanks around 250 must be ignored. The select line gives a position in the list;
    // position 1 also carries the item data 1, which is what m_Mode receives.
    host::Script::AnswerDialog(kTemplate, {host::DialogStep{{{Kind::Text, kPasses, " 250 "},
                                                             {Kind::Text, kGrid, "0.5"},
                                                             {Kind::Check, kAddVias, "0"},
                                                             {Kind::Select, kMode, "1"}},
                                                            IDOK}});
    RouterLikeDialog dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_Passes, 250);
    EXPECT_DOUBLE_EQ(dialog.m_Grid, 0.5);
    EXPECT_EQ(dialog.m_AddVias, 0);
    EXPECT_EQ(dialog.m_Mode, 1);
    CString viaGrid;
    // Read after DoModal has returned, so the texts of the controls have to outlast the closing of
    // the dialog.
    dialog.GetDlgItemText(kViaGrid, viaGrid);
    EXPECT_EQ(viaGrid, "1.5");
}

TEST_F(DialogTest, AValueOutOfRangeKeepsTheDialogOpenAndSavesNothing) {
    // 1000 is one above the upper bound. The answer has no second step, so the refused OK leaves
    // the dialog open until it is ended as cancelled.
    host::Script::AnswerDialog(kTemplate, {host::DialogStep{{{Kind::Text, kPasses, "1000"}}, IDOK}});
    RouterLikeDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_saves, 0);
    auto boxes = host::Journal::OfKind(host::JournalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Enter an integer between 0 and 999.");
    auto leftOpen = host::Journal::OfKind(host::JournalKind::DialogLeftOpen);
    ASSERT_EQ(leftOpen.size(), 1u);
    EXPECT_EQ(leftOpen[0].number, kTemplate);
}

TEST_F(DialogTest, TextThatIsNotANumberIsRefused) {
    // Trailing letters, no text, a fraction and a number too large for an int. These fail while
    // being read, before the range check, so the message names no range and m_Passes keeps its 20.
    for (const char* bad : {"12abc", "", "1.5", "99999999999999999999"}) {
        host::Journal::Clear();
        host::Script::AnswerDialog(kTemplate, {host::DialogStep{{{Kind::Text, kPasses, bad}}, IDOK}});
        RouterLikeDialog dialog;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << bad;
        EXPECT_EQ(dialog.m_Passes, 20) << bad;
        auto boxes = host::Journal::OfKind(host::JournalKind::MessageBox);
        ASSERT_EQ(boxes.size(), 1u) << bad;
        EXPECT_EQ(boxes[0].text, "Enter an integer.");
    }
}

TEST_F(DialogTest, ALaterStepCanCorrectARefusedValue) {
    // Both steps act on one showing: 0 is below the lower bound and brings up the single message
    // box, then 2.54 passes.
    host::Script::AnswerDialog(kTemplate, {host::DialogStep{{{Kind::Text, kGrid, "0"}}, IDOK},
                                           host::DialogStep{{{Kind::Text, kGrid, "2.54"}}, IDOK}});
    RouterLikeDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dialog.m_Grid, 2.54);
    EXPECT_EQ(host::Journal::OfKind(host::JournalKind::MessageBox).size(), 1u);
}

TEST_F(DialogTest, ADisabledButtonCannotBePressed) {
    // The OK of the first step is ignored as the button is disabled, but the 7 it typed stays in
    // the field. The second step then saves that 7, which is why there is one save although the
    // result is IDCANCEL.
    host::Script::AnswerDialog(kTemplate, {host::DialogStep{{{Kind::Text, kPasses, "7"}}, IDOK},
                                           host::DialogStep{{}, kSaveClose}});
    RouterLikeDialog dialog(/*settingsOnly=*/true);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_saves, 1);
    EXPECT_EQ(dialog.m_Passes, 7);
    EXPECT_EQ(dialog.GetDefID(), static_cast<DWORD>(kSaveClose));
    EXPECT_EQ(host::Journal::OfKind(host::JournalKind::DialogLeftOpen).size(), 1u);  // the ignored OK
}

TEST_F(DialogTest, EachAnswerServesOneShowing) {
    host::Script::AnswerDialog(kTemplate, {host::DialogStep{{}, IDCANCEL}});
    RouterLikeDialog first, second;
    EXPECT_EQ(first.DoModal(), IDCANCEL);
    // The first dialog used up the only answer, so the second is treated as having none and is
    // accepted with OK.
    EXPECT_EQ(second.DoModal(), IDOK);
}

TEST_F(DialogTest, AnswersReadFromTextDriveTheDialog) {
    std::string error;
    ASSERT_TRUE(host::Script::LoadAnswers("# router settings\n"
                                          "dialog 8040\n"
                                          "  text 1004 300\n"
                                          "  select 1027 0\n"
                                          "  press 1\n"
                                          "messagebox 7\n",
                                          &error))
        << error;
    RouterLikeDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_Passes, 300);
    EXPECT_EQ(dialog.m_Mode, 0);
    // IDNO is 7, the number in the script. Without that answer a Yes/No box would give IDYES, so
    // the result shows that the line was used.
    EXPECT_EQ(AfxMessageBox("Keep?", MB_YESNO), IDNO);
}

TEST_F(DialogTest, ABadAnswerLineLoadsNothing) {
    std::string error;
    // The first two lines are good. The check at the end of this test shows that they are dropped
    // along with the bad third one.
    EXPECT_FALSE(host::Script::LoadAnswers("dialog 8040\npress 1\nbogus 3\n", &error));
    EXPECT_NE(error.find("line 3"), std::string::npos);
    EXPECT_FALSE(host::Script::LoadAnswers("text 1004 5\n", &error));
    EXPECT_FALSE(host::Script::LoadAnswers("dialog x\n", &error));
    EXPECT_FALSE(host::Script::LoadAnswers("cancel 0\n", &error));
    EXPECT_FALSE(host::Script::TakeDialogAnswer(kTemplate).has_value());
}

TEST_F(DialogTest, SelectionLinesNameNetsAndParts) {
    std::string error;
    ASSERT_TRUE(host::Script::LoadAnswers("selected net Clock In\nselected part U1\ndialog 8040\npress 1\n", &error))
        << error;
    // The name is the rest of the line, so "Clock In" keeps its blank. Taking the selection also
    // empties it.
    const std::vector<host::SelectedName> selection = host::Script::TakeSelection();
    ASSERT_EQ(selection.size(), 2u);
    EXPECT_EQ(selection[0].kind, host::SelectedName::Kind::Net);
    EXPECT_EQ(selection[0].name, "Clock In");
    EXPECT_EQ(selection[1].kind, host::SelectedName::Kind::Part);
    EXPECT_EQ(selection[1].name, "U1");
    EXPECT_TRUE(host::Script::TakeSelection().empty());
    // The last text starts with a good line, which must not be selected when the next line fails.
    for (const char* bad : {"selected net\n", "selected via V1\n", "selected part U1\nselected\n"}) {
        EXPECT_FALSE(host::Script::LoadAnswers(bad, &error)) << bad;
        EXPECT_NE(error.find("selected net|part NAME"), std::string::npos) << error;
    }
    // A bad file selects nothing.
    EXPECT_TRUE(host::Script::TakeSelection().empty());
}

TEST_F(DialogTest, MessageBoxAnswersDefaultToThePresetButton) {
    EXPECT_EQ(AfxMessageBox("a", MB_OK), IDOK);
    EXPECT_EQ(AfxMessageBox("b", MB_YESNO | MB_ICONEXCLAMATION), IDYES);
    EXPECT_EQ(AfxMessageBox("c", MB_YESNO | MB_DEFBUTTON2), IDNO);
    // An answer the box does not offer is not taken.
    host::Script::AnswerMessageBox(IDRETRY);
    // An OK/Cancel box has no Retry, so the queued answer is passed over and the preset OK is
    // given.
    EXPECT_EQ(AfxMessageBox("d", MB_OKCANCEL), IDOK);
    auto boxes = host::Journal::OfKind(host::JournalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[2].answer, IDNO);
}

TEST_F(DialogTest, RadioGroupExchangesTheCheckedIndex) {
    class RadioDialog : public CDialog {
    public:
        RadioDialog() : CDialog(77) {}
        BOOL OnInitDialog() override {
            // Checks the first button, but the base class then loads m_choice, which is 1, and so
            // moves the check to 201.
            CheckRadioButton(200, 202, 200);
            return CDialog::OnInitDialog();
        }
        void DoDataExchange(CDataExchange* pDX) override { DDX_Radio(pDX, 200, m_choice); }
        int m_choice = 1;
    };
    // m_choice counts from the first button of the group, so checking 202 gives 2. The button
    // checked before, 201, must be cleared by it.
    host::Script::AnswerDialog(77, {host::DialogStep{{{Kind::Check, 202, "1"}}, IDOK}});
    RadioDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_choice, 2);
    EXPECT_EQ(dialog.IsDlgButtonChecked(201), BST_UNCHECKED);
}

}  // namespace
