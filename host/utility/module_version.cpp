/*
 * Scans a plug-in's static table in order, so the first of two equal keys wins.
 */
#include "utility/module_version.h"

#include <strings.h>

namespace host {

const char* ModuleVersion::Find(const char* key) const {
    if (!key) return nullptr;
    for (std::size_t i = 0; i < m_count; ++i)
        if (m_values[i].key && ::strcasecmp(m_values[i].key, key) == 0) return m_values[i].value;
    return nullptr;
}

}  // namespace host

bool GetModuleVersionString(const host::ModuleVersion* module, const char* key, CString& value) {
    const char* found = module ? module->Find(key) : nullptr;
    // A key whose value is null counts as missing too.
    value = found ? found : "";
    return found != nullptr;
}
