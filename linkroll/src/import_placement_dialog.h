#pragma once
// CImportPlacementDialog: asks how a placement file's positions are to be
// read (which point of a part they give) and in which unit.
#include "afx/window.h"

namespace linkroll {

class CImportComponentCSV;

// Control ids of the dialog.
constexpr int kIdModeCombo = 1000;
constexpr int kIdDetectedMode = 1001;
constexpr int kIdInches = 1002;
constexpr int kIdThou = 1003;
constexpr int kIdCentimetres = 1004;
constexpr int kIdMillimetres = 1005;

class CImportPlacementDialog : public CDialog {
public:
    explicit CImportPlacementDialog(CImportComponentCSV* import);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void EndDialog(int result) override;

private:
    CComboBox m_Mode;
    CButton m_Inches;
    CButton m_Thou;
    CButton m_Centimetres;
    CButton m_Millimetres;
    CImportComponentCSV* m_pImport;
    int m_SelectMode;
    int m_SelectUnits;
    bool m_bHelpPushed = false;
};

}  // namespace linkroll
