#pragma once
// A lookup index of design items by key that answers in design order: the
// first item of a key, or all of them. Host-internal.
//
// A board names a few hundred thousand parts and nets, so an entry must cost
// little and a find must not chase nodes. The index keeps one flat table
// with no per-entry allocation, probed linearly and kept in Robin Hood order
// (a run holds its entries by home place, so a find stops at the first entry
// that lies nearer its home than the find has gone). A slot is the key's
// hash and the item's place (8 bytes, probed) beside the item (8 bytes, read
// when the hash matches).
//
// The key itself is not kept: a find compares with the item's key, read
// through Traits. So an item's key may change only just before the item is
// filed again (the design re-files an item when a setter changes it), and
// an item leaves the index, with the key it was filed under, before it is
// destroyed. A re-keyed item is filed again at the place it was filed at
// (a setter does not move an item): the hash filed at each place is kept
// (4 bytes a place), and that finds the item's old slot.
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
    // already filed moves to its new place, or to its new key at the place
    // it was filed at.
    void Insert(std::size_t order, CDesignItem* item) {
        if (!item) return;
        if (order >= kFree) throw std::length_error("design index: a list place past 2^32");
        const auto place = static_cast<std::uint32_t>(order);
        const std::uint32_t hash = HashOf(Traits::KeyOf(*item));
        if (const std::size_t at = FindSlot(hash, item); at != npos) {
            NoteFiled(place, hash);
            m_Meta[at].order = place;
            return;
        }
        if (place < m_Filed.size() && m_Filed[place] != hash) {
            if (const std::size_t at = FindSlot(m_Filed[place], item); at != npos) {
                // Re-keyed: the slot moves to the new key's run; the count
                // stays, so nothing grows and nothing can throw.
                EraseAt(at);
                Put(m_Meta, m_Items, Meta{hash, place}, item);
                m_Filed[place] = hash;
                return;
            }
        }
        Reserve(m_Count + 1);
        NoteFiled(place, hash);
        Put(m_Meta, m_Items, Meta{hash, place}, item);
        ++m_Count;
    }

    // Drops the item, filed under its current key; an item not filed stays
    // out.
    void Erase(const CDesignItem* item) {
        if (!item) return;
        const std::size_t at = FindSlot(HashOf(Traits::KeyOf(*item)), item);
        if (at == npos) return;
        EraseAt(at);
        --m_Count;
    }

    // Drops the item filed at the place, under the key it was filed under
    // (its current key may be one this index does not file).
    void EraseFiledAt(std::size_t order, const CDesignItem* item) {
        if (!item || order >= m_Filed.size()) return;
        const std::size_t at = FindSlot(m_Filed[order], item);
        if (at == npos) return;
        EraseAt(at);
        --m_Count;
    }

    // The key's item that comes first in design order, or null.
    CDesignItem* First(const Key& key) const {
        CDesignItem* best = nullptr;
        std::uint32_t bestOrder = kFree;
        ForEachOfHash(HashOf(key), [&](std::size_t i) {
            if (m_Meta[i].order < bestOrder && Traits::KeyOf(*m_Items[i]) == key) {
                best = m_Items[i];
                bestOrder = m_Meta[i].order;
            }
        });
        return best;
    }

    // The key's items in design order.
    std::vector<Entry> All(const Key& key) const {
        std::vector<Entry> found;
        ForEachOfHash(HashOf(key), [&](std::size_t i) {
            if (Traits::KeyOf(*m_Items[i]) == key) found.emplace_back(m_Meta[i].order, m_Items[i]);
        });
        std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
        return found;
    }

    // Whether the item is filed under its current key.
    bool Contains(const CDesignItem* item) const {
        return item && FindSlot(HashOf(Traits::KeyOf(*item)), item) != npos;
    }
    std::size_t Size() const { return m_Count; }
    // Table slots held, for measuring.
    std::size_t Capacity() const { return m_Meta.size(); }

    void Clear() {
        std::vector<Meta>().swap(m_Meta);
        std::vector<CDesignItem*>().swap(m_Items);
        std::vector<std::uint32_t>().swap(m_Filed);
        m_Count = 0;
    }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    // The place of a free slot, so no list place is this large.
    static constexpr std::uint32_t kFree = std::numeric_limits<std::uint32_t>::max();

    struct Meta {
        std::uint32_t hash = 0;
        std::uint32_t order = kFree;
    };

    // The upper half of a multiply mixes every bit of the input, so keys
    // hashed to themselves (ints) spread as well as names.
    static std::uint32_t HashOf(const Key& key) {
        std::uint64_t h = Traits::Hash(key);
        h ^= h >> 32;
        return static_cast<std::uint32_t>((h * 0x9E3779B97F4A7C15ull) >> 32);
    }
    static bool Free(const Meta& m) { return m.order == kFree; }
    // How far the entry at i lies past its home.
    static std::size_t Distance(const std::vector<Meta>& meta, std::size_t i) {
        return (i - meta[i].hash) & (meta.size() - 1);
    }

    // Walks the run of the given hash's home; fn(i) returns true to stop.
    // Entries of another home that come first are passed over; the walk
    // ends where an entry lies nearer its home than the walk has gone.
    template <class Fn>
    std::size_t Probe(std::uint32_t hash, Fn fn) const {
        if (m_Meta.empty()) return npos;
        const std::size_t mask = m_Meta.size() - 1;
        for (std::size_t i = hash & mask, gone = 0;; i = (i + 1) & mask, ++gone) {
            if (Free(m_Meta[i]) || Distance(m_Meta, i) < gone) return npos;
            if (fn(i)) return i;
        }
    }
    template <class Fn>
    void ForEachOfHash(std::uint32_t hash, Fn fn) const {
        Probe(hash, [&](std::size_t i) {
            if (m_Meta[i].hash == hash) fn(i);
            return false;
        });
    }
    // The item's slot in the run of the hash it was filed under, or npos.
    std::size_t FindSlot(std::uint32_t hash, const CDesignItem* item) const {
        return Probe(hash, [&](std::size_t i) { return m_Meta[i].hash == hash && m_Items[i] == item; });
    }

    // Robin Hood: an entry that has come further from its home than the
    // one in a place takes the place, and the other moves on.
    static void Put(std::vector<Meta>& meta, std::vector<CDesignItem*>& items, Meta m, CDesignItem* item) {
        const std::size_t mask = meta.size() - 1;
        for (std::size_t i = m.hash & mask, gone = 0;; i = (i + 1) & mask, ++gone) {
            if (Free(meta[i])) {
                meta[i] = m;
                items[i] = item;
                return;
            }
            if (const std::size_t distance = Distance(meta, i); distance < gone) {
                std::swap(meta[i], m);
                std::swap(items[i], item);
                gone = distance;
            }
        }
    }
    // Empties a slot and moves the rest of the run back by one, so that
    // runs keep no gaps and their order.
    void EraseAt(std::size_t gap) {
        const std::size_t mask = m_Meta.size() - 1;
        for (std::size_t i = (gap + 1) & mask; !Free(m_Meta[i]) && Distance(m_Meta, i) != 0; i = (i + 1) & mask) {
            m_Meta[gap] = m_Meta[i];
            m_Items[gap] = m_Items[i];
            gap = i;
        }
        m_Meta[gap] = Meta{};
        m_Items[gap] = nullptr;
    }

    // Keeps the hash an item is filed under at its place (a place never
    // filed reads as 0, whose run then simply lacks the item).
    void NoteFiled(std::uint32_t place, std::uint32_t hash) {
        if (place >= m_Filed.size()) m_Filed.resize(std::size_t{place} + 1);
        m_Filed[place] = hash;
    }

    // At most 4/5 full: at that load a run seldom spans two cache lines.
    void Reserve(std::size_t count) {
        if (count * 5 <= m_Meta.size() * 4) return;
        std::size_t size = m_Meta.empty() ? 16 : m_Meta.size();
        while (count * 5 > size * 4) size *= 2;
        std::vector<Meta> meta(size);
        std::vector<CDesignItem*> items(size);
        for (std::size_t i = 0; i < m_Meta.size(); ++i)
            if (!Free(m_Meta[i])) Put(meta, items, m_Meta[i], m_Items[i]);
        // Places mostly come in the order items are added: room for as many
        // as the table now holds, so the places grow with it and not past.
        m_Filed.reserve(std::max(m_Filed.size(), size / 5 * 4));
        m_Meta.swap(meta);
        m_Items.swap(items);
    }

    std::vector<Meta> m_Meta;
    std::vector<CDesignItem*> m_Items;
    // By place: the hash of the key the item there was filed under.
    std::vector<std::uint32_t> m_Filed;
    std::size_t m_Count = 0;
};

// Hash helpers for keys made of several parts.
inline std::size_t HashCombine(std::size_t seed, std::size_t part) {
    return seed ^ (part + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

}  // namespace host
