// CDesign undo levels. A level keeps the design-wide values as they were and,
// once per top-level item (an item of the design's lists with all it owns), a
// copy made just before the item first changes or is deleted; items the level
// makes are told by their identifying numbers. Undo puts the copies back in
// their places, drops what the level made, points references at the copies,
// puts the workspace values back and mends the indexes for what changed. So starting and
// ending a level cost what the level changes, not what the design holds.
//
// Every change of design state must call CDesignItem::WillChange first (the
// value positions and the workspace do so for their owner). With the undo
// check on (debug builds) every undo compares the design with a dump taken
// when its level started, so a change that slips past the hooks is found.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <unordered_set>

#include "design/content.h"
#include "design/design.h"
#include "design/design_index.h"
#include "design/dump.h"

namespace host {

int g_OpenUndoLevels = 0;

namespace {

// Set while undo machinery itself changes items: nothing is kept then.
thread_local int g_Restoring = 0;

class RestoringScope {
public:
    RestoringScope() { ++g_Restoring; }
    ~RestoringScope() { --g_Restoring; }
    RestoringScope(const RestoringScope&) = delete;
    RestoringScope& operator=(const RestoringScope&) = delete;
};

int g_CheckSetting = -1;  // not read yet

[[noreturn]] void Fail(const std::string& what) {
    std::cerr << "undo: " << what << "\n";
    std::abort();
}

// A fault of the change hooks: fatal under the undo check, else passed over.
void Report(const std::string& what) {
    if (UndoCheckEnabled()) Fail(what);
}

template <class T>
bool Holds(ItemList<T>& list, CDesignItem* item, std::size_t& index) {
    T* typed = dynamic_cast<T*>(item);
    if (!typed) return false;
    index = list.IndexOf(typed);
    return index != ItemList<T>::npos;
}

// The workspace values of a design's items as text, each slot's holders in
// their order; a value holding an item's address shows that item's number.
std::vector<std::string> ValuesListing(const CDesign& design) {
    std::unordered_map<std::intptr_t, int> ids;
    design.ForEachItem([&](CDesignItem& item) { ids[reinterpret_cast<std::intptr_t>(&item)] = item.GetId(); });
    struct Row {
        int slot;
        std::size_t place;
        std::string text;
    };
    std::vector<Row> rows;
    design.ForEachItem([&](CDesignItem& item) {
        for (const CWorkspace::Entry& e : item.WorkspaceEntries()) {
            auto it = ids.find(e.value);
            std::string value = it != ids.end() && e.value ? "item " + std::to_string(it->second) : std::to_string(e.value);
            rows.push_back(Row{e.id, e.index,
                               "slot " + std::to_string(e.id) + " item " + std::to_string(item.GetId()) + " = " + value});
        }
    });
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.slot != b.slot ? a.slot < b.slot : a.place < b.place;
    });
    std::vector<std::string> texts;
    for (Row& r : rows) texts.push_back(std::move(r.text));
    return texts;
}

std::string FirstDifference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    std::size_t line = a.rfind('\n', at);
    line = line == std::string::npos ? 0 : line + 1;
    auto lineOf = [&](const std::string& s) { return s.substr(line, s.find('\n', line) - line); };
    return "expected \"" + lineOf(a) + "\", found \"" + lineOf(b) + "\"";
}

// A copy a level kept must not reach into the design when it goes: its nodes
// let go of the (possibly deleted) items they stood for.
void DropCopy(std::unique_ptr<CDesignItem>& copy) {
    if (!copy) return;
    RestoringScope restoring;
    VisitTree(*copy, [](CDesignItem& item) {
        if (auto* node = dynamic_cast<CNode*>(&item)) UndoLevel::ForgetNodeItem(*node);
    });
    copy.reset();
}

}  // namespace

bool UndoCheckEnabled() {
    if (g_CheckSetting < 0) {
        const char* env = std::getenv("HOST_UNDO_CHECK");
        if (env && *env) {
            g_CheckSetting = *env != '0' ? 1 : 0;
        } else {
#ifdef NDEBUG
            g_CheckSetting = 0;
#else
            g_CheckSetting = 1;
#endif
        }
    }
    return g_CheckSetting == 1;
}

void SetUndoCheck(bool on) { g_CheckSetting = on ? 1 : 0; }

UndoLevel::~UndoLevel() {
    for (auto& [item, kept] : items) DropCopy(kept.copy);
}

void UndoLevel::ForgetNodeItem(CNode& node) {
    // An item the node owns is the copy's own, and goes with it.
    if (!node.m_bOwnsItem) node.m_pItem = nullptr;
}

