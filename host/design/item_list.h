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
#include <memory>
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

template <class T>
class ItemList {
public:
    ItemList() = default;
    ItemList(ItemList&&) noexcept = default;
    ItemList& operator=(ItemList&&) noexcept = default;
    ItemList(const ItemList& other) { CopyFrom(other); }
    ItemList& operator=(const ItemList& other) {
        if (this != &other) {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }

    // Room for `count` more items without moving the list.
    void Reserve(std::size_t count) { m_Items.reserve(m_Items.size() + count); }
    // Takes ownership; returns the item as stored.
    T* Add(std::unique_ptr<T> item) {
        T* raw = item.get();
        raw->m_ListHint = m_Items.size();
        m_Items.push_back(std::move(item));
        ++m_Count;
        return raw;
    }
    T* Insert(std::size_t at, std::unique_ptr<T> item) {
        Squeeze();
        if (at > m_Items.size()) at = m_Items.size();
        T* raw = item.get();
        m_Items.insert(m_Items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
        ++m_Count;
        Renumber();
        return raw;
    }
    // Hands the item back to the caller, leaving its place empty.
    std::unique_ptr<T> Release(const T* item) {
        std::size_t index = IndexOf(item);
        if (index == npos) return nullptr;
        --m_Count;
        return std::move(m_Items[index]);
    }
    bool Delete(const T* item) { return Release(item) != nullptr; }
    void Clear() {
        // Items go last-first so later items, which may refer to earlier ones, go before them.
        while (!m_Items.empty()) m_Items.pop_back();
        m_Count = 0;
    }

    int Count() const { return static_cast<int>(m_Count); }
    bool IsEmpty() const { return m_Count == 0; }
    bool Contains(const T* item) const { return IndexOf(item) != npos; }
    // Index of the item in the list counting deleted places; npos when absent.
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t IndexOf(const T* item) const {
        if (!item) return npos;
        std::size_t hint = item->m_ListHint;
        if (hint < m_Items.size() && m_Items[hint].get() == item) return hint;
        for (std::size_t i = m_Items.size(); i-- > 0;)
            if (m_Items[i].get() == item) return i;
        return npos;
    }
    // Live place of the item counting only live items, or -1.
    int OrderOf(const T* item) const {
        int order = 0;
        for (const auto& p : m_Items) {
            if (p.get() == item) return order;
            if (p) ++order;
        }
        return -1;
    }
    // The live item at a live place, or null.
    T* At(int order) const {
        if (order < 0) return nullptr;
        for (const auto& p : m_Items)
            if (p && order-- == 0) return p.get();
        return nullptr;
    }

    T* First(POSITION& pos) const { return Seek(0, pos); }
    T* Next(POSITION& pos) const { return pos ? Seek(PositionToIndex(pos) + 1, pos) : nullptr; }
    T* Front() const {
        POSITION pos;
        return First(pos);
    }
    T* Back() const {
        for (std::size_t i = m_Items.size(); i-- > 0;)
            if (m_Items[i]) return m_Items[i].get();
        return nullptr;
    }

    // Moves a live item to a live place (-1 or past the end: last).
    void Move(const T* item, int order) {
        Squeeze();
        std::size_t from = IndexOf(item);
        if (from == npos) return;
        std::unique_ptr<T> held = std::move(m_Items[from]);
        m_Items.erase(m_Items.begin() + static_cast<std::ptrdiff_t>(from));
        std::size_t to = (order < 0 || static_cast<std::size_t>(order) > m_Items.size()) ? m_Items.size()
                                                                                          : static_cast<std::size_t>(order);
        m_Items.insert(m_Items.begin() + static_cast<std::ptrdiff_t>(to), std::move(held));
        Renumber();
    }
    // Reorders the live items by a stable sort on less(a, b).
    template <class Less>
    void StableSort(Less less) {
        Squeeze();
        std::stable_sort(m_Items.begin(), m_Items.end(),
                         [&](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) { return less(*a, *b); });
        Renumber();
    }

    // Range over the live items, for the host's own loops.
    template <class Fn>
    void ForEach(Fn fn) const {
        for (std::size_t i = 0; i < m_Items.size(); ++i)
            if (m_Items[i]) fn(*m_Items[i]);
    }
    void RemapTree(const CloneMap& map) const {
        ForEach([&](T& item) { item.RemapTree(map); });
    }
    void AttachTree(CDesign* design) const {
        ForEach([&](T& item) { item.AttachTree(design); });
    }

    // Undo machinery (design/undo.cpp): the places as they stand (empty ones
    // null), changed in bulk and then counted again by Settle.
    std::vector<std::unique_ptr<T>>& Places() { return m_Items; }
    void Settle() {
        m_Count = static_cast<std::size_t>(std::count_if(m_Items.begin(), m_Items.end(), [](const auto& p) { return p != nullptr; }));
        Renumber();
    }

private:
    T* Seek(std::size_t from, POSITION& pos) const {
        for (std::size_t i = from; i < m_Items.size(); ++i) {
            if (m_Items[i]) {
                pos = IndexToPosition(i);
                return m_Items[i].get();
            }
        }
        pos = nullptr;
        return nullptr;
    }
    void Squeeze() {
        std::erase_if(m_Items, [](const std::unique_ptr<T>& p) { return !p; });
        Renumber();
    }
    void Renumber() {
        for (std::size_t i = 0; i < m_Items.size(); ++i)
            if (m_Items[i]) m_Items[i]->m_ListHint = i;
    }
    void CopyFrom(const ItemList& other) {
        CloneMap local;
        CloneMap* map = CloneMap::Current() ? CloneMap::Current() : &local;
        CloneScope scope(*map);
        other.ForEach([&](const T& item) {
            std::unique_ptr<CDesignItem> copy = item.Clone(*map);
            Add(std::unique_ptr<T>(static_cast<T*>(copy.release())));
        });
    }

    std::vector<std::unique_ptr<T>> m_Items;
    std::size_t m_Count = 0;
};

}  // namespace host
