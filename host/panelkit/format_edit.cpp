/*
 * Turns the text of a length edit into design units and back. SetValue and GetValue both take
 * their units from the attached design, so a shown number is read back in the units it was written
 * in. ParseLength does the reading and writes its output only on success, and DDX_FormatEdit
 * carries the value between the control and a dialog's variable.
 */
#include "panelkit/format_edit.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>

#include "design/design.h"

namespace {

constexpr int kUnitCodes[] = {UnitsMillimetre, UnitsThou, UnitsInch, UnitsCentimetre, UnitsMil};

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Without a design the edit works in thou, the host's default units.
int UnitsOf(const CDesign* design) { return design ? design->GetUnits() : UnitsThou; }

}  // namespace

bool CFormatEdit::ParseLength(const char* text, int defaultUnits, long& dsu) {
    std::string_view rest = Trim(text ? text : "");
    // from_chars accepts neither leading blanks nor a plus sign, so both are taken off first.
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    double value = 0;
    // Fixed format reads no exponent: "1e3" stops after the 1, and "e3" is then looked up as a
    // unit name. "inf" and "nan" still parse, hence the isfinite test.
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || !std::isfinite(value)) return false;
    rest = Trim(rest.substr(static_cast<size_t>(end - rest.data())));
    int units = defaultUnits;
    // Whatever follows the number must be a whole unit name: "0.5 mm" leaves "mm" to look up,
    // while a bare "0.5" keeps defaultUnits.
    if (!rest.empty()) {
        units = -1;
        for (int code : kUnitCodes)
            if (SameIgnoringCase(rest, CDesign::GetUnitsString(code))) units = code;
        if (units < 0) return false;
    }
    // Refuse what design units cannot hold rather than clamp it silently.
    const double limit = CDesign::DsuToUserUnits(INT_MAX, units);
    if (std::fabs(value) > limit) return false;
    dsu = CDesign::DsuFromUserUnits(value, units);
    return true;
}

void CFormatEdit::SetValue(long dsu) {
    const int units = UnitsOf(m_pDesign);
    const int precision = m_pDesign ? m_pDesign->GetPrecision() : 2;
    // long is wider than int on some platforms, so the value is pinned to the int range before the
    // cast could change it.
    const int clamped = static_cast<int>(dsu < INT_MIN ? INT_MIN : dsu > INT_MAX ? INT_MAX : dsu);
    SetWindowTextA(CDesign::DsuToString(clamped, units, precision, 0));
}

bool CFormatEdit::GetValue(long& dsu) const {
    CString text;
    GetWindowText(text);
    return ParseLength(text, UnitsOf(m_pDesign), dsu);
}

void DDX_FormatEdit(CDataExchange* pDX, CFormatEdit& edit, long& dsu) {
    pDX->PrepareEditCtrl(edit.GetDlgCtrlID());
    if (!pDX->m_bSaveAndValidate) {
        edit.SetValue(dsu);
        return;
    }
    // The message must come before Fail, which in MFC throws and so does not return here.
    if (!edit.GetValue(dsu)) {
        AfxMessageBox(host::kMsgEnterNumber, MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}
