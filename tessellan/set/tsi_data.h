#pragma once
// CTSIData: what the multi-file import's dialog hands to the import: the
// file list (in the order the dialog's list shows it) and the PCB design
// that the dialog created for the import (none until a file is added).
#include <memory>
#include <vector>

#include "set/file_entries.h"

class CDesign;

namespace tessellan {

class CTSIData {
public:
    CTSIData() = default;
    ~CTSIData() = default;
    CTSIData(const CTSIData&) = delete;
    CTSIData& operator=(const CTSIData&) = delete;

    // The entries in list order (the data keeps them).
    std::vector<CTSIDataFile*> Files() const;
    int GetCount() const { return static_cast<int>(m_Files.size()); }
    CTSIDataFile* GetAt(int index) const;
    int IndexOf(const CTSIDataFile* entry) const;
    bool HasKind(int kind) const;

    // index out of range appends; gives the entry, now the data's.
    CTSIDataFile* Insert(int index, std::unique_ptr<CTSIDataFile> entry);
    // Takes the entry out without deleting it (null when it is not in the list).
    std::unique_ptr<CTSIDataFile> Release(const CTSIDataFile* entry);
    void Remove(const CTSIDataFile* entry) { Release(entry); }
    void RemoveAll() { m_Files.clear(); }

    // The design the imports fill; it belongs to the host as an open document.
    CDesign* m_pDesign = nullptr;

private:
    std::vector<std::unique_ptr<CTSIDataFile>> m_Files;
};

}  // namespace tessellan
