/*
 * Stores one path per tool as the value "Path" under "Tools\" plus the key, a null key counting as
 * empty.
 */
#include "conduix/io_registry.h"

#include <string>

namespace {
constexpr char kPathValue[] = "Path";
}

CIORegistry::CIORegistry(const char* key) : m_section((std::string("Tools\\") + (key ? key : "")).c_str()) {}

bool CIORegistry::GetPath(CString& path) const { return m_section.GetValue(kPathValue, path); }

bool CIORegistry::SetPath(const char* path) { return m_section.SetValue(kPathValue, path); }
