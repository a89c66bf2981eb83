/*
 * Attaches integer values to objects by slot number and lets callers walk a slot's holders. Each
 * value is recorded twice: as an entry on the holder, and as a pointer to the holder in the slot's
 * table, at the place the entry remembers. SetValue and RemoveValue keep both sides in step and
 * call OnWorkspaceChange before they alter anything, so the old state can still be read.
 * DropAllValues takes a holder out of its slots before it goes away, so no slot keeps a pointer to
 * it.
 */
#include "design/workspace.h"

#include <algorithm>
#include <unordered_map>

// The process-wide table of slots: per slot, its holders in the order their
// values were first set. A holder that leaves a slot leaves an empty place,
// so positions of a walk in progress stay valid.
class WorkspaceSlots {
public:
    struct Slot {
        std::vector<CWorkspace*> holders;
        // Counts the holders that are not null, so Leave knows when the last one goes.
        std::size_t live = 0;
    };

    static WorkspaceSlots& Get() {
        // Never destroyed: holders may outlive static destruction.
        static WorkspaceSlots* slots = new WorkspaceSlots;
        return *slots;
    }

    int Allocate() {
        int id = m_NextId++;
        m_Slots.emplace(id, Slot());
        return id;
    }
    Slot* Find(int id) {
        auto it = m_Slots.find(id);
        return it == m_Slots.end() ? nullptr : &it->second;
    }
    void Free(int id) {
        Slot* slot = Find(id);
        if (!slot) return;
        // Entries go from the holders first; otherwise they would name a slot that Find no longer
        // knows.
        for (CWorkspace* holder : slot->holders)
            if (std::vector<CWorkspace::Entry>* entries = holder ? holder->Entries() : nullptr)
                std::erase_if(*entries, [id](const CWorkspace::Entry& e) { return e.id == id; });
        m_Slots.erase(id);
    }
    void Leave(int id, std::size_t index) {
        Slot* slot = Find(id);
        if (!slot || index >= slot->holders.size()) return;
        slot->holders[index] = nullptr;
        // Empty places are not refilled one by one: the list is cleared when nobody is left, and
        // the next Join starts at place 0.
        if (--slot->live == 0) slot->holders.clear();
    }
    std::size_t Join(int id, CWorkspace* holder) {
        // The slot must exist; SetValue checks this before joining.
        Slot& slot = *Find(id);
        slot.holders.push_back(holder);
        ++slot.live;
        return slot.holders.size() - 1;
    }

private:
    std::unordered_map<int, Slot> m_Slots;
    // Only counts up, so a freed number is not handed out again.
    int m_NextId = 1;
};

namespace {

CWorkspace* Seek(WorkspaceSlots::Slot* slot, std::size_t from, POSITION& pos) {
    if (slot) {
        for (std::size_t i = from; i < slot->holders.size(); ++i) {
            if (slot->holders[i]) {
                // A position is the index plus one, which leaves null for the end and is also
                // where Next resumes: the holder at place 0 gives 1.
                pos = reinterpret_cast<POSITION>(i + 1);
                return slot->holders[i];
            }
        }
    }
    pos = nullptr;
    return nullptr;
}

}  // namespace

int CWorkspace::Allocate(const char*, int) { return WorkspaceSlots::Get().Allocate(); }

void CWorkspace::Free(int& id) {
    WorkspaceSlots::Get().Free(id);
    id = -1;
}

bool CWorkspace::IsAllocated(int id) { return WorkspaceSlots::Get().Find(id) != nullptr; }

int CWorkspace::GetCount(int id, const CDesign* design) {
    WorkspaceSlots::Slot* slot = WorkspaceSlots::Get().Find(id);
    if (!slot) return 0;
    return static_cast<int>(std::count_if(slot->holders.begin(), slot->holders.end(), [design](CWorkspace* h) {
        return h && h->GetWorkspaceDesign() == design;
    }));
}

CWorkspace* CWorkspace::First(int id, POSITION& pos) { return Seek(WorkspaceSlots::Get().Find(id), 0, pos); }

CWorkspace* CWorkspace::Next(int id, POSITION& pos) {
    // A null position would convert to 0 and start the walk again.
    if (!pos) return nullptr;
    return Seek(WorkspaceSlots::Get().Find(id), reinterpret_cast<std::size_t>(pos), pos);
}

const std::vector<CWorkspace::Entry>& CWorkspace::WorkspaceEntries() const {
    static const std::vector<Entry> none;
    const std::vector<Entry>* entries = Entries();
    return entries ? *entries : none;
}

void CWorkspace::SetValue(int id, std::intptr_t value) {
    if (std::vector<Entry>* entries = Entries()) {
        for (Entry& e : *entries) {
            if (e.id == id) {
                // Setting an equal value is no change and skips the hook. Either way the holder
                // keeps its place in the slot's order.
                if (e.value != value) OnWorkspaceChange();
                e.value = value;
                return;
            }
        }
    }
    WorkspaceSlots& slots = WorkspaceSlots::Get();
    if (!slots.Find(id)) return;  // a freed or never allocated slot keeps nothing
    OnWorkspaceChange();
    RareData& rare = MakeRareData();
    if (!rare.rarer) rare.rarer = NewRarer();
    // The place returned by Join is stored so that Leave can empty it without a search.
    rare.rarer->entries.push_back(Entry{id, value, slots.Join(id, this)});
}

bool CWorkspace::GetValue(int id, std::intptr_t& value) const {
    for (const Entry& e : WorkspaceEntries()) {
        if (e.id == id) {
            value = e.value;
            return true;
        }
    }
    return false;
}

bool CWorkspace::GetValue(int id, int& value) const {
    std::intptr_t raw = 0;
    if (!GetValue(id, raw)) return false;
    value = static_cast<int>(raw);
    return true;
}

bool CWorkspace::HasValue(int id) const {
    const std::vector<Entry>& entries = WorkspaceEntries();
    return std::any_of(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
}

void CWorkspace::RemoveValue(int id) {
    std::vector<Entry>* entries = Entries();
    if (!entries) return;
    for (auto it = entries->begin(); it != entries->end(); ++it) {
        if (it->id == id) {
            OnWorkspaceChange();
            // Must come before the erase, since the place is read from the entry.
            WorkspaceSlots::Get().Leave(id, it->index);
            entries->erase(it);
            return;
        }
    }
}

void CWorkspace::DropAllValues() {
    std::vector<Entry>* entries = Entries();
    if (!entries) return;
    for (const Entry& e : *entries) WorkspaceSlots::Get().Leave(e.id, e.index);
    // Swapping with an empty vector also gives back the storage, which clear would keep.
    std::vector<Entry>().swap(*entries);
}

CWorkspace::RareData* CWorkspace::ReleaseRareData() {
    // Values are dropped while the entries can still be reached; the caller then owns the released
    // data.
    DropAllValues();
    return m_pRare.release();
}

CWorkspace::~CWorkspace() { DropAllValues(); }