void UndoLevel::Start(CDesign& design, int id) {
    auto level = std::make_unique<UndoLevel>();
    DesignContent& c = design.Content();
    level->id = id;
    level->start = c;
    level->partsList = c.partsList.Snapshot();
    level->importMarker = design.m_ImportMarker;
    level->referencesLoaded = design.m_bReferencesLoaded;
    level->listSizes.resize(DesignContent::kListCount);
    level->listOrders.resize(DesignContent::kListCount);
    c.ForEachList([&](int i, auto& list) { level->listSizes[i] = list.PlaceCount(); });
    if (UndoCheckEnabled()) {
        level->checkDump = DumpDesign(design);
        level->checkValues = ValuesListing(design);
    }
    design.m_UndoLevels.push_back(std::move(level));
    ++g_OpenUndoLevels;
}

void UndoLevel::NoteChange(CDesign& design, CDesignItem& item) {
    if (g_Restoring || design.m_UndoLevels.empty()) return;
    UndoLevel& level = *design.m_UndoLevels.back();
    CDesignItem* top = &item;
    while (CDesignItem* parent = top->GetParentItem()) top = parent;
    // Items the level made go whole when it is undone.
    if (top->m_Id == 0 || top->m_Id >= level.start.nextId) return;
    if (level.items.count(top)) return;
    level.Keep(design, *top);
}

void UndoLevel::NoteValues(CDesign& design, CDesignItem& item) {
    if (g_Restoring || design.m_UndoLevels.empty()) return;
    UndoLevel& level = *design.m_UndoLevels.back();
    const CDesignItem* top = &item;
    while (CDesignItem* parent = top->GetParentItem()) top = parent;
    if (top->m_Id == 0 || top->m_Id >= level.start.nextId) return;
    if (!level.values.count(&item)) level.KeepValues(item, top->m_Id);
}

void UndoLevel::NoteOrder(CDesign& design, const void* list) {
    if (g_Restoring || design.m_UndoLevels.empty()) return;
    UndoLevel& level = *design.m_UndoLevels.back();
    DesignContent& c = design.Content();
    int index = -1;
    c.ForEachList([&](int i, auto& l) {
        if (static_cast<const void*>(&l) == list) index = i;
    });
    if (index >= 0 && !level.listOrders[static_cast<std::size_t>(index)]) level.KeepOrder(c, index);
}

void UndoLevel::Keep(CDesign& design, CDesignItem& top) {
    RestoringScope restoring;
    DesignContent& c = design.Content();
    KeptItem kept;
    c.ForEachList([&](int i, auto& list) {
        if (kept.list < 0 && Holds(list, &top, kept.index)) kept.list = i;
    });
    if (kept.list < 0) {
        Report("an item that changed in an undo level is in none of the design's lists");
        return;
    }
    {
        CloneMap map;
        kept.copy = top.Clone(map);
        kept.copy->RemapTree(map);
    }
    std::vector<CDesignItem*> originals;
    std::vector<CDesignItem*> copies;
    VisitTree(top, [&](CDesignItem& item) { originals.push_back(&item); });
    VisitTree(*kept.copy, [&](CDesignItem& item) { copies.push_back(&item); });
    if (originals.size() != copies.size()) Fail("a copy differs in shape from its item");
    kept.pairs.reserve(originals.size());
    for (std::size_t i = 0; i < originals.size(); ++i) {
        kept.pairs.emplace_back(originals[i], copies[i]);
        // The tree may go (deleted) before the level ends: its values are kept now.
        if (!values.count(originals[i])) KeepValues(*originals[i], top.m_Id);
    }
    kept.PinOriginals();
    items.emplace(&top, std::move(kept));
}

void UndoLevel::KeptItem::PinOriginals() {
    PinnedCells now;
    for (const auto& pair : pairs) now.Pin(pair.first);
    pins = std::move(now);
}

void UndoLevel::KeepValues(const CDesignItem& holder, int topId) {
    values.emplace(&holder, KeptValues{holder.WorkspaceEntries(), topId});
}

// Items deleted in the level left empty places: they stand by their old address.
void UndoLevel::FillDeleted(std::vector<const CDesignItem*>& order, int list) const {
    for (const auto& [item, kept] : items)
        if (kept.list == list && kept.index < order.size() && !order[kept.index]) order[kept.index] = item;
}

void UndoLevel::KeepOrder(DesignContent& c, int list) {
    std::vector<const CDesignItem*> order;
    const std::size_t size = listSizes[static_cast<std::size_t>(list)];
    c.ForEachList([&](int i, auto& l) {
        if (i != list) return;
        for (std::size_t k = 0; k < size && k < l.PlaceCount(); ++k) order.push_back(l.PlaceAt(k));
    });
    FillDeleted(order, list);
    listOrders[static_cast<std::size_t>(list)] = std::move(order);
}

