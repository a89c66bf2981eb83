#pragma once
// The router's dialogs: the router dialog (passes of each step, the
// switches of the run, the route angle, and the ways to the costs and
// net-class dialogs) and the costs dialog.
#include "afx/window.h"
#include "dialog_support.h"

class CDesign;

namespace orvik {

class CRouterDialog : public routerrun::CRouterDialogBase {
public:
    enum { IDD = 22550 };
    enum {
        IDC_ROUTING_PASSES = 1002,
        IDC_ROUTING_ON = 1005,
        IDC_ROUTING_SPIN = 1006,
        IDC_ROUTING_ZERO = 1007,
        IDC_CLEANING_ZERO = 1008,
        IDC_FANOUT_ZERO = 1009,
        IDC_CLEANING_PASSES = 1011,
        IDC_CLEANING_ON = 1012,
        IDC_CLEANING_SPIN = 1013,
        IDC_MINIMUM_WIDTHS = 1014,
        IDC_KEEP_TRACKS = 1015,
        IDC_KEEP_ARCS = 1016,
        IDC_FIX_TRACKS = 1017,
        IDC_VIEW_INTERMEDIATE = 1018,
        IDC_WANT_REPORT = 1019,
        IDC_FANOUT_ON = 1020,
        IDC_FANOUT_PASSES = 1021,
        IDC_COSTS = 1022,
        IDC_FANOUT_SPIN = 1023,
        IDC_DEFAULTS = 1024,
        IDC_SAVE_AND_CLOSE = 1027,
        IDC_NET_CLASSES = 1067,
        IDC_ROUTE_ANGLE = 1069,
    };

    CRouterDialog(CDesign* design, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    bool GetWantReport() const { return m_WantReport != 0; }

    // False, with the user told, when a surface-mount part lies on a side without its copper layer.
    static bool CheckSurfaceMountLayers(CDesign* design);

private:
    void LoadSettings() override;
    void SaveSettings() override;
    void ResetSettings() override;
    void RefreshControls() override;

    CSpinButtonCtrl m_Spins[3];
    CComboBox m_Angle;

    int m_RoutingOn = 0, m_RoutingZero = 0, m_CleaningOn = 0, m_CleaningZero = 0, m_FanoutOn = 0, m_FanoutZero = 0;
    long m_RoutingPasses = 0, m_CleaningPasses = 0, m_FanoutPasses = 0;
    int m_MinimumWidths = 0, m_KeepTracks = 0, m_KeepArcs = 0, m_FixTracks = 0, m_ViewIntermediate = 0,
        m_WantReport = 0;
};

class CCostsDialog : public routerrun::CHelpedDialog {
public:
    enum { IDD = 22552 };
    enum {
        IDC_PLANE_VIA_COST = 1003,
        IDC_RIPUP_COST = 1004,
        IDC_START_PASS = 1005,
        IDC_PLANE_VIA_SPIN = 1007,
        IDC_RIPUP_SPIN = 1008,
        IDC_START_PASS_SPIN = 1009,
        IDC_VIA_COST = 1046,
        IDC_VIA_SPIN = 1068,
    };

    CCostsDialog(CDesign* design, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    CDesign* m_pDesign;
    CSpinButtonCtrl m_Spins[4];
    long m_StartPass = 0, m_RipupCost = 0, m_ViaCost = 0, m_PlaneViaCost = 0;
};

}  // namespace orvik
