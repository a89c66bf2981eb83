#pragma once
// CPartsList: the parts a design is still to receive, collected from bills
// of materials before they are placed. Each design has at most one list,
// made on demand; it belongs to the design's content, so an undo level
// takes back what was added to it. The caller that is done with the list
// deletes it, and the design then has none.
#include <optional>
#include <vector>

#include "afx/string.h"

class CDesign;

namespace host {
class PartsListSlot;
}

struct CPartsListEntry {
    CString part;
    CString text;
    int number = -1;
    int quantity = 1;
    CString names;
};

class CPartsList {
public:
    // The design's list (the same one on every call), made when missing and
    // `create` is set; null otherwise.
    static CPartsList* GetPartsList(CDesign* design, bool create);

    ~CPartsList();
    CPartsList(const CPartsList&) = delete;
    CPartsList& operator=(const CPartsList&) = delete;

    // One line of a bill of materials: `quantity` instances of the part,
    // named by `names` (a name range, see CNameRange) as far as it reaches.
    // The text becomes the instances' value; the number is kept with the entry.
    void Add(const char* part, const char* text, int number, int quantity, const char* names);

    // Adds the listed parts to the design as unplaced component instances,
    // entry by entry (named from the entry's names, further ones after the
    // part's default reference), then arranges them beside what is placed.
    // A part the design refuses (not in its library, a name taken) is
    // reported and left out. Gives how many instances were added.
    int AddPartsToDesign();

    int GetCount() const { return static_cast<int>(m_Entries.size()); }
    const CPartsListEntry& GetAt(int index) const { return m_Entries.at(static_cast<std::size_t>(index)); }
    CDesign* GetDesign() const { return m_pDesign; }

private:
    friend class host::PartsListSlot;
    CPartsList(CDesign* design, host::PartsListSlot* slot) : m_pDesign(design), m_pSlot(slot) {}

    CDesign* m_pDesign;
    host::PartsListSlot* m_pSlot;
    std::vector<CPartsListEntry> m_Entries;
};

namespace host {

// Where a design's content keeps its parts list; an undo level keeps a
// snapshot of its entries and puts them back.
class PartsListSlot {
public:
    PartsListSlot() = default;
    PartsListSlot(const PartsListSlot&) = delete;
    PartsListSlot& operator=(const PartsListSlot&) = delete;
    ~PartsListSlot();

    CPartsList* Get() const { return m_pList; }
    CPartsList* Make(CDesign* design);
    // The list is being deleted by its holder.
    void Forget(const CPartsList* list);

    // What an undo level keeps of the list (nothing when there is none), and
    // puts back: the list is made or dropped to match.
    std::optional<std::vector<CPartsListEntry>> Snapshot() const;
    void Restore(CDesign* design, const std::optional<std::vector<CPartsListEntry>>& entries);

private:
    CPartsList* m_pList = nullptr;
};

}  // namespace host