void UndoLevel::MergeInto(UndoLevel& older) {
    for (std::size_t i = 0; i < listOrders.size(); ++i) {
        if (older.listOrders[i] || !listOrders[i]) continue;
        // Between the two starts the list only grew or lost items in place.
        std::vector<const CDesignItem*> order = *listOrders[i];
        order.resize(std::min(order.size(), older.listSizes[i]));
        older.FillDeleted(order, static_cast<int>(i));
        older.listOrders[i] = std::move(order);
    }
    for (auto& [item, kept] : items) {
        if (older.items.count(item) || kept.copy->m_Id >= older.start.nextId)
            DropCopy(kept.copy);
        else
            older.items.emplace(item, std::move(kept));
    }
    items.clear();
    for (auto& [holder, kept] : values)
        if (!older.values.count(holder) && kept.topId < older.start.nextId) older.values.emplace(holder, std::move(kept));
    values.clear();
}

// After an undo gave new objects for old ones, older levels name the new ones.
void UndoLevel::Rename(const CloneMap& map) {
    auto fix = [&](const CDesignItem* item) -> const CDesignItem* {
        CDesignItem* copy = map.Find(item);
        return copy ? copy : item;
    };
    std::unordered_map<const CDesignItem*, KeptItem> renamed;
    for (auto& [item, kept] : items) {
        for (auto& pair : kept.pairs) pair.first = fix(pair.first);
        kept.PinOriginals();
        kept.copy->RemapTree(map);
        renamed.emplace(fix(item), std::move(kept));
    }
    items = std::move(renamed);
    std::unordered_map<const CDesignItem*, KeptValues> renamedValues;
    for (auto& [holder, kept] : values) {
        for (CWorkspace::Entry& e : kept.entries) e.value = map.FixValue(e.value);
        renamedValues.emplace(fix(holder), std::move(kept));
    }
    values = std::move(renamedValues);
    for (auto& order : listOrders)
        if (order)
            for (const CDesignItem*& item : *order) item = fix(item);
}

void UndoLevel::End(CDesign& design, int id) {
    auto& levels = design.m_UndoLevels;
    for (std::size_t k = levels.size(); k-- > 0;) {
        if (levels[k]->id != id) continue;
        std::unique_ptr<UndoLevel> level = std::move(levels[k]);
        levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(k));
        --g_OpenUndoLevels;
        // Its changes stay, but the level below must still be able to take them back.
        if (k > 0) level->MergeInto(*levels[k - 1]);
        return;
    }
}

void UndoLevel::Undo(CDesign& design) {
    if (design.m_UndoLevels.empty()) return;
    std::unique_ptr<UndoLevel> level = std::move(design.m_UndoLevels.back());
    design.m_UndoLevels.pop_back();
    --g_OpenUndoLevels;
    design.m_ValuePositionWalk.clear();
    level->Restore(design);
    if (!level->checkDump.empty()) {
        const std::string dump = DumpDesign(design);
        if (dump != level->checkDump) Fail("the design after undo differs from its start: " + FirstDifference(level->checkDump, dump));
        if (ValuesListing(design) != level->checkValues) Fail("the workspace values after undo differ from their start");
    }
}

