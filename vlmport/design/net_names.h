#pragma once
// Net names as the transfer text holds them: one token each, so blanks
// become "_" (with more "_" added while another net bears the result).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "afx/string.h"
#include "flat_table.h"

class CDesign;
class CNet;

namespace vlmport {

CString FileNetName(const CDesign& design, const CString& name);
// The net of that name, else the first net whose file name is the name in
// any case.
CNet* FindNetByFileName(const CDesign& design, const CString& name);

// FindNetByFileName by lookup instead of a walk over every net for every
// name: only nets whose names hold blanks (whose file names depend on the
// other nets) are looked at one by one. A net added through the caller is
// noted; a design whose net count changed otherwise is read afresh.
class CNetNameIndex {
public:
    CNet* Find(const CDesign& design, const CString& name);
    // A net just added last to the design.
    void NoteAdded(const CDesign& design, CNet* net);
    void Forget();

private:
    // A name in m_Folded.
    struct NameRef {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    // The table is used only through findIf and insertNew, which are given
    // the hash: it has no hash of its own.
    struct NoHash {};

    void Sync(const CDesign& design);
    void Note(CNet* net);
    // The name in small letters, in m_Probe.
    std::string_view Fold(const CString& name);
    std::string_view NameOf(const NameRef& ref) const;

    const CDesign* m_pDesign = nullptr;
    int m_Count = -1;
    std::size_t m_NextOrder = 0;
    // Nets without blanks by their name in small letters: the first in the
    // design's order, with its place. The names stand one after another in
    // m_Folded.
    CFlatTable<NameRef, std::pair<std::size_t, CNet*>, NoHash> m_Plain;
    std::string m_Folded;
    std::string m_Probe;
    std::vector<std::pair<std::size_t, CNet*>> m_Blanked;
};

}  // namespace vlmport
