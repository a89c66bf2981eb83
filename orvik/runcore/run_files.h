#pragma once
// The files of one routing run: a fresh private folder in the temporary
// folder, holding the design file and everything the router writes, each
// named from the run's base name (a time stamp, or the document's name)
// and an extension, besides the names the router itself fixes.
#include <initializer_list>
#include <string>

#include "afx/string.h"
#include "utility/system_services.h"

namespace routerrun {

class RunFiles {
public:
    RunFiles() = default;
    // The folder goes with its owner, with whatever is left in it.
    ~RunFiles() = default;
    RunFiles(const RunFiles&) = delete;
    RunFiles& operator=(const RunFiles&) = delete;

    // Makes the folder; false (system error kept) when it cannot be made.
    // The files are named from the time stamp in decimal.
    bool Create(long stamp);
    // The same, the files named from a base name (a file name without folder).
    bool Create(const std::string& baseName);
    bool IsCreated() const { return m_Folder.IsMade(); }
    const CString& Folder() const { return m_Folder.Path(); }
    // The folder, the base name and the extension.
    CString Path(const char* extension) const;
    // A file of the folder by its whole name ("autosave.rte", "~quit").
    CString NamedPath(const char* name) const;
    // Deletes the files of the extensions; a missing file is no error.
    void Delete(std::initializer_list<const char*> extensions) const;
    // Deletes the files of the whole names; a missing file is no error.
    void DeleteNamed(std::initializer_list<const char*> names) const;

private:
    host::PrivateFolder m_Folder;
    std::string m_Base = "0";
};

}  // namespace routerrun
