#pragma once
// A lookup index of design items by key that answers in design order: the
// first item of a key, or all of them. Host-internal.
//
// A board names a few hundred thousand parts and nets, so an entry must cost
// little and a find must not chase nodes. The index keeps two flat tables
// with no per-entry allocation, each probed linearly and kept in Robin Hood
// order (a run holds its entries by home place, so a find stops at the
// first entry that lies nearer its home than the find has gone):
//   - slots, by the key's hash: the hash, the item's place and the item;
//   - places, by the item's address: the hash its slot was filed under, so
//     that an item whose key changed (a rename) or that goes is found
//     without its old key.
// The key itself is not kept: a find compares with the item's key, read
// through Traits. So an item's key may change only just before the item is
// inserted again (the design re-files an item when a setter changes it),
// and an item leaves the index before it is destroyed.
//
// Traits give:
//   using Key = ...;                                     // cheap to copy: views, ints
//   static Key KeyOf(const CDesignItem& item);           // the item's current key
//   static std::size_t Hash(const Key& key);
// and Key has ==.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

class CDesignItem;

namespace host {

template <class Traits>
class OrderedIndex {
public:
    using Key = typename Traits::Key;
    // An item with its place in design order.
    using Entry = std::pair<std::size_t, CDesignItem*>;

    // Files the item under its current key at the given place; an item
    // already filed moves to its new key and place.
    void Insert(std::size_t order, CDesignItem* item) {
        if (!item) return;
        if (order > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("design index: a list place past 2^32");
        const auto place = static_cast<std::uint32_t>(order);
        const std::uint32_t hash = HashOf(Traits::KeyOf(*item));
        if (const std::size_t at = FindPlace(item); at != npos) {
            Place& filed = m_Places[at];
            const std::size_t slot = FindSlot(filed.hash, item);
            if (filed.hash == hash) {
                m_Slots[slot].order = place;
                return;
            }
            // Re-keyed: the slot moves to the new key's run; the count
            // stays, so nothing grows and nothing can throw.
            EraseAt(m_Slots, slot);
            filed.hash = hash;
            Put(m_Slots, Slot{hash, place, item});
            return;
        }
        Reserve(m_Count + 1);
        Put(m_Slots, Slot{hash, place, item});
        Put(m_Places, Place{item, hash});
        ++m_Count;
    }

    void Erase(const CDesignItem* item) {
        const std::size_t at = FindPlace(item);
        if (at == npos) return;
        EraseAt(m_Slots, FindSlot(m_Places[at].hash, item));
        EraseAt(m_Places, at);
        --m_Count;
    }

    // The key's item that comes first in design order, or null.
    CDesignItem* First(const Key& key) const {
        const Slot* best = nullptr;
        ForEachOfHash(HashOf(key), [&](const Slot& s) {
            if ((!best || s.order < best->order) && Traits::KeyOf(*s.item) == key) best = &s;
        });
        return best ? best->item : nullptr;
    }

    // The key's items in design order.
    std::vector<Entry> All(const Key& key) const {
        std::vector<Entry> found;
        ForEachOfHash(HashOf(key), [&](const Slot& s) {
            if (Traits::KeyOf(*s.item) == key) found.emplace_back(s.order, s.item);
        });
        std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
        return found;
    }

    bool Contains(const CDesignItem* item) const { return FindPlace(item) != npos; }
    std::size_t Size() const { return m_Count; }
    // Table slots held, for measuring.
    std::size_t Capacity() const { return m_Slots.size(); }

    void Clear() {
        std::vector<Slot>().swap(m_Slots);
        std::vector<Place>().swap(m_Places);
        m_Count = 0;
    }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    struct Slot {
        std::uint32_t hash;
        std::uint32_t order;
        CDesignItem* item;  // null: empty
    };
    struct Place {
        const CDesignItem* item;  // null: empty
        std::uint32_t hash;       // of the slot's key
    };

    // The upper half of a multiply mixes every bit of the input, so keys
    // hashed to themselves (ints) and pointers spread as well as names.
    static std::uint32_t Mix(std::uint64_t h) {
        h ^= h >> 32;
        return static_cast<std::uint32_t>((h * 0x9E3779B97F4A7C15ull) >> 32);
    }
    static std::uint32_t HashOf(const Key& key) { return Mix(Traits::Hash(key)); }
    static std::uint32_t AddressHash(const CDesignItem* item) {
        return Mix(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(item)));
    }
    template <class T>
    static std::size_t Mask(const std::vector<T>& table) {
        return table.size() - 1;
    }

