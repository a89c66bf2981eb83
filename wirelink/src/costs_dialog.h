#pragma once
// The costs dialog: for each of the seven cost items a switch and either a
// tax factor or a cost level, as the mode chosen at the top says.
#include "afx/window.h"
#include "dialog_support.h"
#include "router_settings.h"

class CDesign;

namespace wirelink {

class CCostsDialog : public routerrun::CHelpedDialog {
public:
    enum { IDD = 1003 };
    enum {
        IDC_LEVEL_MODE = 1028,
        IDC_TAX_MODE = 1029,
        IDC_FIRST_ON = 1030,     // way; the other items follow in order
        IDC_FIRST_LEVEL = 1037,  // way's level list
        IDC_FIRST_TAX = 1044,    // way's tax factor edit
    };
    static int OnBoxOf(int item) { return IDC_FIRST_ON + item; }
    static int LevelComboOf(int item) { return IDC_FIRST_LEVEL + item; }
    static int TaxEditOf(int item) { return IDC_FIRST_TAX + item; }

    CCostsDialog(CDesign* design, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    bool TaxMode() const;
    void RefreshControls();

    CDesign* m_pDesign;
    CComboBox m_Levels[kCostItemCount];
    int m_On[kCostItemCount] = {};
};

}  // namespace wirelink
