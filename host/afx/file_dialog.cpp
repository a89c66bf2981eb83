/*
 * Turns the text of the file name control into one or more accepted paths. OnOK reads the control,
 * splits the text when several names are allowed and passes each name through TakeName, which adds
 * the default extension and applies the flags. A refusal shows a message and leaves the dialog
 * open. The stored paths are replaced together, after every name has passed, so the accessors keep
 * their earlier answer when OK is refused.
 */
#include "afx/file_dialog.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "utility/replacing_file.h"

namespace {

// The extension without its dot; empty when the name has none.
CString ExtensionOf(const std::filesystem::path& path) {
    // extension() includes the dot: "a.gbr" gives ".gbr" and then "gbr", while "a." gives "." and
    // then an empty text, as if it had none.
    const std::string extension = path.extension().string();
    return CString(extension.empty() ? extension : extension.substr(1));
}

// The names of a multiple choice: each in double quotes, or the whole text as one name.
std::vector<std::string> SplitNames(const std::string& text) {
    std::vector<std::string> names;
    size_t at = text.find_first_not_of(' ');
    // A text that does not begin with a quote is one name, so an unquoted path may contain spaces.
    if (at == std::string::npos || text[at] != '"') return {text};
    while (at != std::string::npos && at < text.size()) {
        if (text[at] != '"') return {text};
        size_t close = text.find('"', at + 1);
        if (close == std::string::npos) return {text};
        // An empty pair of quotes adds no name, so the result can be an empty list; OnOK checks
        // for that.
        if (close > at + 1) names.push_back(text.substr(at + 1, close - at - 1));
        // For "a" "b" the first closing quote is at 2, so at becomes 4, the next opening quote;
        // after the last name it is npos and the loop ends.
        at = text.find_first_not_of(' ', close + 1);
    }
    return names;
}

// Why the name is no regular file (a fifo, a device, a folder, or not
// there), from its status alone: the dialog opens nothing. 0 when it is one.
int WhyNotRegular(const std::filesystem::path& path) {
    struct stat status {};
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (stat(path.c_str(), &status) != 0) return errno;
    if (S_ISDIR(status.st_mode)) return EISDIR;
    return S_ISREG(status.st_mode) ? 0 : host::ReplacingFile::kNotRegularFile;
}

// The dialog stays open on a name it refuses, and tells the user why, as
// the system's dialog does.
bool Refuse(const std::filesystem::path& path, int error) {
    AfxMessageBox(("Cannot open " + path.string() + ": " + host::ReplacingFile::ErrorText(error)).c_str(),
                  MB_OK | MB_ICONWARNING);
    return false;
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
    CString text;
    GetDlgItemText(kFileNameControl, text);
    if (text.IsEmpty()) return;
    std::vector<std::string> names =
        (m_Flags & OFN_ALLOWMULTISELECT) ? SplitNames(text.str()) : std::vector<std::string>{text.str()};
    std::vector<CString> paths;
    for (const std::string& name : names) {
        CString path;
        // Leaving here, before any member is set, keeps the earlier choice whole even if the names
        // before this one passed.
        if (!TakeName(CString(name), path)) return;
        paths.push_back(path);
    }
    if (paths.empty()) return;
    m_PathNames = paths;
    m_PathName = paths.front();
    CDialog::OnOK();
}

// A position is the index plus one, so that null can mean the end. With two files the walk goes 1,
// 2, null and reads elements 0 and 1.
POSITION CFileDialog::GetStartPosition() const {
    return m_PathNames.empty() ? nullptr : reinterpret_cast<POSITION>(std::uintptr_t{1});
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
    const auto index = reinterpret_cast<std::uintptr_t>(pos);
    if (index == 0 || index > m_PathNames.size()) {
        pos = nullptr;
        return CString();
    }
    pos = index < m_PathNames.size() ? reinterpret_cast<POSITION>(index + 1) : nullptr;
    return m_PathNames[index - 1];
}

bool CFileDialog::TakeName(const CString& name, CString& taken) const {
    std::error_code error;
    std::filesystem::path path(name.str());
    // With the error argument exists() does not throw; a lookup that fails counts as a missing
    // file, and the extension is added.
    if (ExtensionOf(path).IsEmpty() && !m_DefaultExtension.IsEmpty() && !std::filesystem::exists(path, error)) {
        std::string extension = m_DefaultExtension.str();
        // The default extension may be given as "gbr" or ".gbr"; both append ".gbr".
        if (extension.front() != '.') extension.insert(0, 1, '.');
        path += extension;
    }
    if (m_bOpen && (m_Flags & OFN_FILEMUSTEXIST)) {
        if (const int why = WhyNotRegular(path); why != 0) return Refuse(path, why);
    }
    if (m_Flags & OFN_PATHMUSTEXIST) {
        const std::filesystem::path folder = path.parent_path();
        // A bare file name has no parent path and passes without a folder check. ENOTDIR is used
        // when the lookup itself reports no error.
        if (!folder.empty() && !std::filesystem::is_directory(folder, error))
            return Refuse(folder, error ? error.value() : ENOTDIR);
    }
    taken = path.string();
    return true;
}

CString CFileDialog::GetFileName() const { return CString(std::filesystem::path(m_PathName.str()).filename().string()); }

CString CFileDialog::GetFileExt() const { return ExtensionOf(std::filesystem::path(m_PathName.str())); }
