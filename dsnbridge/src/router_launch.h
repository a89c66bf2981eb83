#pragma once
// The plug-in's own commands around the DSN file: the DSN file dialog, the
// file dialogs for design and session files, and the start of the router.
#include "afx/string.h"
#include "afx/window.h"

class CDesign;

namespace dsnbridge {

// The dialog that asks where to write the DSN file.
class CWriteDSN : public CDialog {
public:
    enum { IDD = 8602 };
    enum { IDC_FILE_NAME = 8646, IDC_BROWSE = 8647 };
    CWriteDSN(CDesign* design, CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CString m_FileName;
};

// A save-file dialog for a DSN file; the chosen path, or `current` when cancelled.
CString BrowseDsnFile(const CString& current);
// An open-file dialog for a session file proposing `name`; true (name set) on OK.
bool BrowseSessionFile(CString& name);
// Starts the router stored under "Specctra" (asking for it once) on the DSN
// file with the options, in the DSN file's folder; it is not waited for.
void LaunchRouter(const CString& dsnPath, const CString& parameters);

}  // namespace dsnbridge
