#pragma once
// CRouterDialog: edits the router settings 0 to 15 of a PCB design (host
// dialog template 8040). Used on its own by ChangeRouterSettings (no
// net-class marks, slot -1) and by the exporter before it writes a file.
#include "afx/window.h"

class CDesign;

namespace vlmport {

// The undo level (and its message) that holds the dialog's changes, so that
// a cancel takes them all back.
inline constexpr int kUndoRouterSettings = 8022;

class CRouterDialog : public CDialog {
public:
    enum { IDD = 8040 };
    enum {
        IDC_LENGTH15 = 1000,
        IDC_LENGTH14 = 1001,
        IDC_LENGTH13 = 1002,
        IDC_LENGTH12 = 1003,
        IDC_ROUTING_PASSES = 1004,
        IDC_SMOOTHING_PASSES = 1005,
        IDC_VIA_MULTIPLE = 1007,
        IDC_TRACK_GRID = 1010,
        IDC_VIA_GRID = 1011,
        IDC_FINAL_SMOOTH = 1012,
        IDC_SPIN_EFFORT = 1014,
        IDC_EFFORT = 1015,
        IDC_SPIN_ROUTING_PASSES = 1016,
        IDC_SPIN_VIA_MULTIPLE = 1017,
        IDC_OPTIMAL_EXIT = 1018,
        IDC_ADD_VIAS = 1019,
        IDC_NET_CLASSES = 1020,
        IDC_FIX_RESULTS = 1021,
        IDC_SPIN_SMOOTHING_PASSES = 1022,
        IDC_FURTHER_SWITCH = 1025,
        IDC_MITRE = 1026,
        IDC_ROUTER_MODE = 1027,
        IDC_SAVE_AND_CLOSE = 1028,
        IDC_EXPORT_NOTE = 1029,
    };

    explicit CRouterDialog(CWnd* parent = nullptr);

    // The design edited and the slot in which the net-class dialog marks
    // nets and classes; -1 shows the dialog for the settings alone.
    void SetDesign(CDesign* design, int slot);

    BOOL Create(UINT templateId, CWnd* parent = nullptr) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    // Button 1028: stores the settings and closes as cancelled.
    virtual void SaveAndClose();

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // True when the dialog closed after storing the settings (OK or button
    // 1028); a plain Cancel leaves it false, and the caller then takes back
    // whatever an earlier refused OK stored.
    bool ClosedWithSave() const { return m_bClosedWithSave; }

private:
    // Opening, in order.
    void SetSpinRanges();
    void FillValuesFromDesign();
    void FillRouterModeCombo();
    void EnterSettingsOnlyMode();
    void PutValuesIntoControls();

    // Saving: false (nothing stored) when a value is refused.
    bool SaveSettings();
    long ValueToStore(int id) const;
    // OK's test: exactly one board, and an area.
    bool CheckBoardAndArea() const;

    void UpdateViaGridDisplay();
    void ShowViaGrid();

    CSpinButtonCtrl m_SpinViaMultiple;
    CSpinButtonCtrl m_SpinSmoothingPasses;
    CSpinButtonCtrl m_SpinRoutingPasses;
    CSpinButtonCtrl m_SpinEffort;
    int m_AddVias = 1;
    int m_FinalSmooth = 0;
    int m_Mitre = 0;
    int m_FurtherSwitch = 0;
    int m_FixResults = 0;
    int m_OptimalExit = 0;
    int m_EffortLevel = 5;
    int m_RoutingPasses = 20;
    int m_SmoothingPasses = 4;
    int m_ViaMultiple = 1;
    double m_Length15 = 0;
    double m_Length12 = 0;
    double m_Length13 = 0;
    double m_Length14 = 0;
    double m_TrackGrid = 0;
    double m_ViaGrid = 0;
    CComboBox m_RouterModeCombo;
    int m_RouterMode = 2;
    CDesign* m_pDesign = nullptr;
    int m_Slot = -1;
    bool m_bClosedWithSave = false;
};

}  // namespace vlmport
