/*
 * Builds the paths of one run's files inside a folder made for it and deletes them by extension or
 * whole name. Create comes first, as it sets the base name: stamp 1234 with extension "rts" gives
 * 1234.rts.
 */
#include "run_files.h"

#include <cstdio>
#include <string>

namespace routerrun {

bool RunFiles::Create(long stamp) { return Create(std::to_string(stamp)); }

bool RunFiles::Create(const std::string& baseName) {
    m_Base = baseName;
    return m_Folder.Make("router-");
}

CString RunFiles::Path(const char* extension) const { return m_Folder.Path() + (m_Base + "." + extension).c_str(); }

// No separator is added, so the folder's path must end with one.
CString RunFiles::NamedPath(const char* name) const { return m_Folder.Path() + name; }

void RunFiles::Delete(std::initializer_list<const char*> extensions) const {
    if (!m_Folder.IsMade()) return;
    // The result is ignored, so a file the run never wrote is passed over.
    for (const char* extension : extensions) std::remove(Path(extension).GetString());
}

void RunFiles::DeleteNamed(std::initializer_list<const char*> names) const {
    if (!m_Folder.IsMade()) return;
    for (const char* name : names) std::remove(NamedPath(name).GetString());
}

}  // namespace routerrun
