#pragma once
// Finds nets by their name in the file with the result of
// FindNetByFileName, by lookup instead of a walk over every net for every
// name: only nets whose names hold blanks (whose file names depend on the
// other nets) are looked at one by one. Nets the importer adds go through
// Add; a design whose net count changed otherwise is looked at afresh.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "afx/string.h"

class CDesign;
class CNet;

namespace vlmport {

class CNetLookup {
public:
    void SetDesign(CDesign* design) {
        m_pDesign = design;
        m_Count = -1;
    }
    CNet* Find(const CString& name);
    CNet* Add(const CString& name);

private:
    void Sync();
    void Note(CNet* net);

    CDesign* m_pDesign = nullptr;
    int m_Count = -1;
    std::size_t m_NextOrder = 0;
    // Nets without blanks by their name in small letters: the first in the
    // design's order, with its place.
    std::unordered_map<std::string, std::pair<std::size_t, CNet*>> m_Plain;
    std::vector<std::pair<std::size_t, CNet*>> m_Blanked;
};

}  // namespace vlmport
