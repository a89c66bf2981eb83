/*
 * Shows the router settings held in a design's routing parameters and stores the edited values
 * back. SetDesign has to be called before the dialog is shown, because OnInitDialog copies the
 * settings into members and from there into the controls. Both closing buttons that save go
 * through SaveSettings, which validates the controls into the members and then stores them one by
 * one. Lengths are in the user's units inside the dialog and in design units in the settings. The
 * slot picks the mode: -1 allows only saving, while another value lets the user accept and go on.
 */
#include "export/router_dialog.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "design/design.h"
#include "export/router_settings.h"
#include "layoutkit/router_net_classes.h"
#include "utility/app_error.h"
#include "utility/ui.h"

namespace vlmport {

namespace {

constexpr UINT kMsgNoBoard = 8020;
constexpr UINT kMsgSeveralBoards = 8015;
constexpr UINT kMsgNoArea = 8021;

struct RouterModeEntry {
    UINT messageId;
    long mode;
};
// The mode number is attached to the combo entry as item data, so what is stored does not depend
// on an entry's text or position.
constexpr RouterModeEntry kRouterModes[] = {{8016, 0}, {8017, 1}, {8018, 2}};

// "%g" without the locale: six significant digits, shortest form.
std::string FormatGeneral(double value) {
    // Limiting to six digits hides binary rounding: 3 times 0.1 is shown as 0.3. A failed
    // conversion shows "0".
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Accepts a number only if it fills the whole text, so "1.5x" is refused, as is "2.5" for an int.
// Outer spaces and a leading plus are removed first because from_chars takes neither: " +2 " gives
// 2.
template <class T>
bool ParseValue(std::string_view text, T& value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Turns the stored hundreds into the dialog's level from 1 to 10: 250 gives 2, 50 gives 0 and is
// raised to 1, and 5000 is lowered to 10.
int EffortLevelOf(long effort) { return static_cast<int>(std::clamp(effort / 100, 1L, 10L)); }

}  // namespace

CRouterDialog::CRouterDialog(CWnd* parent) : CDialog(IDD, parent) {}

// The design is only pointed to, so it must outlive the dialog.
void CRouterDialog::SetDesign(CDesign* design, int slot) {
    m_pDesign = design;
    m_Slot = slot;
}

BOOL CRouterDialog::Create(UINT templateId, CWnd* parent) { return CDialog::Create(templateId, parent); }

// The values are read before the combo is filled, since the combo selects its entry by
// m_RouterMode, and they go into the controls last. The saved flag is cleared so that an earlier
// showing cannot affect this one.
BOOL CRouterDialog::OnInitDialog() {
    m_bClosedWithSave = false;
    SetSpinRanges();
    FillValuesFromDesign();
    FillRouterModeCombo();
    if (m_Slot == -1) EnterSettingsOnlyMode();
    PutValuesIntoControls();
    return TRUE;
}

void CRouterDialog::SetSpinRanges() {
    m_SpinEffort.AttachTo(this, IDC_SPIN_EFFORT);
    m_SpinRoutingPasses.AttachTo(this, IDC_SPIN_ROUTING_PASSES);
    m_SpinSmoothingPasses.AttachTo(this, IDC_SPIN_SMOOTHING_PASSES);
    m_SpinViaMultiple.AttachTo(this, IDC_SPIN_VIA_MULTIPLE);
    m_SpinEffort.SetRange32(1, 10);
    m_SpinRoutingPasses.SetRange32(0, 999);
    m_SpinSmoothingPasses.SetRange32(0, 999);
    m_SpinViaMultiple.SetRange32(1, 999);
}

void CRouterDialog::FillValuesFromDesign() {
    // Without a design the members keep the values they had, and SaveSettings will refuse to store
    // them.
    if (!m_pDesign) return;
    const CRoutingParameters& settings = *m_pDesign->GetRoutingParameters();
    const int units = m_pDesign->GetUnits();
    auto read = [&](int id) { return ReadRouterSetting(settings, id); };
    auto length = [&](int id) { return CDesign::DsuToUserUnits(static_cast<int>(read(id)), units); };
    m_TrackGrid = length(RouterTrackGrid);
    m_ViaMultiple = static_cast<int>(read(RouterViaGrid));
    // Any non-zero setting becomes 1, because a check box would take 2 as its undetermined state.
    m_FixResults = read(RouterFixResults) ? 1 : 0;
    m_EffortLevel = EffortLevelOf(read(RouterEffort));
    m_RoutingPasses = static_cast<int>(read(RouterRoutingPasses));
    m_SmoothingPasses = static_cast<int>(read(RouterSmoothingPasses));
    m_AddVias = read(RouterAddVias) ? 1 : 0;
    m_FinalSmooth = read(RouterFinalSmooth) ? 1 : 0;
    m_OptimalExit = read(RouterOptimalExit) ? 1 : 0;
    m_Mitre = read(RouterMitre) ? 1 : 0;
    m_FurtherSwitch = read(RouterFurtherSwitch) ? 1 : 0;
    m_RouterMode = static_cast<int>(read(RouterMode));
    m_Length12 = length(RouterLength12);
    m_Length13 = length(RouterLength13);
    m_Length14 = length(RouterLength14);
    m_Length15 = length(RouterLength15);
    // The distance is derived and never stored: a multiple of 4 on a track grid of 0.25 gives 1.
    m_ViaGrid = m_ViaMultiple * m_TrackGrid;
}

void CRouterDialog::FillRouterModeCombo() {
    m_RouterModeCombo.AttachTo(this, IDC_ROUTER_MODE);
    // Emptied first so that a second call cannot list the modes twice.
    m_RouterModeCombo.ResetContent();
    for (const RouterModeEntry& entry : kRouterModes)
        AddComboEntry(&m_RouterModeCombo, entry.messageId, static_cast<DWORD_PTR>(entry.mode));
    SelectComboEntry(&m_RouterModeCombo, static_cast<DWORD_PTR>(m_RouterMode));
}

void CRouterDialog::EnterSettingsOnlyMode() {
    HideControl(this, IDC_NET_CLASSES);
    HideControl(this, IDC_EXPORT_NOTE);
    // With OK disabled the default button is moved as well, so that Enter saves and closes.
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    SetDefID(IDC_SAVE_AND_CLOSE);
}

void CRouterDialog::PutValuesIntoControls() {
    UpdateData(FALSE);
    // The via grid distance has no entry in DoDataExchange, so UpdateData does not show it.
    ShowViaGrid();
}

// Each range check must directly follow the exchange of its own value, since a failed check puts
// the focus back on the control exchanged last. The router mode has no value exchange here;
// OnCommand updates it when the selection changes.
void CRouterDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_SPIN_VIA_MULTIPLE, m_SpinViaMultiple);
    DDX_Control(pDX, IDC_SPIN_SMOOTHING_PASSES, m_SpinSmoothingPasses);
    DDX_Control(pDX, IDC_SPIN_ROUTING_PASSES, m_SpinRoutingPasses);
    DDX_Control(pDX, IDC_SPIN_EFFORT, m_SpinEffort);
    DDX_Control(pDX, IDC_ROUTER_MODE, m_RouterModeCombo);
    DDX_Text(pDX, IDC_TRACK_GRID, m_TrackGrid);
    DDV_MinMaxDouble(pDX, m_TrackGrid, 0.000001, 100000);
    DDX_Text(pDX, IDC_VIA_MULTIPLE, m_ViaMultiple);
    DDV_MinMaxInt(pDX, m_ViaMultiple, 1, 999);
    DDX_Check(pDX, IDC_FIX_RESULTS, m_FixResults);
    DDX_Text(pDX, IDC_EFFORT, m_EffortLevel);
    DDV_MinMaxInt(pDX, m_EffortLevel, 1, 10);
    DDX_Text(pDX, IDC_ROUTING_PASSES, m_RoutingPasses);
    DDV_MinMaxInt(pDX, m_RoutingPasses, 0, 999);
    DDX_Text(pDX, IDC_SMOOTHING_PASSES, m_SmoothingPasses);
    DDV_MinMaxInt(pDX, m_SmoothingPasses, 0, 100);
    DDX_Check(pDX, IDC_ADD_VIAS, m_AddVias);
    DDX_Check(pDX, IDC_FINAL_SMOOTH, m_FinalSmooth);
    DDX_Check(pDX, IDC_OPTIMAL_EXIT, m_OptimalExit);
    DDX_Check(pDX, IDC_MITRE, m_Mitre);
    DDX_Check(pDX, IDC_FURTHER_SWITCH, m_FurtherSwitch);
    DDX_Text(pDX, IDC_LENGTH12, m_Length12);
    DDV_MinMaxDouble(pDX, m_Length12, 0, 100000);
    DDX_Text(pDX, IDC_LENGTH13, m_Length13);
    DDV_MinMaxDouble(pDX, m_Length13, 0, 100000);
    DDX_Text(pDX, IDC_LENGTH14, m_Length14);
    DDV_MinMaxDouble(pDX, m_Length14, 0, 100000);
    DDX_Text(pDX, IDC_LENGTH15, m_Length15);
    DDV_MinMaxDouble(pDX, m_Length15, 0, 100000);
}

BOOL CRouterDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == EN_CHANGE && (id == IDC_TRACK_GRID || id == IDC_VIA_MULTIPLE)) {
        UpdateViaGridDisplay();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == IDC_ROUTER_MODE) {
        const DWORD_PTR data = GetSelectedItemData(&m_RouterModeCombo);
        // CB_ERR means that nothing is selected, and the previous mode is then kept.
        if (data != static_cast<DWORD_PTR>(CB_ERR)) m_RouterMode = static_cast<int>(data);
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_NET_CLASSES) {
        CRouterNetClasses netClasses(m_pDesign, m_Slot, nullptr);
        netClasses.DoModal();
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_SAVE_AND_CLOSE) {
        SaveAndClose();
        return TRUE;
    }
    // OK and Cancel are not caught above; the base class passes them on to OnOK and OnCancel.
    return CDialog::OnCommand(wParam, lParam);
}

