/*
 * Runs the options dialog of the GenCAD export and keeps its settings between runs. Opening the
 * dialog reads the settings and moves them into the controls; OK moves them back, checks them and
 * saves them before the dialog closes. Most controls go through DoDataExchange, but the unit type
 * and the attribute names are taken from their combo boxes in OnOK. SetDesign has to come before
 * the dialog opens, as the attribute lists, the units text and the output path depend on the
 * design.
 */
#include "export_dialog.h"

#include <string>

#include "design/design.h"
#include "panelkit/combo_fillers.h"
#include "panelkit/file_browser.h"
#include "utility/file_path.h"
#include "utility/messages.h"
#include "utility/settings.h"
#include "utility/ui.h"

namespace sarnex {

namespace {

// The settings in the order they are read and written; each is a number or a text.
struct SettingEntry {
    const char* name;
    // Exactly one of the two member pointers is set in each row. Read and Write test this one and
    // take the other when it is null.
    int GencadSettings::*number;
    CString GencadSettings::*text;
};

// A new setting needs a row here to be loaded and saved; both directions walk this one table, so
// they cannot disagree on a name.
constexpr SettingEntry kSettings[] = {
    {"FiducialAttributeName", nullptr, &GencadSettings::FiducialAttributeName},
    {"IdentifyFiducials", &GencadSettings::IdentifyFiducials, nullptr},
    {"IncludeCompAttributes", &GencadSettings::IncludeCompAttributes, nullptr},
    {"IncludeCopper", &GencadSettings::IncludeCopper, nullptr},
    {"IncludeDocSymbols", &GencadSettings::IncludeDocSymbols, nullptr},
    {"AlwaysOverwrite", &GencadSettings::AlwaysOverwrite, nullptr},
    {"SubstPartName", &GencadSettings::SubstPartName, nullptr},
    {"SubstPartNameAttributeName", nullptr, &GencadSettings::SubstPartNameAttributeName},
    {"UnitsType", &GencadSettings::UnitsType, nullptr},
    {"UnitsPrecision", &GencadSettings::UnitsPrecision, nullptr},
    {"UseDesignOrigin", &GencadSettings::UseDesignOrigin, nullptr},
    {"UseDesignUnits", &GencadSettings::UseDesignUnits, nullptr},
};

}  // namespace

void GencadSettings::Read() {
    CAppRegistry registry(kSettingsSection);
    for (const SettingEntry& entry : kSettings) {
        if (entry.number)
            registry.GetValue(entry.name, this->*entry.number);
        else
            registry.GetValue(entry.name, this->*entry.text);
    }
}

void GencadSettings::Write() const {
    CAppRegistry registry(kSettingsSection);
    for (const SettingEntry& entry : kSettings) {
        if (entry.number)
            registry.SetValue(entry.name, this->*entry.number);
        else
            registry.SetValue(entry.name, (this->*entry.text).GetString());
    }
}

CExportGencadDialog::CExportGencadDialog(CWnd* parent) : CDialog(IDD, parent) {}

CExportGencadDialog::~CExportGencadDialog() { PopHelp(); }

void CExportGencadDialog::SetDesign(CDesign* design) {
    m_pDesign = design;
    // The path is built even without a design, so the dialog can open with a null pointer here.
    CFilePath path(design ? design->GetPathName().GetString() : "");
    path.SetExtension("cad");
    m_OutputPath = path.GetPath();
}

BOOL CExportGencadDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CHelpContext::Push(kHelpGencad);
    // Tells PopHelp that there is a help context to take back, so a dialog that never got this far
    // pops nothing.
    m_bHelpPushed = true;

    m_Settings.Read();
    {
        // FALSE means the direction towards the controls. This ties the four members to their
        // windows and must come before the combo boxes are filled and the spin button is set.
        CDataExchange exchange(this, FALSE);
        DDX_Control(&exchange, IDC_FIDUCIAL_NAME, m_FiducialNames);
        DDX_Control(&exchange, IDC_SUBST_NAME, m_SubstNames);
        DDX_Control(&exchange, IDC_UNITS, m_Units);
        DDX_Control(&exchange, IDC_PRECISION_SPIN, m_PrecisionSpin);
    }
    FillAttribNameCombo(&m_FiducialNames, m_pDesign, m_Settings.FiducialAttributeName);
    FillAttribNameCombo(&m_SubstNames, m_pDesign, m_Settings.SubstPartNameAttributeName);

