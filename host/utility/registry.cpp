/*
 * Reads and writes go to the one shared settings store, under a path fixed at construction.
 */
#include "utility/registry.h"

#include "utility/settings.h"

// A null key leaves the path ending in a backslash.
CRegistry::CRegistry(const char* key, HKEY root)
    : m_keyPath(std::string(root == HKEY_LOCAL_MACHINE ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER") + "\\" +
                (key ? key : "")) {}

bool CRegistry::GetValue(const char* name, CString& value) const {
    auto text = host::SettingsStore::Instance().Get(m_keyPath, name ? name : "");
    if (!text) return false;
    value = text->c_str();
    return true;
}

// After false, GetValue may still give the new value, kept in memory.
bool CRegistry::SetValue(const char* name, const char* value) {
    return host::SettingsStore::Instance().Set(m_keyPath, name ? name : "", value ? value : "");
}
