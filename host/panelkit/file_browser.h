#pragma once
// CFileBrowser: the host's file dialog for choosing a file to open or save.
// Headless, it is a dialog of template kFileBrowserTemplate whose edit
// kFileNameEdit holds the path: a scripted answer types the chosen path
// and presses OK; unanswered, it keeps the path it was given.
#include "afx/window.h"

namespace host {
constexpr UINT kFileBrowserTemplate = 61800;
constexpr int kFileNameEdit = 1152;
}  // namespace host

class CFileBrowser : public CDialog {
public:
    // ext: the default extension (".cad"); path: the file proposed;
    // flags and filter ("Text|*.txt||") are kept for the host's dialog.
    CFileBrowser(const char* ext, const char* path, DWORD flags, const char* filter, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The chosen path, with the default extension added when it has none.
    const CString& GetPathName() const { return m_Path; }
    const CString& GetFilter() const { return m_Filter; }
    DWORD GetFlags() const { return m_Flags; }

private:
    CString m_Extension;
    CString m_Path;
    DWORD m_Flags;
    CString m_Filter;
};
