/*
 * Lets the user load, edit and save the simulation settings in a dialog, and forms the tool's
 * arguments for them. Prepare has to run first: it sets the length unit, the paths and the choice
 * between ini file and control statements, which Load, Save, OnCancel and AppendArguments then
 * follow. Loading fills m_Values, Show brings the values to the controls, and UpdateData(TRUE)
 * brings edits back before a save or a unit change. Lengths in m_Values are in the unit
 * m_Stack.metric tells, so numbers and flag have to change together.
 */
#include "settings_dialog.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "afx/file.h"
#include "conduix/replacing_text_file.h"
#include "design/design.h"
#include "design/user_units.h"
#include "utility/app_error.h"
#include "utility/application.h"
#include "utility/file_path.h"
#include "utility/messages.h"
#include "utility/process.h"
#include "utility/registry.h"
#include "utility/regular_file.h"
#include "utility/replacing_file.h"

namespace morvaleport {

namespace {

// First of three consecutive texts, which OnInitDialog adds in order so that the list index equals
// the frequency unit's number.
constexpr UINT kMsgUnitMHz = 20005;
constexpr UINT kMsgUseThou = 20008;
constexpr UINT kMsgUseMillimetres = 20009;
constexpr UINT kMsgBadIni = 20010;
constexpr UINT kMsgFile = 20011;

constexpr int IDC_FREQUENCY = 1000, IDC_COUPLING = 1001, IDC_CONSTANT = 1003, IDC_LOSS = 1004, IDC_UNIT = 1005,
              IDC_DIELECTRIC = 1006, IDC_TOP_CONDUCTIVITY = 1007, IDC_BOTTOM_CONDUCTIVITY = 1008,
              IDC_TOP_PLATING = 1009, IDC_BOTTOM_PLATING = 1010, IDC_TOP_PLATING_CONDUCTIVITY = 1011,
              IDC_BOTTOM_PLATING_CONDUCTIVITY = 1012, IDC_TOP_THICKNESS = 1013, IDC_BOTTOM_THICKNESS = 1014,
              IDC_TOP_PLATING_THICKNESS = 1015, IDC_BOTTOM_PLATING_THICKNESS = 1016, IDC_VIA_CONDUCTIVITY = 1017,
              IDC_VIA_THICKNESS = 1018, IDC_GROUND_PLANE = 1019, IDC_AIR_GAP = 1020, IDC_AIR_GAP_THICKNESS = 1021;
// The largest values the dialog takes: a length in the shown unit (a
// kilometre in millimetres), a frequency in the shown unit.
constexpr double kLargestLength = 1000000;
// 2^31 - 1, the largest value a 32-bit long holds, so the bound fits on platforms with either
// width of long.
constexpr long kLargestFrequency = 2147483647;

constexpr int IDC_SAVE_DEFAULTS = 3, IDC_DEFAULTS = 4, IDC_RELOAD = 7, IDC_UNITS = 8, IDC_SAVE = 9;

CString RegistryKey() { return "Software\\" + CApplication::GetCompanyName(true) + "\\Morvale"; }

// The runner splits its command line by the Windows rules: a path holding a
// blank or a quote is quoted so that it stays one argument.
CString Argument(const CString& text) {
    const std::string plain(text.GetString());
    // An empty text is quoted too, since unquoted it would vanish from the command line and the
    // next argument would take its place.
    if (plain.find_first_of(" \t\"") == std::string::npos && !plain.empty()) return text;
    return CString(host::QuoteCommandArgument(plain).c_str());
}

// The settings files are written through the suite's one replacing rule,
// whose refusals only its own texts name.
CString SystemErrorText() { return CString(host::ReplacingFile::ErrorText(errno)); }

}  // namespace

CString WithExtension(const CString& path, const char* extension) {
    CFilePath p(path);
    p.SetExtension(extension);
    return p.GetPath();
}

CMorvaleIntrfcDialog::CMorvaleIntrfcDialog() : CDialog(kTemplate) {}

// In the control-statement form m_Ini is never opened, which is why the other methods test
// m_bControlStatements before they use it.
bool CMorvaleIntrfcDialog::Prepare(CDesign* design, const CString& boardPath) {
    m_Stack.metric = design->IsMetric();
    m_IniPath = WithExtension(boardPath, "ini");
    m_PcsPath = WithExtension(boardPath, "pcs");
    CRegistry registry(RegistryKey(), HKEY_LOCAL_MACHINE);
    CString version;
    registry.GetValue("VERSION", version);
    // Exactly "1" chooses the control statements; any other text means the ini file.
    m_bControlStatements = version == "1";
    CString tool = "morvale0.exe";
    registry.GetValue("EXEPATH", tool);
    // The defaults lie beside the tool, not the board, so boards share them: morvale0.exe gives
    // morvale0.dlp.
    m_DefaultsPath = WithExtension(tool, "dlp");
    if (m_bControlStatements) return true;
    // Cleared so that a failure that sets no errno is not reported with the reason of an earlier
    // call.
    errno = 0;
    // m_bIniExisted decides later whether Load reads the file and whether OnCancel removes it.
    if (!m_Ini.Open(m_IniPath, m_bIniExisted, false)) {
        CAppError::ReportError(kMsgFile, m_IniPath, SystemErrorText());
        return false;
    }
    return true;
}

// On false m_Values is untouched and the caller goes on to its next source. On true the file has
// been read over the present values, so a keyword it lacks can leave an earlier value in place.
bool CMorvaleIntrfcDialog::ReadControlStatementFile(const CString& path) {
    std::string text;
    if (!host::ReadRegularFile(std::string(path), text)) {
        // Copied at once, because the calls that build and show the report may change errno.
        const int error = errno;
        // A missing file is an ordinary case and passes without a message.
        if (error == ENOENT) return false;
        // A fifo would keep the dialog waiting for ever and a device might
        // never end; the next source of the settings is taken instead.
        CAppError::ReportError(("Cannot read " + std::string(path) + ": " + host::ReplacingFile::ErrorText(error)).c_str());
        return false;
    }
    ReadControlStatements(text, m_Values, m_Stack);
    return true;
}

void CMorvaleIntrfcDialog::ApplyDefaults() {
    // The chosen frequency unit outlives the defaults; only the number is formed anew for it.
    const int unit = m_Values.frequencyUnit;
    SimulationValues defaults = BuiltInDefaults(m_Stack.metric, unit);
    // The built-in values go in first because the defaults file is read over them and need not
    // name every value.
    m_Values = defaults;
    if (!ReadControlStatementFile(m_DefaultsPath)) m_Values = defaults;
}

void CMorvaleIntrfcDialog::Load() {
    if (!m_bControlStatements && m_bIniExisted) {
        // ReadIni may have changed some values before it finds an error, so it works on a copy
        // that is taken over only on success.
        SimulationValues read = m_Values;
        const int error = ReadIni(m_Ini, read, m_Stack);
        if (error == 0) {
            m_Values = read;
            return;
        }
        // After the report the code falls through to the control statements beside the board, and
        // from there to the defaults.
        CAppError::ReportError(kMsgBadIni, std::to_string(error).c_str());
    }
    if (!ReadControlStatementFile(m_PcsPath)) ApplyDefaults();
}

BOOL CMorvaleIntrfcDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    Load();
    // Remembers which unit the visible number is in, as the next exchange overwrites
    // m_Values.frequencyUnit.
    m_ShownFrequencyUnit = m_Values.frequencyUnit;
    m_Units.AttachTo(this, IDC_UNIT);
    m_Units.ResetContent();
    // The list has to be filled before Show, which selects an entry by its index.
    for (UINT id = kMsgUnitMHz; id < kMsgUnitMHz + 3; ++id) m_Units.AddString(host::MessageText(id).c_str());
    Show();
    // Fields of a metal the board lacks stay disabled while the dialog is open: RefreshEnabling
    // does not touch these controls.
    if (!m_Stack.topMetal)
        for (int id : {IDC_TOP_CONDUCTIVITY, IDC_TOP_THICKNESS, 1031, 1024, IDC_TOP_PLATING}) GetDlgItem(id)->EnableWindow(FALSE);
    if (!m_Stack.bottomMetal)
        for (int id : {IDC_BOTTOM_CONDUCTIVITY, IDC_BOTTOM_THICKNESS, 1032, 1026, IDC_BOTTOM_PLATING})
            GetDlgItem(id)->EnableWindow(FALSE);
    return TRUE;
}