void UndoLevel::Restore(CDesign& design) {
    RestoringScope restoring;
    DesignContent& c = design.Content();
    static_cast<DesignValues&>(c) = start;
    c.partsList.Restore(&design, partsList);
    design.m_ImportMarker = importMarker;
    design.m_bReferencesLoaded = referencesLoaded;

    // Old objects -> the copies that take their places.
    CloneMap map;
    std::unordered_map<const CDesignItem*, const CDesignItem*> originalOf;
    std::size_t pairCount = 0;
    for (const auto& [item, kept] : items) pairCount += kept.pairs.size();
    map.Reserve(pairCount);
    originalOf.reserve(pairCount);
    for (const auto& [item, kept] : items) {
        for (const auto& [original, copy] : kept.pairs) {
            map.Add(original, copy);
            originalOf.emplace(copy, original);
        }
    }

    // What goes: the changed objects and everything the level made. Nets go
    // first, so that their nodes let go of pads that go too.
    std::vector<std::unique_ptr<CDesignItem>> trash;
    std::vector<std::unique_ptr<CDesignItem>> trashNets;
    std::size_t installed = 0;
    // Items whose entries in the indexes are made again. The lists keep their
    // empty places: older levels and the indexes name places by their index.
    std::vector<CDesignItem*> reindex;
    c.ForEachList([&](int i, auto& list) {
        auto places = list.TakePlaces();
        using Ptr = std::remove_reference_t<decltype(places[0])>;
        using T = typename Ptr::element_type;
        auto& bin = static_cast<void*>(&list) == static_cast<void*>(&c.nets) ? trashNets : trash;
        auto copyOf = [&](const CDesignItem* key) -> Ptr {
            auto it = items.find(key);
            if (it == items.end() || !it->second.copy) return nullptr;
            ++installed;
            CDesignItem* copy = it->second.copy.release();
            copy->AttachTree(&design);
            reindex.push_back(copy);
            return Ptr(static_cast<T*>(copy));
        };
        const auto index = static_cast<std::size_t>(i);
        if (listOrders[index]) {
            std::vector<Ptr> old = std::move(places);
            places.clear();
            std::unordered_map<const CDesignItem*, Ptr*> current;
            for (Ptr& p : old)
                if (p) current.emplace(p.get(), &p);
            for (const CDesignItem* key : *listOrders[index]) {
                if (!key) {
                    places.push_back(nullptr);
                } else if (items.count(key)) {
                    places.push_back(copyOf(key));
                } else if (auto it = current.find(key); it != current.end()) {
                    places.push_back(std::move(*it->second));
                } else {
                    Report("an item that was there when the undo level started is gone and was not kept");
                    places.push_back(nullptr);
                }
            }
            for (Ptr& p : old)
                if (p) bin.push_back(std::move(p));
            for (Ptr& p : places)
                if (p) reindex.push_back(p.get());
        } else {
            const std::size_t size = std::min(listSizes[index], places.size());
            for (std::size_t k = size; k < places.size(); ++k)
                if (places[k]) bin.push_back(std::move(places[k]));
            places.resize(size);
            std::unordered_map<std::size_t, const CDesignItem*> deleted;
            for (const auto& [item, kept] : items)
                if (kept.list == i) deleted.emplace(kept.index, item);
            for (std::size_t k = 0; k < size; ++k) {
                const CDesignItem* key = places[k].get();
                if (key && !items.count(key)) continue;
                if (!key) {
                    auto it = deleted.find(k);
                    if (it == deleted.end()) continue;  // a place emptied before the level started
                    key = it->second;
                } else {
                    bin.push_back(std::move(places[k]));
                }
                places[k] = copyOf(key);
            }
        }
        list.Settle(std::move(places));
    });
    if (installed != items.size()) {
        for (const auto& [item, kept] : items)
            if (kept.copy)
                Report(std::string("a kept ") + kept.copy->GetRuntimeClass()->m_lpszClassName + " (list " +
                       std::to_string(kept.list) + ", place " + std::to_string(kept.index) +
                       ") found no place to go back to");
    }
    // The cells of originals deleted in the level stay held until the
    // references to them are mended below.
    std::vector<PinnedCells> held;
    held.reserve(items.size());
    for (auto& [item, kept] : items) {
        DropCopy(kept.copy);
        held.push_back(std::move(kept.pins));
    }
    items.clear();

    // In one walk: references to the old objects now name their copies, and
    // the workspace values are taken off, to go back as they were when the
    // level started, in each slot's order, after the holders of other designs.
    struct Rejoin {
        int slot;
        std::size_t place;
        CDesignItem* holder;
        std::intptr_t value;
    };
    std::vector<Rejoin> rejoin;
    const bool remap = map.Size() != 0;
    design.ForEachItem([&](CDesignItem& item) {
        if (remap) item.RemapReferences(map);
        auto original = originalOf.find(&item);
        const CDesignItem* source = original == originalOf.end() ? &item : original->second;
        const std::vector<CWorkspace::Entry>* entries = &item.WorkspaceEntries();
        if (auto kept = values.find(source); kept != values.end())
            entries = &kept->second.entries;
        else if (source != &item)
            Report("the values of a kept item were not kept");
        for (const CWorkspace::Entry& e : *entries) rejoin.push_back(Rejoin{e.id, e.index, &item, map.FixValue(e.value)});
        item.DropAllValues();
    });
    for (const auto& item : trashNets) design.m_pIndex->Erase(item.get());
    for (const auto& item : trash) design.m_pIndex->Erase(item.get());
    trashNets.clear();
    while (!trash.empty()) trash.pop_back();
    std::stable_sort(rejoin.begin(), rejoin.end(), [](const Rejoin& a, const Rejoin& b) {
        return a.slot != b.slot ? a.slot < b.slot : a.place < b.place;
    });
    for (const Rejoin& r : rejoin) r.holder->SetValue(r.slot, r.value);
    values.clear();

    for (auto& older : design.m_UndoLevels) older->Rename(map);
    for (CDesignItem* item : reindex) design.OnItemChanged(item);
}

}  // namespace host

void CDesignItem::NoteChange() {
    if (CDesign* design = GetDesign()) host::UndoLevel::NoteChange(*design, *this);
}

void CDesignItem::NoteWorkspaceChange() {
    if (CDesign* design = GetDesign()) host::UndoLevel::NoteValues(*design, *this);
}

void CDesign::StartUndoLevel(int id) { host::UndoLevel::Start(*this, id); }

void CDesign::EndUndoLevel(int id) { host::UndoLevel::End(*this, id); }

void CDesign::UndoCurrentLevel() { host::UndoLevel::Undo(*this); }
