/*
 * Holds the state of a modal dialog that opens with the design's stored router rules and stores
 * them back on OK, while cancelling leaves the design as it was.
 */
#pragma once
// The rules dialog: the router's limits (way length, bends, crossings,
// vias) and the fanout's direction, sharing and maximum length, each with
// its own switch.
#include "afx/window.h"
#include "dialog_support.h"
#include "panelkit/format_edit.h"

class CDesign;

namespace wirelink {

class CRulesDialog : public routerrun::CHelpedDialog {
public:
    enum { IDD = 1004 };
    enum {
        IDC_BEND_LIMIT = 1051,
        IDC_VIA_LIMIT = 1052,
        IDC_CROSS_LIMIT = 1053,
        IDC_WAY_LIMIT = 1054,
        IDC_BEND_LIMIT_ON = 1055,
        IDC_VIA_LIMIT_ON = 1056,
        IDC_CROSS_LIMIT_ON = 1057,
        IDC_WAY_LIMIT_ON = 1058,
        IDC_DIRECTION_ON = 1059,
        IDC_DIRECTION = 1060,
        IDC_SHARING_ON = 1061,
        IDC_PIN_SHARING = 1062,
        IDC_VIA_SHARING = 1063,
        IDC_MAX_LENGTH_ON = 1064,
        // The router dialog uses 1065 for its track grid; control ids need to be distinct only
        // within one dialog.
        IDC_MAX_LENGTH = 1065,
    };

    CRulesDialog(CDesign* design, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void RefreshControls();

    CDesign* m_pDesign;
    CFormatEdit m_WayLimitEdit;
    CFormatEdit m_MaxLengthEdit;
    CComboBox m_Direction;

    // Kept as int because MFC's check box exchange moves 0 or 1 through an int. The bend, cross
    // and via counts have no member here.
    int m_WayLimitOn = 0, m_BendLimitOn = 0, m_CrossLimitOn = 0, m_ViaLimitOn = 0, m_DirectionOn = 0,
        m_SharingOn = 0, m_PinSharing = 0, m_ViaSharing = 0, m_MaxLengthOn = 0;
    // Lengths in design units, 254 to the thou.
    long m_WayLimit = 0, m_MaxLength = 0;
};

}  // namespace wirelink
