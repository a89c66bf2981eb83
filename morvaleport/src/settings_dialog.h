#pragma once
// CMorvaleIntrfcDialog: the simulation settings asked for before the board
// file is written, kept in the ini file or the control-statement file
// beside the board file.
#include "afx/window.h"
#include "simulation_settings.h"
#include "utility/ini_file.h"

class CDesign;

namespace morvaleport {

// The path with its extension replaced (the board file's companions).
CString WithExtension(const CString& path, const char* extension);

class CMorvaleIntrfcDialog : public CDialog {
public:
    static constexpr UINT kTemplate = 129;

    CMorvaleIntrfcDialog();

    // The settings step: takes the design's unit, forms the file paths and
    // reads the form from the registry. In the ini form the ini file is
    // opened (created when missing); false (message 20011) when it cannot be.
    bool Prepare(CDesign* design, const CString& boardPath);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;

    // The tool's arguments for the board file's short path, appended to args.
    void AppendArguments(CString& args, const CString& shortPath) const;

    // Loads the values: ini file, else control statements beside the board, else the defaults.
    void Load();
    void ApplyDefaults();
    bool Save();
    bool SaveControlStatements(const CString& path);

    SimulationValues m_Values;
    SimulationStack m_Stack;
    bool m_bControlStatements = false;
    CString m_IniPath;
    CString m_PcsPath;
    CString m_DefaultsPath;
    bool m_bIniExisted = false;

private:
    bool ReadControlStatementFile(const CString& path);
    void ShowUnitLabels();
    void RefreshEnabling();
    void ChangeFrequencyUnit();
    void ToggleLengthUnit();
    void Show();

    CIniFile m_Ini;
    CComboBox m_Units;
    int m_ShownFrequencyUnit = UnitMHz;
};

}  // namespace morvaleport
