#pragma once
// The router dialog: the passes of each step, the switches of the run, the
// two grids, and the ways to the costs, rules and net-class dialogs. Its OK
// stores the settings and writes the do-file that the router runs.
#include "afx/string.h"
#include "afx/window.h"
#include "dialog_support.h"
#include "panelkit/format_edit.h"

class CDesign;

namespace wirelink {

class CRouterDialog : public routerrun::CRouterDialogBase {
public:
    enum { IDD = 1000 };
    enum {
        IDC_BUS_DIAGONAL = 1000,
        IDC_FANOUT_PASSES = 1001,
        IDC_ROUTING_PASSES = 1002,
        IDC_FANOUT_ON = 1003,
        IDC_FANOUT_SPIN = 1004,
        IDC_ROUTING_ON = 1005,
        IDC_ROUTING_SPIN = 1006,
        IDC_FILTER_PASSES = 1007,
        IDC_FILTERING_ON = 1008,
        IDC_FILTER_SPIN = 1009,
        IDC_RECORNER_DIAGONAL = 1010,
        IDC_CLEANING_PASSES = 1011,
        IDC_CLEANING_ON = 1012,
        IDC_CLEANING_SPIN = 1013,
        IDC_MINIMUM_WIDTHS = 1014,
        IDC_KEEP_TRACKS = 1015,
        IDC_KEEP_ARCS = 1016,
        IDC_FIX_TRACKS = 1017,
        IDC_VIEW_INTERMEDIATE = 1018,
        IDC_WANT_REPORT = 1019,
        IDC_COSTS = 1022,
        IDC_RULES = 1023,
        IDC_DEFAULTS = 1024,
        IDC_SAVE_AND_CLOSE = 1027,
        IDC_UNUSED = 1055,
        IDC_TRACK_GRID = 1065,
        IDC_VIA_GRID = 1066,
        IDC_NET_CLASSES = 1067,
    };

    // `doFilePath` is where OK writes the router's commands; `sessionPath`
    // is the session file those commands tell the router to write.
    CRouterDialog(CDesign* design, const CString& doFilePath, const CString& sessionPath, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The route set built on OK (-1: every net); the caller takes it over
    // and frees it.
    using CRouterDialogBase::TakeRouteSet;

    // The report box as the user left it; the caller stores it.
    bool GetWantReport() const { return m_WantReport != 0; }

    // False, with the user told, when a surface-mount part lies on a side
    // without a copper layer.
    static bool CheckSurfaceMountLayers(CDesign* design);

private:
    void LoadSettings() override;
    void SaveSettings() override;
    void ResetSettings() override;
    void RefreshControls() override;

    CString m_DoFilePath;
    CString m_SessionPath;
    CSpinButtonCtrl m_Spins[4];
    CFormatEdit m_TrackGridEdit;
    CFormatEdit m_ViaGridEdit;

    int m_BusDiagonal = 0, m_FanoutOn = 0, m_RoutingOn = 0, m_FilteringOn = 0, m_CleaningOn = 0,
        m_RecornerDiagonal = 0;
    long m_FanoutPasses = 0, m_RoutingPasses = 0, m_FilterPasses = 0, m_CleaningPasses = 0;
    int m_MinimumWidths = 0, m_KeepTracks = 0, m_KeepArcs = 0, m_FixTracks = 0, m_ViewIntermediate = 0,
        m_WantReport = 0;
    long m_TrackGrid = 0, m_ViaGrid = 0;
};

}  // namespace wirelink
