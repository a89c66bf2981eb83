/*
 * Keeps at most one parts list per slot and turns its entries into component instances. Slot and
 * list point at each other: the slot makes the list, and the list's destructor tells the slot to
 * let go, so either side may end first. Undo works on copies of the entries, through Snapshot and
 * Restore. AddPartsToDesign reads the entries and leaves them in the list.
 */
#include "layoutkit/parts_list.h"

#include <algorithm>

#include "design/content.h"
#include "design/design.h"
#include "layoutkit/arrange_comps.h"
#include "utility/app_error.h"
#include "utility/name_range.h"

namespace host {

PartsListSlot::~PartsListSlot() {
    // The slot is emptied before the delete, so the Forget call from the list's destructor finds
    // no match and changes nothing.
    CPartsList* list = m_pList;
    m_pList = nullptr;
    delete list;
}

CPartsList* PartsListSlot::Make(CDesign* design) {
    if (!m_pList) m_pList = new CPartsList(design, this);
    return m_pList;
}

void PartsListSlot::Forget(const CPartsList* list) {
    if (m_pList == list) m_pList = nullptr;
}

std::optional<std::vector<CPartsListEntry>> PartsListSlot::Snapshot() const {
    if (!m_pList) return std::nullopt;
    return m_pList->m_Entries;
}

void PartsListSlot::Restore(CDesign* design, const std::optional<std::vector<CPartsListEntry>>& entries) {
    if (!entries) {
        delete m_pList;  // its destructor lets go of this slot
        m_pList = nullptr;
        return;
    }
    // An existing list keeps its address and just has its entries replaced, so pointers from
    // GetPartsList stay good.
    Make(design)->m_Entries = *entries;
}

}  // namespace host

CPartsList* CPartsList::GetPartsList(CDesign* design, bool create) {
    if (!design) return nullptr;
    host::PartsListSlot& slot = design->Content().partsList;
    return create ? slot.Make(design) : slot.Get();
}

CPartsList::~CPartsList() {
    if (m_pSlot) m_pSlot->Forget(this);
}

void CPartsList::Add(const char* part, const char* text, int number, int quantity, const char* names) {
    m_Entries.push_back(CPartsListEntry{CString(part), CString(text), number, quantity, CString(names)});
}

int CPartsList::AddPartsToDesign() {
    if (!m_pDesign) return 0;
    int added = 0;
    for (const CPartsListEntry& entry : m_Entries) {
        std::vector<CString> names = CNameRange::Expand(entry.names);
        // Names beyond the listed ones follow the part's default reference,
        // else the stem of the listed names, else "U".
        CString reference("U");
        POSITION pos;
        if (const CComponent* component = m_pDesign->FirstComponent(pos, entry.part);
            component && !component->GetDefaultReference().IsEmpty()) {
            reference = component->GetDefaultReference();
        } else if (!names.empty()) {
            CString stem;
            int number = 0;
            if (CNameRange::GetStem(names.front(), stem, number) && !stem.IsEmpty()) reference = stem;
        }
        // The larger of the two counts wins: three names with quantity 5 give five instances, the
        // last two with free names, while three names with quantity 1 still give three. A negative
        // quantity counts as 0 before the cast, which would otherwise make it huge.
        const std::size_t count = std::max<std::size_t>(names.size(), static_cast<std::size_t>(std::max(entry.quantity, 0)));
        for (std::size_t i = 0; i < count; ++i) {
            // Asked afresh for each instance, as the one just added has taken a name.
            const CString name = i < names.size() ? names[i] : m_pDesign->NextFreeComponentName(reference);
            if (m_pDesign->AddComponentInstance(name, entry.part, "", entry.text, false, false, false)) {
                ++added;
            } else {
                CAppError::ReportLastError();
                // A part the design does not hold refuses every further name too: say it once.
                const int why = m_pDesign->GetLastError();
                // Leaves this entry alone; the following entries are still tried.
                if (why == DesignErrorNoComponent || why == DesignErrorNoSymbol) break;
            }
        }
    }
    if (added > 0) CArrangeComps::PlaceComponents(m_pDesign);
    return added;
}
