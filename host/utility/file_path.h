#pragma once
// CFilePath: a path taken apart into folder, file name and extension.
// The folder keeps its trailing '/', extensions are handed out without the
// dot and accepted with or without it.
#include "afx/string.h"

class CFilePath {
public:
    CFilePath() = default;
    explicit CFilePath(const char* path) : m_path(path) {}

    const CString& GetPath() const { return m_path; }
    void SetPath(const char* path) { m_path = path; }
    operator const char*() const { return m_path; }

    // Linux paths have no drive: always empty.
    CString GetDrive() const { return CString(); }
    CString GetDirectory() const;       // "/a/b/" of "/a/b/c.txt"; empty for a bare name
    CString GetFileName() const;        // "c.txt"
    CString GetFileTitle() const;       // "c"
    CString GetExtension() const;       // "txt"; empty when there is none

    void SetDirectory(const char* folder);
    void SetFileName(const char* name);
    void SetExtension(const char* extension);  // an empty extension removes it

    bool EqualExtension(const char* extension) const;  // without regard to case
    bool DoesFileExist() const;
    // Linux has no short form: the path itself.
    CString GetShortPath() const { return m_path; }

private:
    int NameStart() const;
    int ExtensionDot() const;  // -1 when the name has no extension
    CString m_path;
};