    static std::uint32_t HomeHash(const Slot& s) { return s.hash; }
    static std::uint32_t HomeHash(const Place& p) { return AddressHash(p.item); }
    // How far the entry at i lies past its home.
    template <class T>
    static std::size_t Distance(const std::vector<T>& table, std::size_t i) {
        return (i - HomeHash(table[i])) & Mask(table);
    }

    // Walks the run of the given home hash; fn(i) returns true to stop.
    // Entries of another home that come first are passed over; the walk
    // ends where an entry lies nearer its home than the walk has gone.
    template <class T, class Fn>
    static std::size_t Probe(const std::vector<T>& table, std::uint32_t hash, Fn fn) {
        if (table.empty()) return npos;
        const std::size_t mask = Mask(table);
        for (std::size_t i = hash & mask, gone = 0;; i = (i + 1) & mask, ++gone) {
            if (!table[i].item || Distance(table, i) < gone) return npos;
            if (fn(i)) return i;
        }
    }
    template <class Fn>
    void ForEachOfHash(std::uint32_t hash, Fn fn) const {
        Probe(m_Slots, hash, [&](std::size_t i) {
            if (m_Slots[i].hash == hash) fn(m_Slots[i]);
            return false;
        });
    }
    std::size_t FindPlace(const CDesignItem* item) const {
        if (!item) return npos;
        return Probe(m_Places, AddressHash(item), [&](std::size_t i) { return m_Places[i].item == item; });
    }
    // The item's slot, which is in the run of the hash it was filed under.
    std::size_t FindSlot(std::uint32_t hash, const CDesignItem* item) const {
        const std::size_t at = Probe(m_Slots, hash, [&](std::size_t i) { return m_Slots[i].item == item; });
        if (at == npos) throw std::logic_error("design index: an item's slot is missing");
        return at;
    }

    // Robin Hood: an entry that has come further from its home than the
    // one in a place takes the place, and the other moves on.
    template <class T>
    static void Put(std::vector<T>& table, T entry) {
        const std::size_t mask = Mask(table);
        for (std::size_t i = HomeHash(entry) & mask, gone = 0;; i = (i + 1) & mask, ++gone) {
            if (!table[i].item) {
                table[i] = entry;
                return;
            }
            if (const std::size_t distance = Distance(table, i); distance < gone) {
                std::swap(table[i], entry);
                gone = distance;
            }
        }
    }
    // Empties a place and moves the rest of the run back by one, so that
    // runs keep no gaps and their order.
    template <class T>
    static void EraseAt(std::vector<T>& table, std::size_t gap) {
        const std::size_t mask = Mask(table);
        for (std::size_t i = (gap + 1) & mask; table[i].item && Distance(table, i) != 0; i = (i + 1) & mask) {
            table[gap] = table[i];
            gap = i;
        }
        table[gap] = T{};
    }

    // At most 4/5 full: at that load a run seldom spans two cache lines.
    void Reserve(std::size_t count) {
        if (count * 5 <= m_Slots.size() * 4) return;
        std::size_t size = m_Slots.empty() ? 16 : m_Slots.size();
        while (count * 5 > size * 4) size *= 2;
        std::vector<Slot> slots(size);
        std::vector<Place> places(size);
        for (const Slot& s : m_Slots)
            if (s.item) Put(slots, s);
        for (const Place& p : m_Places)
            if (p.item) Put(places, p);
        m_Slots.swap(slots);
        m_Places.swap(places);
    }

    std::vector<Slot> m_Slots;
    std::vector<Place> m_Places;
    std::size_t m_Count = 0;
};

// Hash helpers for keys made of several parts.
inline std::size_t HashCombine(std::size_t seed, std::size_t part) {
    return seed ^ (part + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

}  // namespace host
