#pragma once
// CExportGencadDialog: the GenCAD export's options (dialog 12700). It holds
// the twelve settings the writer reads, kept under "GenCAD\Settings" in the
// host's per-user settings, and the output path.
#include "afx/window.h"

class CDesign;

namespace sarnex {

inline constexpr UINT kMsgTitle = 12700;            // "Output GenCAD"
inline constexpr UINT kMsgOverwrite = 12701;        // the output file exists
inline constexpr UINT kMsgChooseFiducial = 12702;
inline constexpr UINT kMsgNotPcb = 12703;           // only PCB designs are written
inline constexpr UINT kMsgChooseSubstitute = 12705;
inline constexpr UINT kMsgDesignUnits = 12706;      // "%1 Precision %2"
inline constexpr UINT kMsgFileFilter = 12707;
inline constexpr UINT kHelpGencad = 2422;
inline constexpr UINT kHelpCommand = 57670;
inline constexpr const char* kSettingsSection = "GenCAD\\Settings";

// The settings with their defaults.
struct GencadSettings {
    CString FiducialAttributeName;
    int IdentifyFiducials = 0;
    int IncludeCompAttributes = 0;
    int IncludeCopper = 0;
    int IncludeDocSymbols = 0;
    int AlwaysOverwrite = 0;
    int SubstPartName = 0;
    CString SubstPartNameAttributeName;
    int UnitsType = 0;
    int UnitsPrecision = 3;
    int UseDesignOrigin = 1;
    int UseDesignUnits = 0;

    void Read();
    void Write() const;
};

class CExportGencadDialog : public CDialog {
public:
    enum { IDD = 12700 };
    enum {
        IDC_OUTPUT_PATH = 2000,
        IDC_BROWSE = 2001,
        IDC_FIDUCIAL_NAME = 2002,
        IDC_SUBST_NAME = 2003,
        IDC_HELP_BUTTON = 2004,
        IDC_USE_THESE_UNITS = 2014,
        IDC_USE_DESIGN_UNITS = 2015,
        IDC_PRECISION_LABEL = 2016,
        IDC_ALWAYS_OVERWRITE = 2017,
        IDC_USE_DESIGN_ORIGIN = 2018,
        IDC_IDENTIFY_FIDUCIALS = 2019,
        IDC_INCLUDE_DOC_SYMBOLS = 2022,
        IDC_INCLUDE_ATTRIBUTES = 2023,
        IDC_SUBST_PART_NAME = 2024,
        IDC_DESIGN_UNITS_TEXT = 2025,
        IDC_INCLUDE_COPPER = 2026,
        IDC_UNITS = 1629,
        IDC_PRECISION = 1631,
        IDC_PRECISION_SPIN = 1632,
    };

    explicit CExportGencadDialog(CWnd* parent = nullptr);
    ~CExportGencadDialog() override;

    // The design written; the output path becomes its path with the extension "cad".
    void SetDesign(CDesign* design);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL DestroyWindow() override;

    GencadSettings m_Settings;
    CString m_OutputPath;

private:
    void EnableUnitControls();
    void EnableList(int checkId, int listId);
    void Browse();
    void PopHelp();

    CDesign* m_pDesign = nullptr;
    CComboBox m_FiducialNames;
    CComboBox m_SubstNames;
    CComboBox m_Units;
    CSpinButtonCtrl m_PrecisionSpin;
    int m_UnitsRadio = 0;  // 0: these units (2014), 1: the design's (2015)
    bool m_bHelpPushed = false;
};

}  // namespace sarnex
