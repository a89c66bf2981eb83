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
// noted; a design whose net count changed otherwise is read afresh. Until a
// name is not found as it is, there is no table.
//
// A name in one case only is found through the design's own index, as the
// name in small or in capital letters, so the table holds at first only the
// names in mixed case (few: a board names its nets in one case). Only when
// two nets could answer and their order is not known is every net filed.
class CNetNameIndex {
public:
    CNet* Find(const CDesign& design, const CString& name);
    // A net just added last to the design.
    void NoteAdded(const CDesign& design, CNet* net);
    void Forget();
    bool IsBuilt() const { return m_pDesign != nullptr; }
    // Nets without blanks in the table, for measuring.
    std::size_t FiledCount() const { return m_PlainCount; }

private:
    // A net without blanks, by the low bits of the hash of its name in small
    // letters: 16 bytes, as there is one for every net of a design. The name
    // is the net's own, so it is not kept twice.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t order = 0;  // its place in the design's order
        CNet* net = nullptr;      // null: free
    };

    void Sync(const CDesign& design);
    // Reads the design's nets: every one, or those the design's index
    // cannot find in any case.
    void Build(const CDesign& design, bool everyNet);
    void Note(CNet* net);
    // The lookup while the table holds the nets in mixed case only; sure is
    // false when the answer needs every net's order.
    CNet* FindByCase(const CDesign& design, const CString& name, bool& sure);
    // The lookup with the table as it is: the first net of the name among
    // those filed and those with blanks.
    CNet* FindFiled(const CDesign& design, const CString& name);
    // The name in small letters, in m_Probe.
    std::string_view Fold(const CString& name);
    // The slot of the net without blanks whose name is `folded` in any case,
    // else the free slot where it would go.
    Slot& SlotOf(std::string_view folded, std::uint32_t hash);
    // Makes room for that many nets without blanks.
    void Reserve(std::size_t count);
    void Rehash(std::size_t slots);

    const CDesign* m_pDesign = nullptr;
    int m_Count = -1;
    std::uint32_t m_NextOrder = 0;
    bool m_bEveryNet = false;
    // The first net of each name in the design's order (open addressing,
    // linear probing; a power of two slots, at most four fifths used).
    std::vector<Slot> m_Plain;
    std::size_t m_PlainCount = 0;
    std::string m_Probe;
    std::string m_Capitals;
    std::vector<std::pair<std::uint32_t, CNet*>> m_Blanked;
};

}  // namespace vlmport
