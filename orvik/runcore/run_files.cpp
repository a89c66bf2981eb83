#include "run_files.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "utility/system_services.h"

namespace routerrun {

RunFiles::~RunFiles() {
    if (m_Folder.IsEmpty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_Folder.GetString(), ignored);
}

bool RunFiles::Create(long stamp) { return Create(std::to_string(stamp)); }

bool RunFiles::Create(const std::string& baseName) {
    m_Base = baseName;
    return host::MakePrivateFolder("router-", m_Folder);
}

CString RunFiles::Path(const char* extension) const { return m_Folder + (m_Base + "." + extension).c_str(); }

CString RunFiles::NamedPath(const char* name) const { return m_Folder + name; }

void RunFiles::Delete(std::initializer_list<const char*> extensions) const {
    if (m_Folder.IsEmpty()) return;
    for (const char* extension : extensions) std::remove(Path(extension).GetString());
}

void RunFiles::DeleteNamed(std::initializer_list<const char*> names) const {
    if (m_Folder.IsEmpty()) return;
    for (const char* name : names) std::remove(NamedPath(name).GetString());
}

}  // namespace routerrun
