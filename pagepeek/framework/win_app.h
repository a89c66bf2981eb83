#pragma once
// The class library's application object as a windowed program of the suite
// needs it on Linux: the command line, the main window, the program's icons
// and dialog templates, and the embedded-control hosting (GTK with WebKit).
#include <vector>

#include "afx/basics.h"
#include "afx/window.h"

using HICON = struct _GdkPixbuf*;

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }

    // The program's arguments, its own name first.
    void SetCommandLine(int argc, char** argv);
    int ArgumentCount() const { return static_cast<int>(m_arguments.size()); }
    const char* Argument(int index) const { return m_arguments.at(static_cast<size_t>(index)).GetString(); }

    // The icon registered under the id (framework::RegisterIcon), null when there is none.
    HICON LoadIcon(UINT id) const;

    CWnd* m_pMainWnd = nullptr;

private:
    std::vector<CString> m_arguments;
};

// The one application object of the program.
CWinApp* AfxGetApp();

// Makes embedded controls (the web view) available: opens the display.
// False when there is no display to open.
bool AfxEnableControlContainer();

namespace framework {

struct DialogTemplate {
    UINT id;
    int widthDlu;
    int heightDlu;
};

// A program's resources, registered at start-up by id.
void RegisterDialogTemplate(const DialogTemplate& dialogTemplate);
const DialogTemplate* FindDialogTemplate(UINT id);
void RegisterIcon(UINT id, const char* const* xpm);

// Dialog units of the template's 8-point font in pixels.
inline int DluToPixelsX(int dlu) { return (dlu * 6 + 2) / 4; }
inline int DluToPixelsY(int dlu) { return (dlu * 13 + 4) / 8; }

}  // namespace framework
