/*
 * Puts the proposed path in the edit when the dialog opens and, on OK, takes the text there as the
 * result. Until an OK is accepted, GetPathName gives the path passed to the constructor.
 */
#include "panelkit/file_browser.h"

#include "utility/file_path.h"

CFileBrowser::CFileBrowser(const char* ext, const char* path, DWORD flags, const char* filter, CWnd* parent)
    : CDialog(host::kFileBrowserTemplate, parent),
      m_Extension(ext ? ext : ""),
      m_Path(path ? path : ""),
      m_Flags(flags),
      m_Filter(filter ? filter : "") {}

BOOL CFileBrowser::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(host::kFileNameEdit, m_Path);
    return TRUE;
}

void CFileBrowser::OnOK() {
    CString path;
    GetDlgItemText(host::kFileNameEdit, path);
    if (path.IsEmpty()) return;  // as the host's dialog, OK needs a name
    CFilePath chosen(path);
    // With the default ".cad", "board" becomes "board.cad", while "board.txt" keeps its own
    // extension.
    if (chosen.GetExtension().IsEmpty() && !m_Extension.IsEmpty()) chosen.SetExtension(m_Extension);
    m_Path = chosen.GetPath();
    CDialog::OnOK();
}
