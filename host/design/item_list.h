#pragma once
// The design's owning lists and the copy map that undo snapshots use.
//
// ItemList keeps items in design order. A deleted item leaves an empty place
// behind, so a POSITION held by a caller stays valid while items are added or
// deleted; the places are squeezed out only when the list is copied or
// reordered. Copying a list copies its items deeply (Clone), registering
// every copy in the active clone map so references can be remapped after.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "design/item.h"

namespace host {

// Old item -> its copy, for one deep copy. Most copies are small trees (a
// piece of copper, a junction, a pad), so the first few pairs live inline and
// are searched in order; a hash table is made only when a copy grows past them.
class CloneMap {
public:
    void Reserve(std::size_t items) {
        if (items > kInline) Spill(items);
    }
    void Add(const CDesignItem* original, CDesignItem* copy) {
        if (m_Spilled) {
            m_Map[original] = copy;
            return;
        }
        for (std::size_t i = 0; i < m_Count; ++i)
            if (m_Inline[i].first == original) {
                m_Inline[i].second = copy;
                return;
            }
        if (m_Count < kInline) {
            m_Inline[m_Count++] = {original, copy};
            return;
        }
        Spill(2 * kInline);
        m_Map[original] = copy;
    }
    CDesignItem* Find(const CDesignItem* original) const {
        if (m_Spilled) {
            auto it = m_Map.find(original);
            return it == m_Map.end() ? nullptr : it->second;
        }
        for (std::size_t i = 0; i < m_Count; ++i)
            if (m_Inline[i].first == original) return m_Inline[i].second;
        return nullptr;
    }
    // Points a reference at the copy of what it refers to; references to
    // items outside the copy (or null) stay as they are.
    template <class T>
    void Fix(T*& pointer) const {
        if (!pointer) return;
        if (CDesignItem* copy = Find(static_cast<const CDesignItem*>(pointer)))
            pointer = static_cast<T*>(copy);
    }
    // The same for an untyped value that may hold an item's address.
    std::intptr_t FixValue(std::intptr_t value) const;
    std::size_t Size() const { return m_Spilled ? m_Map.size() : m_Count; }

