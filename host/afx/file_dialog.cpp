#include "afx/file_dialog.h"

#include <filesystem>

namespace {

// The extension without its dot; empty when the name has none.
CString ExtensionOf(const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    return CString(extension.empty() ? extension : extension.substr(1));
}

}  // namespace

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
    std::filesystem::path path(name.str());
    if (ExtensionOf(path).IsEmpty() && !m_DefaultExtension.IsEmpty() && !std::filesystem::exists(path, error)) {
        std::string extension = m_DefaultExtension.str();
        if (extension.front() != '.') extension.insert(0, 1, '.');
        path += extension;
    }
    if (m_bOpen && (m_Flags & OFN_FILEMUSTEXIST) && !std::filesystem::is_regular_file(path, error)) return;
    if (m_Flags & OFN_PATHMUSTEXIST) {
        const std::filesystem::path folder = path.parent_path();
        if (!folder.empty() && !std::filesystem::is_directory(folder, error)) return;
    }
    m_PathName = path.string();
    CDialog::OnOK();
}

CString CFileDialog::GetFileName() const { return CString(std::filesystem::path(m_PathName.str()).filename().string()); }

CString CFileDialog::GetFileExt() const { return ExtensionOf(std::filesystem::path(m_PathName.str())); }
