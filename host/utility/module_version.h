#pragma once
// A plug-in's own version resource: string values by key ("ProductVersion",
// "PrivateBuild"...). A plug-in keeps one static ModuleVersion; its address
// is the module handle that GetModuleVersionString reads.
#include <cstddef>

#include "afx/string.h"

namespace host {

struct VersionValue {
    const char* key;
    const char* value;
};

class ModuleVersion {
public:
    template <std::size_t N>
    explicit ModuleVersion(const VersionValue (&values)[N]) : m_values(values), m_count(N) {}
    // The value of the key (compared without regard to case), or null.
    const char* Find(const char* key) const;

private:
    const VersionValue* m_values;
    std::size_t m_count;
};

}  // namespace host

// The string of the key in the module's version resource; false (value
// emptied) when the module or the key is missing.
bool GetModuleVersionString(const host::ModuleVersion* module, const char* key, CString& value);
