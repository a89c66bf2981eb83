/*
 * Asks how the x and y columns are to be read and in which units, and writes the answers both into
 * the import and into the stored settings. It reads the import's detected mode, so the header has
 * to be mapped before the dialog is made. If no mode was detected it closes itself at once and the
 * import keeps the values it had.
 */
#include "import_placement_dialog.h"

#include "import_component_csv.h"
#include "linkroll_messages.h"
#include "utility/messages.h"
#include "utility/settings.h"
#include "utility/ui.h"

namespace linkroll {

namespace {

constexpr UINT kHelpId = 2063;

struct UnitButton {
    int id;
    int units;
};
// The unit code each radio button stands for; an unknown code checks "Thou/Mils".
constexpr UnitButton kUnitButtons[] = {{kIdInches, 2}, {kIdThou, 1}, {kIdCentimetres, 3}, {kIdMillimetres, 0}};

UINT ModeText(int mode) {
    switch (mode) {
        case ModePlacementPosition: return kMsgModePlacementPosition;
        case ModeComponentCentre: return kMsgModeComponentCentre;
        case ModeComponentPosition: return kMsgModeComponentPosition;
        default: return kMsgUndefined;
    }
}

}  // namespace

// A stored mode goes before the one suggested by the file's header.
CImportPlacementDialog::CImportPlacementDialog(CImportComponentCSV* import)
    : CDialog(kPlacementDialogTemplate),
      m_pImport(import),
      m_SelectMode(import->m_PositionMode != ModeNone ? import->m_PositionMode : import->m_DetectedMode),
      m_SelectUnits(import->m_Units) {}

void CImportPlacementDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdModeCombo, m_Mode);
    DDX_Control(pDX, kIdInches, m_Inches);
    DDX_Control(pDX, kIdThou, m_Thou);
    DDX_Control(pDX, kIdCentimetres, m_Centimetres);
    DDX_Control(pDX, kIdMillimetres, m_Millimetres);
}

BOOL CImportPlacementDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CHelpContext::Push(kHelpId);
    // Tells EndDialog that there is a help entry to take off.
    m_bHelpPushed = true;
    // Without x and y columns there is nothing to ask.
    if (m_pImport->m_DetectedMode == ModeNone) {
        // Closes without passing through OnOK, so no setting is written.
        EndDialog(IDOK);
        return TRUE;
    }
    AddComboEntry(&m_Mode, kMsgModePlacementPosition, ModePlacementPosition);
    AddComboEntry(&m_Mode, kMsgModeComponentCentre, ModeComponentCentre);
    AddComboEntry(&m_Mode, kMsgModeComponentPosition, ModeComponentPosition);
    SelectComboEntry(&m_Mode, static_cast<DWORD_PTR>(m_SelectMode));
    int checked = kIdThou;
    for (const UnitButton& button : kUnitButtons)
        if (button.units == m_SelectUnits) checked = button.id;
    // CheckRadioButton clears the whole range of ids between the first two, so the four unit
    // buttons must lie within it.
    CheckRadioButton(kIdInches, kIdMillimetres, checked);
    SetDlgItemText(kIdDetectedMode, host::MessageText(ModeText(m_pImport->m_DetectedMode)).c_str());
    return TRUE;
}

void CImportPlacementDialog::OnOK() {
    // If the exchange fails the dialog stays open and nothing is stored.
    if (!UpdateData(TRUE)) return;
    const DWORD_PTR selected = GetSelectedItemData(&m_Mode);
    // Nothing selected (a stored mode the list does not offer): the file's own suggestion.
    m_pImport->m_PositionMode =
        selected == static_cast<DWORD_PTR>(CB_ERR) ? m_pImport->m_DetectedMode : static_cast<int>(selected);
    CAppRegistry registry("ImportComponentCSV");
    // A choice equal to the suggestion is removed from the settings, so the next file's own
    // suggestion applies. With 2 detected, choosing 2 stores nothing, while choosing 1 stores 1
    // and selects it next time.
    if (m_pImport->m_PositionMode == m_pImport->m_DetectedMode)
        registry.DeleteValue("PositionMode");
    else
        registry.SetValue("PositionMode", m_pImport->m_PositionMode);
    // Starts at the code for thou, which is why the loop can skip that button.
    int units = 1;
    for (const UnitButton& button : kUnitButtons)
        if (button.id != kIdThou && IsDlgButtonChecked(button.id) == BST_CHECKED) units = button.units;
    m_pImport->m_Units = units;
    registry.SetValue("Units", units);
    EndDialog(IDOK);
}

// The flag is cleared after the pop, so a second call cannot take off a help entry that belongs to
// someone else.
void CImportPlacementDialog::EndDialog(int result) {
    if (m_bHelpPushed) CHelpContext::Pop();
    m_bHelpPushed = false;
    CDialog::EndDialog(result);
}

}  // namespace linkroll