    if (m_pDesign) {
        SetDlgItemText(IDC_DESIGN_UNITS_TEXT,
                       host::InsertArguments(host::MessageText(kMsgDesignUnits),
                                             {m_pDesign->GetUnitsString(), std::to_string(m_pDesign->GetPrecision())})
                           .c_str());
    }
    GetDlgItem(IDC_DESIGN_UNITS_TEXT)->EnableWindow(FALSE);

    // The fiducial settings are kept but not offered.
    for (int id : {IDC_IDENTIFY_FIDUCIALS, IDC_FIDUCIAL_NAME, IDC_INCLUDE_DOC_SYMBOLS}) {
        GetDlgItem(id)->ShowWindow(SW_HIDE);
        GetDlgItem(id)->EnableWindow(FALSE);
    }

    // The radio index and the checked button say the same thing. Both must be set before
    // UpdateData, which sends m_UnitsRadio to the pair of buttons.
    m_UnitsRadio = m_Settings.UseDesignUnits ? 1 : 0;
    CheckRadioButton(IDC_USE_THESE_UNITS, IDC_USE_DESIGN_UNITS,
                     m_Settings.UseDesignUnits ? IDC_USE_DESIGN_UNITS : IDC_USE_THESE_UNITS);
    m_PrecisionSpin.SetRange(0, 6);
    m_PrecisionSpin.SetPos(m_Settings.UnitsPrecision);
    FillUnitCombo(&m_Units, m_Settings.UnitsType);
    // Sends the loaded settings to the controls. The Enable calls below read the check boxes back
    // from the window, so they have to follow it.
    UpdateData(FALSE);
    EnableList(IDC_IDENTIFY_FIDUCIALS, IDC_FIDUCIAL_NAME);
    EnableList(IDC_SUBST_PART_NAME, IDC_SUBST_NAME);
    EnableUnitControls();
    return TRUE;
}

void CExportGencadDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_OUTPUT_PATH, m_OutputPath);
    DDX_Check(pDX, IDC_ALWAYS_OVERWRITE, m_Settings.AlwaysOverwrite);
    DDX_Check(pDX, IDC_INCLUDE_ATTRIBUTES, m_Settings.IncludeCompAttributes);
    DDX_Check(pDX, IDC_SUBST_PART_NAME, m_Settings.SubstPartName);
    DDX_Check(pDX, IDC_INCLUDE_COPPER, m_Settings.IncludeCopper);
    DDX_Check(pDX, IDC_IDENTIFY_FIDUCIALS, m_Settings.IdentifyFiducials);
    DDX_Check(pDX, IDC_INCLUDE_DOC_SYMBOLS, m_Settings.IncludeDocSymbols);
    DDX_Check(pDX, IDC_USE_DESIGN_ORIGIN, m_Settings.UseDesignOrigin);
    DDX_Radio(pDX, IDC_USE_THESE_UNITS, m_UnitsRadio);
    DDX_Text(pDX, IDC_PRECISION, m_Settings.UnitsPrecision);
    // The range check belongs to the field exchanged just before it and must stay right after the
    // precision. It matches the spin button's range of 0 to 6.
    DDV_MinMaxInt(pDX, m_Settings.UnitsPrecision, 0, 6);
}

void CExportGencadDialog::EnableList(int checkId, int listId) {
    GetDlgItem(listId)->EnableWindow(IsDlgButtonChecked(checkId) == BST_CHECKED);
}

// The unit list and precision work only with the dialog's own units, and the design's units text
// only with the design's, so one group is always greyed.
void CExportGencadDialog::EnableUnitControls() {
    const BOOL designUnits = IsDlgButtonChecked(IDC_USE_DESIGN_UNITS) == BST_CHECKED;
    for (int id : {int(IDC_UNITS), int(IDC_PRECISION), int(IDC_PRECISION_SPIN), int(IDC_PRECISION_LABEL)})
        GetDlgItem(id)->EnableWindow(!designUnits);
    GetDlgItem(IDC_DESIGN_UNITS_TEXT)->EnableWindow(designUnits);
}