// The exchange comes first because RefreshEnabling reads the check boxes, not m_Values.
void CMorvaleIntrfcDialog::Show() {
    UpdateData(FALSE);
    ShowUnitLabels();
    RefreshEnabling();
}

void CMorvaleIntrfcDialog::ShowUnitLabels() {
    const CString label = "[" + CUnits::GetString(m_Stack.metric ? 0 : 1) + "]";
    // Eight labels, matching the eight lengths that ToggleLengthUnit converts.
    for (int id = 1022; id <= 1029; ++id) SetDlgItemText(id, label);
    SetDlgItemText(IDC_UNITS, host::MessageText(m_Stack.metric ? kMsgUseMillimetres : kMsgUseThou).c_str());
}

// Works from the controls alone, so a click can update the enabling without an exchange that might
// refuse a half-typed number.
void CMorvaleIntrfcDialog::RefreshEnabling() {
    auto checked = [&](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
    auto enable = [&](std::initializer_list<int> ids, bool on) {
        for (int id : ids) GetDlgItem(id)->EnableWindow(on);
    };
    enable({IDC_TOP_PLATING_CONDUCTIVITY, IDC_TOP_PLATING_THICKNESS, 1025}, checked(IDC_TOP_PLATING));
    enable({IDC_BOTTOM_PLATING_CONDUCTIVITY, IDC_BOTTOM_PLATING_THICKNESS, 1027}, checked(IDC_BOTTOM_PLATING));
    const bool ground = checked(IDC_GROUND_PLANE);
    enable({IDC_AIR_GAP}, ground);
    // Depends on the line before: a box still checked but disabled for want of a ground plane
    // counts as no air gap.
    const bool air = GetDlgItem(IDC_AIR_GAP)->IsWindowEnabled() && checked(IDC_AIR_GAP);
    enable({1034, IDC_AIR_GAP_THICKNESS, 1029}, air);
    // The same rule as WritesViaMetal, taken from the controls; the two have to change together.
    // With top metal only and a ground plane, the via fields are open until the air gap is
    // checked.
    enable({IDC_VIA_CONDUCTIVITY, IDC_VIA_THICKNESS}, (m_Stack.topMetal && m_Stack.bottomMetal) || (ground && !air));
}

void CMorvaleIntrfcDialog::DoDataExchange(CDataExchange* pDX) {
    SimulationValues& v = m_Values;
    // A negative frequency or length would reach the tool's files as it stands.
    auto length = [&](int id, double& value) {
        // The range check directly follows its field's exchange, as MFC requires, so that a
        // refused value is tied to the right control.
        DDX_Text(pDX, id, value);
        DDV_MinMaxDouble(pDX, value, 0, kLargestLength);
    };
    DDX_Text(pDX, IDC_FREQUENCY, v.frequency);
    DDV_MinMaxLong(pDX, v.frequency, 0, kLargestFrequency);
    DDX_CBIndex(pDX, IDC_UNIT, v.frequencyUnit);
    length(IDC_COUPLING, v.couplingRadius);
    length(IDC_DIELECTRIC, v.dielectricThickness);
    DDX_Text(pDX, IDC_CONSTANT, v.dielectricConstant);
    DDX_Text(pDX, IDC_LOSS, v.lossTangent);
    DDX_Text(pDX, IDC_TOP_CONDUCTIVITY, v.topConductivity);
    length(IDC_TOP_THICKNESS, v.topThickness);
    DDX_Check(pDX, IDC_TOP_PLATING, v.topPlating);
    DDX_Text(pDX, IDC_TOP_PLATING_CONDUCTIVITY, v.topPlatingConductivity);
    length(IDC_TOP_PLATING_THICKNESS, v.topPlatingThickness);
    DDX_Text(pDX, IDC_BOTTOM_CONDUCTIVITY, v.bottomConductivity);
    length(IDC_BOTTOM_THICKNESS, v.bottomThickness);
    DDX_Check(pDX, IDC_BOTTOM_PLATING, v.bottomPlating);
    DDX_Text(pDX, IDC_BOTTOM_PLATING_CONDUCTIVITY, v.bottomPlatingConductivity);
    length(IDC_BOTTOM_PLATING_THICKNESS, v.bottomPlatingThickness);
    DDX_Text(pDX, IDC_VIA_CONDUCTIVITY, v.viaConductivity);
    length(IDC_VIA_THICKNESS, v.viaThickness);
    DDX_Check(pDX, IDC_GROUND_PLANE, v.groundPlane);
    DDX_Check(pDX, IDC_AIR_GAP, v.airGap);
    length(IDC_AIR_GAP_THICKNESS, v.airGapThickness);
    // The air gap counts only while the ground plane allows it.
    if (pDX->m_bSaveAndValidate && !v.groundPlane) v.airGap = 0;
}

// When the selection changes, the number on screen still belongs to the previous unit. It goes
// through hertz: 100 MHz becomes 100000000 Hz and then 100000 kHz. The result is whole, so 1500
// kHz becomes 2 MHz.
void CMorvaleIntrfcDialog::ChangeFrequencyUnit() {
    const int previous = m_ShownFrequencyUnit;
    if (!UpdateData(TRUE)) return;
    const double hertz = double(m_Values.frequency) * HertzPerUnit(previous);
    m_Values.frequency = FrequencyFromHertz(hertz, m_Values.frequencyUnit);
    m_ShownFrequencyUnit = m_Values.frequencyUnit;
    Show();
}

void CMorvaleIntrfcDialog::ToggleLengthUnit() {
    if (!UpdateData(TRUE)) return;
    // Chosen by the unit before the flip: 0.8 mm times 39.37007874 gives 31.496063 thou, and
    // dividing brings back 0.8 after rounding to seven decimals.
    const double factor = m_Stack.metric ? 39.37007874015748 : 1 / 39.37007874015748;
    SimulationValues& v = m_Values;
    for (double* length : {&v.couplingRadius, &v.dielectricThickness, &v.viaThickness, &v.airGapThickness,
                           &v.topThickness, &v.bottomThickness, &v.topPlatingThickness, &v.bottomPlatingThickness})
        *length = RoundSeven(*length * factor);
    m_Stack.metric = !m_Stack.metric;
    Show();
}

// Serves both the board's own file and the shared defaults. It writes m_Values as last exchanged,
// so callers run UpdateData(TRUE) first.
bool CMorvaleIntrfcDialog::SaveControlStatements(const CString& path) {
    // By the suite's one rule for replacing a file: a failed write keeps
    // the earlier settings, and a fifo or device there is refused.
    CReplacingTextFile file;
    try {
        file.Open(path);
        file.WriteString(ControlStatements(m_Values, m_Stack).c_str());
        file.Commit();
    } catch (const CFileException& e) {
        CAppError::ReportError(kMsgFile, path, WriteFailureReason(e));
        return false;
    }
    return true;
}

bool CMorvaleIntrfcDialog::Save() {
    if (!UpdateData(TRUE)) return false;
    if (m_bControlStatements) return SaveControlStatements(m_PcsPath);
    if (!WriteIni(m_Ini, m_Values, m_Stack)) {
        CAppError::ReportError(kMsgFile, m_IniPath, SystemErrorText());
        return false;
    }
    // From here on Cancel keeps the file and Reload reads it.
    m_bIniExisted = true;
    return true;
}

BOOL CMorvaleIntrfcDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (id == IDC_UNIT && HIWORD(wParam) == CBN_SELCHANGE) {
        ChangeFrequencyUnit();
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (id) {
            case IDC_TOP_PLATING:
            case IDC_BOTTOM_PLATING:
            case IDC_GROUND_PLANE:
            case IDC_AIR_GAP: RefreshEnabling(); return TRUE;
            case IDC_UNITS: ToggleLengthUnit(); return TRUE;
            // Changes only the dialog's values; no file is written until a save.
            case IDC_DEFAULTS: ApplyDefaults(); Show(); return TRUE;
            case IDC_RELOAD: Load(); Show(); return TRUE;
            // Show also clears an air gap box that the exchange has dropped for want of a ground
            // plane.
            case IDC_SAVE: Save(); Show(); return TRUE;
            // The defaults are written as control statements even when the board's settings live
            // in an ini file, since ApplyDefaults reads that form.
            case IDC_SAVE_DEFAULTS:
                if (UpdateData(TRUE)) SaveControlStatements(m_DefaultsPath);
                Show();
                return TRUE;
            default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

// A refused value or a failed write keeps the dialog open with the entries still there.
void CMorvaleIntrfcDialog::OnOK() {
    if (Save()) EndDialog(IDOK);
}

void CMorvaleIntrfcDialog::OnCancel() {
    // Removes the ini file that Prepare created, unless a save has filled it in the meantime.
    if (!m_bControlStatements && !m_bIniExisted) m_Ini.Remove();
    EndDialog(IDCANCEL);
}

// The ini form passes the whole path as one argument, the control-statement form passes file name
// and folder as two. Each is quoted on its own, after a separating blank.
void CMorvaleIntrfcDialog::AppendArguments(CString& args, const CString& shortPath) const {
    if (!m_bControlStatements) {
        args += " " + Argument(shortPath);
        return;
    }
    CFilePath p(shortPath);
    CString folder = p.GetDrive() + p.GetDirectory();
    // A board named without a folder lies in the current one; an empty
    // argument would leave the tool without the folder it expects.
    if (folder.IsEmpty()) folder = "./";
    args += " " + Argument(p.GetFileName()) + " " + Argument(folder);
}

}  // namespace morvaleport
