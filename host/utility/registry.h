#pragma once
// CRegistry: a key of the host's registry under a root (machine-wide or the
// user's), kept in the settings store under the root's name and the key.
#include <string>

#include "afx/string.h"

enum class HKEY { CurrentUser, LocalMachine };
constexpr HKEY HKEY_CURRENT_USER = HKEY::CurrentUser;
constexpr HKEY HKEY_LOCAL_MACHINE = HKEY::LocalMachine;

class CRegistry {
public:
    CRegistry(const char* key, HKEY root);
    // Leaves value alone and gives false when the value is missing.
    bool GetValue(const char* name, CString& value) const;
    bool SetValue(const char* name, const char* value);
    const std::string& KeyPath() const { return m_keyPath; }

private:
    std::string m_keyPath;
};