// Sets the member and the edit field together. UpdateData is not used here, so other edits in the
// dialog are neither read nor overwritten. Cancelling the browser keeps the old path.
void CExportGencadDialog::Browse() {
    CFileBrowser browser(".cad", m_OutputPath, 6, host::MessageText(kMsgFileFilter).c_str(), this);
    if (browser.DoModal() != IDOK) return;
    m_OutputPath = browser.GetPathName();
    SetDlgItemText(IDC_OUTPUT_PATH, m_OutputPath);
}

// Handles the clicks that change the dialog itself. Anything else, OK and Cancel included, goes on
// to CDialog.
BOOL CExportGencadDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
            case IDC_BROWSE: Browse(); return TRUE;
            case IDC_HELP_BUTTON: PostMessageA(WM_COMMAND, kHelpCommand, 0); return TRUE;
            case IDC_IDENTIFY_FIDUCIALS: EnableList(IDC_IDENTIFY_FIDUCIALS, IDC_FIDUCIAL_NAME); return TRUE;
            case IDC_SUBST_PART_NAME: EnableList(IDC_SUBST_PART_NAME, IDC_SUBST_NAME); return TRUE;
            case IDC_USE_THESE_UNITS:
            case IDC_USE_DESIGN_UNITS: EnableUnitControls(); return TRUE;
            default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Each early return leaves the dialog open with nothing saved, although UpdateData may already
// have changed m_Settings in memory.
void CExportGencadDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    bool stay = false;
    CWnd* identify = GetDlgItem(IDC_IDENTIFY_FIDUCIALS);
    // OnInitDialog hides this check box, so a stored IdentifyFiducials of 1 does not ask for a
    // name the user has no way to choose.
    if (identify->IsWindowVisible() && IsDlgButtonChecked(IDC_IDENTIFY_FIDUCIALS) == BST_CHECKED) {
        if (m_FiducialNames.GetCurSel() < 0) {
            AfxMessageBox(kMsgChooseFiducial);
            stay = true;
        } else {
            m_FiducialNames.GetLBText(m_FiducialNames.GetCurSel(), m_Settings.FiducialAttributeName);
        }
    }
    if (m_Settings.SubstPartName) {
        if (m_SubstNames.GetCurSel() < 0) {
            AfxMessageBox(kMsgChooseSubstitute);
            return;
        }
        m_SubstNames.GetLBText(m_SubstNames.GetCurSel(), m_Settings.SubstPartNameAttributeName);
    }
    if (stay) return;
    // Asked only after the other checks have passed. Any answer but Yes goes back to the dialog,
    // where the path can be changed.
    if (!m_Settings.AlwaysOverwrite && CFilePath(m_OutputPath).DoesFileExist() &&
        AfxMessageBox(kMsgOverwrite, MB_YESNO) != IDYES)
        return;
    m_Settings.UseDesignUnits = IsDlgButtonChecked(IDC_USE_DESIGN_UNITS) == BST_CHECKED ? 1 : 0;
    if (!m_Settings.UseDesignUnits) {
        DWORD_PTR units = GetSelectedItemData(&m_Units);
        // With nothing selected the former unit type stays, as it does when the design's units are
        // used.
        if (units != static_cast<DWORD_PTR>(CB_ERR)) m_Settings.UnitsType = static_cast<int>(units);
    }
    m_Settings.Write();
    EndDialog(IDOK);
}

// Called from both DestroyWindow and the destructor. Clearing the flag first makes the second call
// do nothing, so one push is matched by one pop.
void CExportGencadDialog::PopHelp() {
    if (!m_bHelpPushed) return;
    m_bHelpPushed = false;
    CHelpContext::Pop();
}

BOOL CExportGencadDialog::DestroyWindow() {
    PopHelp();
    return CDialog::DestroyWindow();
}

}  // namespace sarnex
