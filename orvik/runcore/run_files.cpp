#include "run_files.h"

#include <cstdio>
#include <filesystem>

#include "utility/system_services.h"

namespace routerrun {

RunFiles::~RunFiles() {
    if (m_Folder.IsEmpty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_Folder.GetString(), ignored);
}

bool RunFiles::Create(long stamp) {
    m_Stamp = stamp;
    return host::MakePrivateFolder("router-", m_Folder);
}

CString RunFiles::Path(const char* extension) const {
    char name[64];
    std::snprintf(name, sizeof name, "%ld.%s", m_Stamp, extension);
    return m_Folder + name;
}

void RunFiles::Delete(std::initializer_list<const char*> extensions) const {
    if (m_Folder.IsEmpty()) return;
    for (const char* extension : extensions) std::remove(Path(extension).GetString());
}

}  // namespace routerrun
