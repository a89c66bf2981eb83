/*
 * Owns the import's entries through unique_ptr and gives out raw pointers, which stay valid when
 * entries change place, because only the unique_ptrs move within the vector.
 */
#include "set/tsi_data.h"

#include <algorithm>

namespace tessellan {

std::vector<CTSIDataFile*> CTSIData::Files() const {
    std::vector<CTSIDataFile*> files;
    files.reserve(m_Files.size());
    for (const auto& file : m_Files) files.push_back(file.get());
    return files;
}

CTSIDataFile* CTSIData::GetAt(int index) const {
    return index >= 0 && index < GetCount() ? m_Files[static_cast<size_t>(index)].get() : nullptr;
}

int CTSIData::IndexOf(const CTSIDataFile* entry) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_Files[static_cast<size_t>(i)].get() == entry) return i;
    return -1;
}

bool CTSIData::HasKind(int kind) const {
    return std::any_of(m_Files.begin(), m_Files.end(), [kind](const auto& file) { return file->m_Kind == kind; });
}

CTSIDataFile* CTSIData::Insert(int index, std::unique_ptr<CTSIDataFile> entry) {
    if (!entry) return nullptr;
    // An index equal to the count is valid too and means the end, so -1 and the count both append.
    if (index < 0 || index > GetCount()) index = GetCount();
    CTSIDataFile* kept = entry.get();
    m_Files.insert(m_Files.begin() + index, std::move(entry));
    return kept;
}

std::unique_ptr<CTSIDataFile> CTSIData::Release(const CTSIDataFile* entry) {
    // Compares addresses, not contents: two entries for one path stay distinct, and a null pointer
    // matches nothing because Insert refuses null.
    int index = IndexOf(entry);
    if (index < 0) return nullptr;
    std::unique_ptr<CTSIDataFile> taken = std::move(m_Files[static_cast<size_t>(index)]);
    m_Files.erase(m_Files.begin() + index);
    return taken;
}

}  // namespace tessellan
