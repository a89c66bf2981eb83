#pragma once
// The files of one routing run: a fresh private folder in the temporary
// folder, holding the design file and everything the router writes, each
// named from the run's time stamp and an extension.
#include <initializer_list>

#include "afx/string.h"

namespace routerrun {

class RunFiles {
public:
    RunFiles() = default;
    // The folder goes with its owner, with whatever is left in it.
    ~RunFiles();
    RunFiles(const RunFiles&) = delete;
    RunFiles& operator=(const RunFiles&) = delete;

    // Makes the folder; false (system error kept) when it cannot be made.
    bool Create(long stamp);
    bool IsCreated() const { return !m_Folder.IsEmpty(); }
    const CString& Folder() const { return m_Folder; }
    // The folder, the time stamp in decimal and the extension.
    CString Path(const char* extension) const;
    // Deletes the files of the extensions; a missing file is no error.
    void Delete(std::initializer_list<const char*> extensions) const;

private:
    CString m_Folder;
    long m_Stamp = 0;
};

}  // namespace routerrun
