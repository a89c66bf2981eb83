#include "costs_dialog.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include "dialog_support.h"
#include "utility/ui.h"
#include "value_ranges.h"

namespace wirelink {

namespace {

constexpr UINT kHelpCosts = 2430;

struct Level {
    UINT message;
    long value;
};
// The level list, in its order on screen.
constexpr Level kLevels[] = {{8712, -1}, {8707, 100}, {8708, 50}, {8709, 25}, {8710, 8}, {8711, 0}};
constexpr int kLevelCount = static_cast<int>(std::size(kLevels));

using routerrun::EnableControl;
using routerrun::IsChecked;

void ShowControl(CWnd* dialog, int id, bool show) {
    dialog->GetDlgItem(id)->ShowWindow(show ? SW_SHOW : SW_HIDE);
    EnableControl(dialog, id, show);
}

// A tax factor as the user typed it: a number at the start of the text,
// whatever follows it. False when there is none, or when its stored value
// (times 10000) would not fit the setting.
// The largest factor whose stored value (times 10000) fits the settings.
constexpr double kMaxTaxFactor = 214748.3647;

bool ReadTaxFactor(const CString& text, long& stored) {
    std::string_view rest = text.view();
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    double factor = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), factor);
    if (ec != std::errc() || !std::isfinite(factor)) return false;
    if (std::fabs(factor * 10000.0) >= 2147483648.0) return false;
    stored = StoredTaxFactor(factor);
    return true;
}

// The factor with two decimals, whatever the locale.
std::string FactorText(double factor) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, factor, std::chars_format::fixed, 2);
    return ec == std::errc() ? std::string(text, end) : std::string("1.00");
}

}  // namespace

CCostsDialog::CCostsDialog(CDesign* design, CWnd* parent) : CHelpedDialog(IDD, kHelpCosts, parent), m_pDesign(design) {}

BOOL CCostsDialog::OnInitDialog() {
    CHelpedDialog::OnInitDialog();
    const RouterSettings settings(m_pDesign);
    // The two mode buttons form one group; tax factors come first on screen.
    CheckRadioButton(IDC_LEVEL_MODE, IDC_TAX_MODE, settings.GetTaxMode() ? IDC_TAX_MODE : IDC_LEVEL_MODE);
    for (int item = 0; item < kCostItemCount; ++item) {
        m_On[item] = settings.GetCostOn(item);
        CComboBox& combo = m_Levels[item];
        combo.AttachTo(this, LevelComboOf(item));
        combo.ResetContent();
        // Entries are found by their place: the level -1 would read as "no entry" as item data.
        int selected = CB_ERR;
        for (int i = 0; i < kLevelCount; ++i) {
            AddComboEntry(&combo, kLevels[i].message, static_cast<DWORD_PTR>(i));
            if (kLevels[i].value == settings.GetCostLevel(item)) selected = i;
        }
        combo.SetCurSel(selected);
        SetDlgItemText(TaxEditOf(item), FactorText(settings.GetTaxFactor(item)).c_str());
    }
    UpdateData(FALSE);
    RefreshControls();
    return TRUE;
}

void CCostsDialog::DoDataExchange(CDataExchange* pDX) {
    for (int item = 0; item < kCostItemCount; ++item) DDX_Check(pDX, OnBoxOf(item), m_On[item]);
}

bool CCostsDialog::TaxMode() const { return IsChecked(this, IDC_TAX_MODE); }

void CCostsDialog::RefreshControls() {
    const bool tax = TaxMode();
    for (int item = 0; item < kCostItemCount; ++item) {
        const bool on = IsChecked(this, OnBoxOf(item));
        ShowControl(this, TaxEditOf(item), tax);
        ShowControl(this, LevelComboOf(item), !tax);
        EnableControl(this, tax ? TaxEditOf(item) : LevelComboOf(item), on);
    }
}

void CCostsDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    const bool taxMode = TaxMode();
    // A tax factor the router takes is not below zero.
    for (int item = 0; item < kCostItemCount && taxMode; ++item) {
        CString text;
        GetDlgItemText(TaxEditOf(item), text);
        long stored = 0;
        if (m_On[item] && ReadTaxFactor(text, stored) && !NumberInRange(stored / 10000.0, 0, kMaxTaxFactor)) return;
    }
    RouterSettings settings(m_pDesign);
    for (int item = 0; item < kCostItemCount; ++item) settings.Set(CostItemIds(item).on, m_On[item] != 0);
    const bool tax = TaxMode();
    settings.Set(kCostMode, tax ? 1 : 0);
    // An item that is off keeps its factor and level; so does one whose
    // edit holds no number or whose list has nothing selected.
    for (int item = 0; item < kCostItemCount; ++item) {
        if (!m_On[item]) continue;
        if (tax) {
            CString text;
            GetDlgItemText(TaxEditOf(item), text);
            long stored = 0;
            if (ReadTaxFactor(text, stored)) settings.Set(CostItemIds(item).factor, stored);
        } else {
            const int selected = m_Levels[item].GetCurSel();
            if (selected >= 0 && selected < kLevelCount) settings.Set(CostItemIds(item).level, kLevels[selected].value);
        }
    }
    EndDialog(IDOK);
}

BOOL CCostsDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED &&
        (id == IDC_TAX_MODE || id == IDC_LEVEL_MODE || (id >= OnBoxOf(0) && id < OnBoxOf(kCostItemCount)))) {
        RefreshControls();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

}  // namespace wirelink
