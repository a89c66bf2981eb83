#pragma once
// CIORegistry: the stored path of an outside tool, kept in the settings
// store under the tool's key.
#include "afx/string.h"
#include "utility/settings.h"

class CIORegistry {
public:
    explicit CIORegistry(const char* key);
    // False (path untouched) when no path is stored.
    bool GetPath(CString& path) const;
    bool SetPath(const char* path);

private:
    CAppRegistry m_section;
};
