#include "afx/file_dialog.h"

#include <filesystem>

#include "utility/file_path.h"

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExtension, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : CDialog(kFileDialogTemplate, parent),
      m_bOpen(openFileDialog != FALSE),
      m_DefaultExtension(defaultExtension),
      m_Proposed(fileName),
      m_Flags(flags),
      m_Filter(filter) {}

BOOL CFileDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowTextA(m_Title.IsEmpty() ? (m_bOpen ? "Open" : "Save As") : m_Title.GetString());
    SetDlgItemText(kFileNameControl, m_Proposed);
    return TRUE;
}

void CFileDialog::OnOK() {
    CString name;
    GetDlgItemText(kFileNameControl, name);
    if (name.IsEmpty()) return;
    std::error_code error;
    CFilePath path(name);
    if (path.GetExtension().IsEmpty() && !m_DefaultExtension.IsEmpty() &&
        !std::filesystem::exists(name.str(), error))
        path.SetExtension(m_DefaultExtension);
    const std::string chosen = path.GetPath().str();
    if (m_bOpen && (m_Flags & OFN_FILEMUSTEXIST) && !std::filesystem::is_regular_file(chosen, error)) return;
    if (m_Flags & OFN_PATHMUSTEXIST) {
        const CString folder = path.GetDirectory();
        if (!folder.IsEmpty() && !std::filesystem::is_directory(folder.str(), error)) return;
    }
    m_PathName = path.GetPath();
    CDialog::OnOK();
}

CString CFileDialog::GetFileName() const { return CFilePath(m_PathName).GetFileName(); }

CString CFileDialog::GetFileExt() const { return CFilePath(m_PathName).GetExtension(); }
