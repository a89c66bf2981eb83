/*
 * Shows and stores the limits and fanout rules of a design. OnInitDialog loads the settings into
 * members and controls, and OnOK checks the input before it stores anything, so a refused value
 * leaves the design unchanged. Switches and lengths travel through DoDataExchange, while the three
 * counts are read and written as plain text. RefreshControls enables the fields that belong to a
 * switch, at the start and after each click on one.
 */
#include "rules_dialog.h"

#include <charconv>
#include <climits>
#include <string>
#include <string_view>

#include "dialog_support.h"
#include "router_settings.h"
#include "value_ranges.h"
#include "utility/ui.h"

namespace wirelink {

namespace {

constexpr UINT kHelpRules = 2433;

// The direction list, in its order on screen, with the stored values.
struct Direction {
    UINT message;
    long value;
};
// The rows must stay in the order of the stored values 0, 1 and 2, because OnOK stores the
// position in the list.
constexpr Direction kDirections[] = {{8737, kDirectionInOut}, {8735, kDirectionIn}, {8736, kDirectionOut}};

// Each switch with the controls it enables.
struct Switch {
    int box;
    // A 0 fills the place of a missing second control, and RefreshControls skips it.
    int controls[2];
};
constexpr Switch kSwitches[] = {
    {CRulesDialog::IDC_WAY_LIMIT_ON, {CRulesDialog::IDC_WAY_LIMIT, 0}},
    {CRulesDialog::IDC_BEND_LIMIT_ON, {CRulesDialog::IDC_BEND_LIMIT, 0}},
    {CRulesDialog::IDC_CROSS_LIMIT_ON, {CRulesDialog::IDC_CROSS_LIMIT, 0}},
    {CRulesDialog::IDC_VIA_LIMIT_ON, {CRulesDialog::IDC_VIA_LIMIT, 0}},
    {CRulesDialog::IDC_DIRECTION_ON, {CRulesDialog::IDC_DIRECTION, 0}},
    {CRulesDialog::IDC_SHARING_ON, {CRulesDialog::IDC_PIN_SHARING, CRulesDialog::IDC_VIA_SHARING}},
    {CRulesDialog::IDC_MAX_LENGTH_ON, {CRulesDialog::IDC_MAX_LENGTH, 0}},
};

// A count as the user typed it: a whole number at the start of the text,
// whatever follows it; false when there is none that fits.
bool ReadCount(const CString& text, long& count) {
    // from_chars accepts neither leading blanks nor a plus sign, so both are removed by hand. "+12
    // max" gives 12; "max 12" gives false.
    std::string_view rest = text.view();
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    // Parsed as an int, so 2147483648 is refused as out of range although a 64-bit long could hold
    // it.
    int value = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // The caller's count is left untouched on failure.
    if (ec != std::errc()) return false;
    count = value;
    return true;
}

}  // namespace

CRulesDialog::CRulesDialog(CDesign* design, CWnd* parent)
    : CHelpedDialog(IDD, kHelpRules, parent), m_pDesign(design), m_WayLimitEdit(design), m_MaxLengthEdit(design) {}

BOOL CRulesDialog::OnInitDialog() {
    CHelpedDialog::OnInitDialog();
    // The edits and the list are attached before UpdateData and SelectComboEntry work with them.
    m_WayLimitEdit.AttachTo(this, IDC_WAY_LIMIT);
    m_MaxLengthEdit.AttachTo(this, IDC_MAX_LENGTH);
    m_Direction.AttachTo(this, IDC_DIRECTION);
    m_Direction.ResetContent();
    for (const Direction& direction : kDirections)
        AddComboEntry(&m_Direction, direction.message, static_cast<DWORD_PTR>(direction.value));

    const RouterSettings settings(m_pDesign);
    m_WayLimitOn = settings.GetWayLimitOn();
    m_BendLimitOn = settings.GetBool(kBendLimitOn);
    m_CrossLimitOn = settings.GetBool(kCrossLimitOn);
    m_ViaLimitOn = settings.GetBool(kViaLimitOn);
    m_DirectionOn = settings.GetBool(kFanoutDirectionOn);
    m_SharingOn = settings.GetBool(kFanoutSharingOn);
    m_PinSharing = settings.GetBool(kPinSharing);
    m_ViaSharing = settings.GetBool(kViaSharing);
    m_MaxLengthOn = settings.GetBool(kFanoutMaxLengthOn);
    m_WayLimit = settings.Get(kWayLimit);
    m_MaxLength = settings.Get(kFanoutMaxLength);
    UpdateData(FALSE);
    // An unlimited count appears as -1, which OnOK also accepts as input.
    SetDlgItemText(IDC_BEND_LIMIT, std::to_string(settings.Get(kBendLimit)).c_str());
    SetDlgItemText(IDC_CROSS_LIMIT, std::to_string(settings.Get(kCrossLimit)).c_str());
    SetDlgItemText(IDC_VIA_LIMIT, std::to_string(settings.Get(kViaLimit)).c_str());
    // Looks the entry up by its stored value, which AddComboEntry was given with each text.
    SelectComboEntry(&m_Direction, static_cast<DWORD_PTR>(settings.Get(kFanoutDirection)));
    // Comes after UpdateData because it reads the check boxes on screen, not the members.
    RefreshControls();
    return TRUE;
}

void CRulesDialog::DoDataExchange(CDataExchange* pDX) {
    // The checks have to be exchanged before the lengths: on saving, the conditions below test the
    // values just read.
    DDX_Check(pDX, IDC_WAY_LIMIT_ON, m_WayLimitOn);
    DDX_Check(pDX, IDC_BEND_LIMIT_ON, m_BendLimitOn);
    DDX_Check(pDX, IDC_CROSS_LIMIT_ON, m_CrossLimitOn);
    DDX_Check(pDX, IDC_VIA_LIMIT_ON, m_ViaLimitOn);
    DDX_Check(pDX, IDC_DIRECTION_ON, m_DirectionOn);
    DDX_Check(pDX, IDC_SHARING_ON, m_SharingOn);
    DDX_Check(pDX, IDC_PIN_SHARING, m_PinSharing);
    DDX_Check(pDX, IDC_VIA_SHARING, m_ViaSharing);
    DDX_Check(pDX, IDC_MAX_LENGTH_ON, m_MaxLengthOn);
    // A length is read only when its limit is on: a switched-off edit holds
    // nothing the user asked for.
    const bool saving = pDX->m_bSaveAndValidate;
    // On loading, both lengths are filled in even when their switches are off, so the user sees
    // the value that switching on would bring.
    if (!saving || m_WayLimitOn) {
        DDX_FormatEdit(pDX, m_WayLimitEdit, m_WayLimit);
        DDV_RouterLength(pDX, m_pDesign, m_WayLimit);
    }
    if (!saving || m_MaxLengthOn) {
        DDX_FormatEdit(pDX, m_MaxLengthEdit, m_MaxLength);
        DDV_RouterLength(pDX, m_pDesign, m_MaxLength);
    }
}

void CRulesDialog::RefreshControls() {
    for (const Switch& entry : kSwitches) {
        // Asks the control itself, since a click does not update the members until OnOK.
        const bool on = routerrun::IsChecked(this, entry.box);
        for (int id : entry.controls)
            if (id != 0) routerrun::EnableControl(this, id, on);
    }
}

void CRulesDialog::OnOK() {
    // False means a field failed its check; the dialog stays open.
    if (!UpdateData(TRUE)) return;
    // A count the router takes: none (-1), or a count from 0.
    const struct {
        int on, edit;
    } counts[] = {{m_BendLimitOn, IDC_BEND_LIMIT}, {m_ViaLimitOn, IDC_VIA_LIMIT}, {m_CrossLimitOn, IDC_CROSS_LIMIT}};
    // All counts are checked before the first Set. A count of -2 stops here, while text without a
    // number passes and later keeps the stored count.
    for (const auto& entry : counts) {
        CString text;
        GetDlgItemText(entry.edit, text);
        long count = 0;
        if (entry.on && ReadCount(text, count) && !IntegerInRange(count, -1, INT_MAX)) return;
    }
    RouterSettings settings(m_pDesign);
    // The switches are stored whether on or off, but the values below only when on. Switching a
    // limit off therefore keeps its value for the next time.
    settings.Set(kWayLimitOn, m_WayLimitOn != 0);
    settings.Set(kBendLimitOn, m_BendLimitOn != 0);
    settings.Set(kViaLimitOn, m_ViaLimitOn != 0);
    settings.Set(kCrossLimitOn, m_CrossLimitOn != 0);
    settings.Set(kFanoutDirectionOn, m_DirectionOn != 0);
    settings.Set(kFanoutSharingOn, m_SharingOn != 0);
    settings.Set(kFanoutMaxLengthOn, m_MaxLengthOn != 0);
    // A count edit that holds no number keeps the stored count.
    const auto storeCount = [&](int id, int edit) {
        CString text;
        GetDlgItemText(edit, text);
        long count = 0;
        if (ReadCount(text, count)) settings.Set(id, count);
    };
    if (m_WayLimitOn) settings.Set(kWayLimit, m_WayLimit);
    if (m_BendLimitOn) storeCount(kBendLimit, IDC_BEND_LIMIT);
    if (m_ViaLimitOn) storeCount(kViaLimit, IDC_VIA_LIMIT);
    if (m_CrossLimitOn) storeCount(kCrossLimit, IDC_CROSS_LIMIT);
    if (m_DirectionOn) {
        const int selected = m_Direction.GetCurSel();
        // With nothing selected GetCurSel is negative and the stored direction remains.
        if (selected >= 0) settings.Set(kFanoutDirection, selected);
    }
    if (m_SharingOn) {
        settings.Set(kPinSharing, m_PinSharing != 0);
        settings.Set(kViaSharing, m_ViaSharing != 0);
    }
    if (m_MaxLengthOn) settings.Set(kFanoutMaxLength, m_MaxLength);
    // Closes the dialog directly; CDialog::OnOK would run UpdateData a second time.
    EndDialog(IDOK);
}

// Clicks on the listed switches end here. Other commands, the OK button's among them, go on to
// CDialog.
BOOL CRulesDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        for (const Switch& entry : kSwitches)
            if (entry.box == LOWORD(wParam)) {
                RefreshControls();
                return TRUE;
            }
    }
    return CDialog::OnCommand(wParam, lParam);
}

}  // namespace wirelink
