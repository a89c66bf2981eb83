#pragma once
// The router dialog the DSN writer shows before it writes for the router:
// grids, passes and the batch commands, stored in the design's router
// settings and turned into the router's do-file and command-line options;
// with it the mitre dialog, and the plug-in's paths, file dialogs and the
// start of the router.
#include <cstdio>
#include <initializer_list>

#include "afx/string.h"
#include "afx/window.h"

class CDesign;
class CNet;

namespace dsnbridge {

// Mitre corners the router is asked for when the router dialog's mitre
// check is on and the default is not wanted. Its choices last one export.
class CMitreParameters : public CDialog {
public:
    enum { IDD = 8601 };
    enum {
        IDC_DEFAULT = 8634,
        IDC_PIN = 8635,
        IDC_BEND = 8636,
        IDC_TJUNCTION = 8637,
        IDC_LABEL_FIRST = 8638,
        IDC_PIN_VALUE = 8639,
        IDC_BEND_VALUE = 8640,
        IDC_TJUNCTION_VALUE = 8641,
        IDC_SLANT = 8642,
        IDC_SLANT_VALUE = 8643,
        IDC_BEND_SECOND = 8644,
        IDC_LABEL_SECOND = 8645,
    };
    explicit CMitreParameters(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    bool UseDefault() const { return m_UseDefault != 0; }
    // True when the option is chosen; its value then goes out (-1: none given).
    bool GetPin(double& value) const;
    bool GetBend(double& value) const;
    bool GetBendSecond(double& value) const;
    bool GetTJunction(double& value) const;
    bool GetSlant(double& value) const;

    int m_UseDefault = 1;
    int m_Pin = 0;
    int m_Bend = 0;
    int m_TJunction = 0;
    int m_Slant = 0;
    double m_PinValue = -1.0;
    double m_BendValue = -1.0;
    double m_BendSecond = -1.0;
    double m_TJunctionValue = -1.0;
    double m_SlantValue = -1.0;

private:
    void UpdateControls();
    void EnableOption(int check, std::initializer_list<int> values);
};

class CRouterDialog : public CDialog {
public:
    enum { IDD = 8600 };
    enum {
        IDC_ROUTE_PASSES = 8603,
        IDC_CLEAN_PASSES = 8604,
        IDC_MODE_GRIDS = 8605,
        IDC_VIA_FACTOR = 8606,
        IDC_MODE_BATCH = 8607,
        IDC_GRAPHICS = 8608,
        IDC_WIRE_GRID = 8609,
        IDC_VIA_GRID = 8610,
        IDC_SMART_ROUTE = 8611,
        IDC_BUS = 8612,
        IDC_ROUTE = 8613,
        IDC_CLEAN = 8614,
        IDC_SPIN_ROUTE = 8615,
        IDC_SPIN_FACTOR = 8616,
        IDC_NET_CLASSES = 8618,
        IDC_FIX_RESULTS = 8619,
        IDC_SPIN_CLEAN = 8620,
        IDC_MITRE = 8621,
        IDC_SAVE_SETTINGS = 8622,
        IDC_LABEL_ROUTE = 8624,
        IDC_MITRE_OPTIONS = 8626,
    };
    CRouterDialog(CDesign* design, CWnd* parent);
    ~CRouterDialog() override;
    CRouterDialog(const CRouterDialog&) = delete;
    CRouterDialog& operator=(const CRouterDialog&) = delete;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The router's options after OK: "-do" and the do-file, and in a batch
    // run the status file, "-quit" and "-nog"; each path one whole argument.
    CString GetRouterParameters();
    const CString& GetDoFilePath() const { return m_DoFilePath; }
    CMitreParameters& GetMitreDialog() { return m_MitreDialog; }

    double m_WireGrid = 0;
    int m_ViaGridFactor = 1;
    double m_ViaGrid = 0;
    int m_RoutePasses = 20;
    int m_CleanPasses = 4;
    int m_Mode = 1;
    int m_SmartRoute = 0;
    int m_Bus = 0;
    int m_Route = 1;
    int m_Clean = 0;
    int m_Mitre = 0;
    int m_FixResults = 0;
    int m_Graphics = 1;

private:
    bool WriteDoFile();
    bool StoreRouterSettings();
    void EnableForMode();
    void UpdateRouteMode();
    void WriteGrids();
    void WriteNetSelection();
    void WriteRouteCommands();
    void WriteMiter();
    void WriteFixNets();
    void WriteDoFileLine(const CString& line);
    CString GetSessionPath(CDesign* design);
    CString GetStatusPath(CDesign* design);
    void ShowViaGrid();

    CDesign* m_pDesign;
    std::FILE* m_DoFile = nullptr;
    CString m_DoFilePath;
    int m_NetClassWorkspace;
    CMitreParameters m_MitreDialog;
    CSpinButtonCtrl m_SpinRoute;
    CSpinButtonCtrl m_SpinClean;
    CSpinButtonCtrl m_SpinFactor;
};

// The design document's path with the extension "dsn" / "ses".
CString GetDsnFilePath(CDesign* design);
CString GetSesFilePath(CDesign* design);
// The folder of the design document's path.
CString GetDesignFolder(CDesign* design);
// A net name as the router's commands take it; false when no quoting can
// keep it one token of one command line (a line break or other control character).
bool DoFileNetName(const CNet* net, CString& token);

}  // namespace dsnbridge