// Reads the two texts directly, because UpdateData(TRUE) would bring up range messages while the
// user is still typing. If either text is not yet a number, the last distance stays on show.
void CRouterDialog::UpdateViaGridDisplay() {
    CString gridText;
    CString multipleText;
    GetDlgItemText(IDC_TRACK_GRID, gridText);
    GetDlgItemText(IDC_VIA_MULTIPLE, multipleText);
    double grid = 0;
    int multiple = 0;
    if (!ParseValue(gridText.view(), grid) || !ParseValue(multipleText.view(), multiple)) return;
    m_ViaGrid = multiple * grid;
    ShowViaGrid();
}

void CRouterDialog::ShowViaGrid() { SetDlgItemText(IDC_VIA_GRID, FormatGeneral(m_ViaGrid).c_str()); }

// The controls are all validated before the first value is stored, so a false return leaves the
// design unchanged. UpdateData has by then told the user which entry was refused.
bool CRouterDialog::SaveSettings() {
    if (!m_pDesign) return false;
    if (!UpdateData(TRUE)) return false;
    CRoutingParameters& settings = *m_pDesign->GetRoutingParameters();
    for (int id : kRouterSaveOrder) settings.SetValue(id, ValueToStore(id));
    return true;
}

// The reverse of FillValuesFromDesign; a setting has to be converted in both or it changes each
// time the dialog is saved. The design must be set, which SaveSettings checks first.
long CRouterDialog::ValueToStore(int id) const {
    const int units = m_pDesign->GetUnits();
    auto length = [units](double value) { return static_cast<long>(CDesign::DsuFromUserUnits(value, units)); };
    switch (id) {
        case RouterTrackGrid: return length(m_TrackGrid);
        case RouterViaGrid: return m_ViaMultiple;
        case RouterFixResults: return m_FixResults ? 1 : 0;
        // Only whole hundreds come back: a stored 250 is shown as level 2 and saved as 200.
        case RouterEffort: return m_EffortLevel * 100L;
        case RouterRoutingPasses: return m_RoutingPasses;
        case RouterSmoothingPasses: return m_SmoothingPasses;
        case RouterAddVias: return m_AddVias ? 1 : 0;
        case RouterFinalSmooth: return m_FinalSmooth ? 1 : 0;
        case RouterOptimalExit: return m_OptimalExit ? 1 : 0;
        case RouterMitre: return m_Mitre ? 1 : 0;
        case RouterFurtherSwitch: return m_FurtherSwitch ? 1 : 0;
        case RouterMode: return m_RouterMode;
        case RouterLength12: return length(m_Length12);
        case RouterLength13: return length(m_Length13);
        case RouterLength14: return length(m_Length14);
        case RouterLength15: return length(m_Length15);
        // An id added to kRouterSaveOrder without a case here would be stored as 0.
        default: return 0;
    }
}

// Accepting needs exactly one board and at least one area. The first condition that fails is
// reported and the others are not looked at.
bool CRouterDialog::CheckBoardAndArea() const {
    const int boards = m_pDesign->CountBoard();
    if (boards == 0) {
        CAppError::ReportError(kMsgNoBoard);
        return false;
    }
    if (boards > 1) {
        CAppError::ReportError(kMsgSeveralBoards);
        return false;
    }
    POSITION pos = nullptr;
    if (!m_pDesign->FirstArea(pos)) {
        CAppError::ReportError(kMsgNoArea);
        return false;
    }
    return true;
}

// The settings are stored before the board check, so a refused OK has already changed the design
// while the dialog stays open. Undoing that after a later Cancel is left to the caller.
void CRouterDialog::OnOK() {
    if (!SaveSettings()) return;
    if (!CheckBoardAndArea()) return;
    m_bClosedWithSave = true;
    EndDialog(IDOK);
}

void CRouterDialog::SaveAndClose() {
    if (!SaveSettings()) return;
    m_bClosedWithSave = true;
    // Returns IDCANCEL so that the caller does not go on to export; the flag set above tells it to
    // keep the settings all the same. No board is needed just to save them.
    EndDialog(IDCANCEL);
}

}  // namespace vlmport
