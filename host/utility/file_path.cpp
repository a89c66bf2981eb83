/*
 * Takes apart and rebuilds a path kept as one string. No parts are stored: each query searches
 * again for the last slash and dot, and each setter joins a new path from the pieces it keeps.
 */
#include "utility/file_path.h"

#include <sys/stat.h>

// Without a slash ReverseFind gives -1, so the name starts at 0.
int CFilePath::NameStart() const { return m_path.ReverseFind('/') + 1; }

int CFilePath::ExtensionDot() const {
    // In "/a.b/c" the dot is at 2 and the name starts at 5, so a folder's dot is not taken.
    int dot = m_path.ReverseFind('.');
    // A leading dot names a hidden file, not an extension.
    return dot > NameStart() ? dot : -1;
}

CString CFilePath::GetDirectory() const { return m_path.Left(NameStart()); }

CString CFilePath::GetFileName() const { return m_path.Mid(NameStart()); }

// Only the last extension goes: "a.tar.gz" gives "a.tar".
CString CFilePath::GetFileTitle() const {
    int dot = ExtensionDot();
    int start = NameStart();
    return dot < 0 ? m_path.Mid(start) : m_path.Mid(start, dot - start);
}

CString CFilePath::GetExtension() const {
    int dot = ExtensionDot();
    return dot < 0 ? CString() : m_path.Mid(dot + 1);
}

void CFilePath::SetDirectory(const char* folder) {
    CString dir(folder);
    if (!dir.IsEmpty() && dir[dir.GetLength() - 1] != '/') dir += '/';
    m_path = dir + GetFileName();
}

void CFilePath::SetFileName(const char* name) { m_path = GetDirectory() + CString(name); }

void CFilePath::SetExtension(const char* extension) {
    CString ext(extension);
    if (!ext.IsEmpty() && ext[0] == '.') ext = ext.Mid(1);
    int dot = ExtensionDot();
    CString base = dot < 0 ? m_path : m_path.Left(dot);
    m_path = ext.IsEmpty() ? base : base + "." + ext;
}

bool CFilePath::EqualExtension(const char* extension) const {
    CString ext(extension);
    if (!ext.IsEmpty() && ext[0] == '.') ext = ext.Mid(1);
    return GetExtension().CompareNoCase(ext) == 0 && (ExtensionDot() >= 0 || ext.IsEmpty());
}

bool CFilePath::DoesFileExist() const {
    struct stat info {};
    // stat follows links, so a link to a regular file counts; a folder does not.
    return !m_path.IsEmpty() && ::stat(m_path, &info) == 0 && S_ISREG(info.st_mode);
}