    // The map that list copies register in while a copy runs on this thread.
    static CloneMap* Current();

private:
    friend class CloneScope;
    static constexpr std::size_t kInline = 8;
    // Moves the inline pairs into the hash table, sized for at least `items`.
    void Spill(std::size_t items) {
        m_Map.reserve(std::max(items, m_Count));
        if (!m_Spilled)
            for (std::size_t i = 0; i < m_Count; ++i) m_Map.emplace(m_Inline[i].first, m_Inline[i].second);
        m_Spilled = true;
        m_Count = 0;
    }
    std::pair<const CDesignItem*, CDesignItem*> m_Inline[kInline] = {};
    std::size_t m_Count = 0;
    bool m_Spilled = false;
    std::unordered_map<const CDesignItem*, CDesignItem*> m_Map;
};

// Makes a map the current one for the scope's lifetime.
class CloneScope {
public:
    explicit CloneScope(CloneMap& map);
    ~CloneScope();
    CloneScope(const CloneScope&) = delete;
    CloneScope& operator=(const CloneScope&) = delete;

private:
    CloneMap* m_pPrevious;
};

// A deep copy of a free-standing item with its internal references pointing
// into the copy (references to design objects are kept).
template <class T>
std::unique_ptr<T> CopyItem(const T& item) {
    CloneMap map;
    std::unique_ptr<CDesignItem> copy = item.Clone(map);
    copy->RemapTree(map);
    copy->ResetIdTree();
    return std::unique_ptr<T>(static_cast<T*>(copy.release()));
}

inline POSITION IndexToPosition(std::size_t index) { return reinterpret_cast<POSITION>(index + 1); }
inline std::size_t PositionToIndex(POSITION pos) { return reinterpret_cast<std::size_t>(pos) - 1; }

// A list of owned items in design order. Most lists in a design hold none,
// one or two items (a part's two pads, a net's two nodes), so the list is two
// words that hold up to two places themselves; more go to an array of places
// whose capacity sits in the word before its first place. Arrays come from
// the item pools (design/item_pool.h): a board has hundreds of thousands of
// small ones, which the general heap would round up and give a header each;
// large ones go to the heap through the pools as well.
template <class T>
class ItemList {
public:
    ItemList() = default;
    ItemList(ItemList&& other) noexcept { Take(other); }
    ItemList& operator=(ItemList&& other) noexcept {
        if (this != &other) {
            Clear();
            FreeSlots();
            Take(other);
        }
        return *this;
    }
    // Delegating, so that a copy broken off by an exception frees what it made.
    ItemList(const ItemList& other) : ItemList() { CopyFrom(other); }
    ItemList& operator=(const ItemList& other) {
        if (this != &other) {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }
    ~ItemList() {
        Clear();
        FreeSlots();
    }

    // Room for `count` more items without moving the list.
    void Reserve(std::size_t count) {
        const std::size_t places = Places();
        if (count > kMaxPlaces - places) throw std::length_error("ItemList: too many items");
        const std::size_t need = places + count;
        if (need > Capacity()) Grow(need);
    }
    // Takes ownership; returns the item as stored.
    T* Add(std::unique_ptr<T> item) {
        const std::size_t places = Places();
        if (places == Capacity()) Grow(NextCapacity());
        const std::size_t live = Live();
        T* raw = item.release();
        SetHint(raw, places);
        Slots()[places] = raw;
        SetCounts(places + 1, live + 1);
        return raw;
    }
    T* Insert(std::size_t at, std::unique_ptr<T> item) {
        Squeeze();
        const std::size_t places = Places();
        if (at > places) at = places;
        if (places == Capacity()) Grow(NextCapacity());
        const std::size_t live = Live();
        T** slots = Slots();
        std::move_backward(slots + at, slots + places, slots + places + 1);
        T* raw = item.release();
        slots[at] = raw;
        SetCounts(places + 1, live + 1);
        Renumber();
        return raw;
    }
    // Hands the item back to the caller, leaving its place empty.
    std::unique_ptr<T> Release(const T* item) {
        std::size_t index = IndexOf(item);
        if (index == npos) return nullptr;
        const std::size_t live = Live();
        T*& place = Slots()[index];
        std::unique_ptr<T> held(place);
        place = nullptr;
        SetCounts(Places(), live - 1);
        // Out of the list the item is a local object until a new owner
        // adopts it: it must not reach its design through an owner that may
        // go before it does.
        held->SetOwnerDesign(nullptr);
        return held;
    }
    bool Delete(const T* item) { return Release(item) != nullptr; }
    void Clear() {
        // Items go last-first so later items, which may refer to earlier ones, go before them.
        while (const std::size_t places = Places()) {
            T* last = Slots()[places - 1];
            const std::size_t live = Live();
            SetCounts(places - 1, last ? live - 1 : live);
            if (last) std::default_delete<T>()(last);
        }
    }

    int Count() const { return static_cast<int>(Live()); }
    bool IsEmpty() const { return Live() == 0; }
    bool Contains(const T* item) const { return IndexOf(item) != npos; }
    // Index of the item in the list counting deleted places; npos when absent.
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t IndexOf(const T* item) const {
        if (!item) return npos;
        T* const* slots = Slots();
        const std::size_t places = Places();
        const std::size_t hint = HintOf(item);
        if (hint < places && slots[hint] == item) return hint;
        for (std::size_t i = places; i-- > 0;)
            if (slots[i] == item) return i;
        return npos;
    }
    // Live place of the item counting only live items, or -1.
    int OrderOf(const T* item) const {
        T* const* slots = Slots();
        int order = 0;
        for (std::size_t i = 0, places = Places(); i < places; ++i) {
            if (slots[i] == item) return order;
            if (slots[i]) ++order;
        }
        return -1;
    }
    // The live item at a live place, or null.
    T* At(int order) const {
        if (order < 0) return nullptr;
        T* const* slots = Slots();
        for (std::size_t i = 0, places = Places(); i < places; ++i)
            if (slots[i] && order-- == 0) return slots[i];
        return nullptr;
    }

    T* First(POSITION& pos) const { return Seek(0, pos); }
    T* Next(POSITION& pos) const { return pos ? Seek(PositionToIndex(pos) + 1, pos) : nullptr; }
    T* Front() const {
        POSITION pos;
        return First(pos);
    }
    T* Back() const {
        T* const* slots = Slots();
        for (std::size_t i = Places(); i-- > 0;)
            if (slots[i]) return slots[i];
        return nullptr;
    }

    // Moves a live item to a live place (-1 or past the end: last).
    void Move(const T* item, int order) {
        Squeeze();
        const std::size_t from = IndexOf(item);
        if (from == npos) return;
        const std::size_t last = Places() - 1u;
        const std::size_t to =
            (order < 0 || static_cast<std::size_t>(order) > last) ? last : static_cast<std::size_t>(order);
        T** slots = Slots();
        if (from < to)
            std::rotate(slots + from, slots + from + 1, slots + to + 1);
        else
            std::rotate(slots + to, slots + from, slots + from + 1);
        Renumber();
    }
    // Reorders the live items by a stable sort on less(a, b). The sort runs on
    // a copy of the places, so a comparison that throws leaves the list as it was.
    template <class Less>
    void StableSort(Less less) {
        Squeeze();
        T** slots = Slots();
        std::vector<T*> sorted(slots, slots + Places());
        std::stable_sort(sorted.begin(), sorted.end(), [&](const T* a, const T* b) { return less(*a, *b); });
        std::copy(sorted.begin(), sorted.end(), slots);
        Renumber();
    }

    // Range over the live items, for the host's own loops. The places are read
    // afresh each step: fn may add to the list.
    template <class Fn>
    void ForEach(Fn fn) const {
        for (std::size_t i = 0; i < Places(); ++i)
            if (T* item = Slots()[i]) fn(*item);
    }
    void RemapTree(const CloneMap& map) const {
        ForEach([&](T& item) { item.RemapTree(map); });
    }
    void AttachTree(CDesign* design) const {
        ForEach([&](T& item) { item.AttachTree(design); });
    }
    // Makes owner (not null) the parent of every item, for a list whose
    // owner is not yet in a design (attaching sets the same) or is a fresh copy.
    void SetOwner(CDesignItem& owner) const {
        ForEach([&](T& item) { item.SetOwnerItem(&owner); });
    }

    // Undo machinery (design/undo.cpp): the places as they stand (empty ones
    // null), taken out to be changed in bulk and then settled back.
    std::size_t PlaceCount() const { return Places(); }
    T* PlaceAt(std::size_t index) const { return index < Places() ? Slots()[index] : nullptr; }
    std::vector<std::unique_ptr<T>> TakePlaces() {
        const std::size_t count = Places();
        std::vector<std::unique_ptr<T>> places;
        places.reserve(count);
        T** slots = Slots();
        for (std::size_t i = 0; i < count; ++i) places.emplace_back(slots[i]);
        SetCounts(0, 0);
        return places;
    }
    // Takes the places back (the list must be empty, as TakePlaces left it).
    void Settle(std::vector<std::unique_ptr<T>> places) {
        Clear();
        Reserve(places.size());
        T** slots = Slots();
        std::size_t live = 0;
        for (std::size_t i = 0; i < places.size(); ++i) {
            slots[i] = places[i].release();
            if (slots[i]) ++live;
        }
        SetCounts(places.size(), live);
        Renumber();
    }

private:
    static constexpr std::size_t kMaxPlaces = (std::size_t{1} << 31) - 1;
    static_assert(sizeof(std::size_t) == sizeof(T*), "a heap array keeps its capacity in a place-sized word");
    static_assert(sizeof(std::uintptr_t) == sizeof(T*), "a word holds a place or the counts");
    static constexpr std::size_t kInlinePlaces = 2;
    // The two words. With an array: its first place, and the counts as
    // places << 32 | live << 1 | 1 (odd, so never an item's address). In the
    // list itself: the places in order, each an item or null (an empty
    // place), then kNoPlace where there is none (never an item's address
    // either: items are aligned to at least 8 bytes).
    static constexpr std::uintptr_t kNoPlace = 2;

    std::uintptr_t Word(std::size_t i) const { return reinterpret_cast<std::uintptr_t>(m_Words[i]); }
    void SetWord(std::size_t i, std::uintptr_t value) { m_Words[i] = reinterpret_cast<T*>(value); }
    bool OnHeap() const { return Word(1) & 1u; }
    std::size_t Places() const {
        if (OnHeap()) return static_cast<std::size_t>(Word(1) >> 32);
        return Word(0) == kNoPlace ? 0 : Word(1) == kNoPlace ? 1 : 2;
    }
    std::size_t Live() const {
        if (OnHeap()) return static_cast<std::size_t>((Word(1) >> 1) & kMaxPlaces);
        const std::size_t places = Places();
        return (places > 0 && m_Words[0]) + (places > 1 && m_Words[1]);
    }
    // Records the counts; in the list itself the places below `places` must
    // hold their items already, and the live count follows from them.
    void SetCounts(std::size_t places, std::size_t live) {
        if (OnHeap()) {
            SetWord(1, (static_cast<std::uintptr_t>(places) << 32) | (static_cast<std::uintptr_t>(live) << 1) | 1u);
            return;
        }
        for (std::size_t i = places; i < kInlinePlaces; ++i) SetWord(i, kNoPlace);
    }

    static void SetHint(T* item, std::size_t index) {
        static_assert(alignof(T) >= 4, "an item's address is told from kNoPlace and the counts");
        item->m_ListHint = static_cast<decltype(item->m_ListHint)>(index);
    }
    static std::size_t HintOf(const T* item) { return static_cast<std::size_t>(item->m_ListHint); }

    T** Slots() { return OnHeap() ? reinterpret_cast<T**>(m_Words[0]) : m_Words; }
    T* const* Slots() const { return OnHeap() ? reinterpret_cast<T* const*>(m_Words[0]) : m_Words; }
    std::size_t Capacity() const {
        return OnHeap() ? reinterpret_cast<const std::size_t*>(m_Words[0])[-1] : kInlinePlaces;
    }
    // Twice the room.
    std::size_t NextCapacity() const {
        if (Places() >= kMaxPlaces) throw std::length_error("ItemList: too many items");
        return std::min(2 * Capacity(), kMaxPlaces);
    }
    // An array's bytes: its capacity word and its places.
    static std::size_t BlockBytes(std::size_t capacity) { return sizeof(std::size_t) * (capacity + 1); }
    // Moves the places to an array of `capacity` places (more than now).
    void Grow(std::size_t capacity) {
        auto* block = static_cast<std::size_t*>(host::AllocateItem(BlockBytes(capacity)));
        block[0] = capacity;
        T** slots = reinterpret_cast<T**>(block + 1);
        const std::size_t places = Places();
        const std::size_t live = Live();
        std::copy(Slots(), Slots() + places, slots);
        FreeSlots();
        m_Words[0] = reinterpret_cast<T*>(slots);
        SetWord(1, 1u);
        SetCounts(places, live);
    }
    // Gives the array back, leaving the list with no places.
    void FreeSlots() noexcept {
        if (OnHeap())
            host::FreeItem(reinterpret_cast<std::size_t*>(m_Words[0]) - 1, BlockBytes(Capacity()));
        SetWord(0, kNoPlace);
        SetWord(1, kNoPlace);
    }
    // Leaves `other` empty.
    void Take(ItemList& other) noexcept {
        m_Words[0] = other.m_Words[0];
        m_Words[1] = other.m_Words[1];
        other.SetWord(0, kNoPlace);
        other.SetWord(1, kNoPlace);
    }
    T* Seek(std::size_t from, POSITION& pos) const {
        T* const* slots = Slots();
        for (std::size_t i = from, places = Places(); i < places; ++i) {
            if (T* item = slots[i]) {
                pos = IndexToPosition(i);
                return item;
            }
        }
        pos = nullptr;
        return nullptr;
    }
    void Squeeze() {
        T** slots = Slots();
        const std::size_t live = Live();
        const std::size_t places = static_cast<std::size_t>(std::remove(slots, slots + Places(), nullptr) - slots);
        SetCounts(places, live);
        Renumber();
    }
    void Renumber() {
        T** slots = Slots();
        for (std::size_t i = 0, places = Places(); i < places; ++i)
            if (slots[i]) SetHint(slots[i], i);
    }
    void CopyFrom(const ItemList& other) {
        CloneMap local;
        CloneMap* map = CloneMap::Current() ? CloneMap::Current() : &local;
        CloneScope scope(*map);
        Reserve(other.Live());
        other.ForEach([&](const T& item) {
            std::unique_ptr<CDesignItem> copy = item.Clone(*map);
            Add(std::unique_ptr<T>(static_cast<T*>(copy.release())));
        });
    }

    T* m_Words[2] = {reinterpret_cast<T*>(kNoPlace), reinterpret_cast<T*>(kNoPlace)};
};

}  // namespace host
