#pragma once
// Lookup indexes kept beside the design's lists, so that finds cost a map
// lookup and still give the first match in design order. Host-internal.
#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "design/item.h"
#include "design/style.h"

namespace host {

// Items by key, each key's items in design order. Per item the index keeps
// one entry in its key's bucket and where that is, so a re-keyed or deleted
// item is found without its old key. The keys stay in an ordered map: files
// name their nets and parts in runs (N1, N2...), and a walk down a tree
// finds the next of a run in cache where a hash table misses twice.
template <class Key>
class OrderedIndex {
public:
    using Entry = std::pair<std::size_t, CDesignItem*>;
    // Entries of one key by design order; most keys have one.
    using Bucket = std::vector<Entry>;

    void Insert(const Key& key, std::size_t order, CDesignItem* item) {
        // One lookup for a new item and a known one alike; a new item's
        // place is filled below or given up if that throws.
        const auto [where, added] = m_Where.try_emplace(item, Where{nullptr, 0});
        if (!added) {
            if (where->second.key->first == key && where->second.order == order) return;
            Remove(*where->second.key, where->second.order);
            where->second.key = nullptr;
        }
        try {
            auto& slot = *m_Entries.try_emplace(key).first;
            Bucket& bucket = slot.second;
            const Entry entry(order, item);
            if (bucket.empty() || bucket.back().first < order) {
                bucket.push_back(entry);
            } else {
                auto at = std::lower_bound(bucket.begin(), bucket.end(), entry,
                                           [](const Entry& a, const Entry& b) { return a.first < b.first; });
                // A place already taken keeps its item.
                if (at == bucket.end() || at->first != order) bucket.insert(at, entry);
            }
            where->second = Where{&slot, order};
        } catch (...) {
            m_Where.erase(where);
            throw;
        }
    }
    void Erase(const CDesignItem* item) {
        auto it = m_Where.find(item);
        if (it == m_Where.end()) return;
        Remove(*it->second.key, it->second.order);
        m_Where.erase(it);
    }
    CDesignItem* First(const Key& key) const {
        auto bucket = m_Entries.find(key);
        return bucket == m_Entries.end() || bucket->second.empty() ? nullptr : bucket->second.front().second;
    }
    // Items of the key in design order.
    const Bucket* All(const Key& key) const {
        auto bucket = m_Entries.find(key);
        return bucket == m_Entries.end() ? nullptr : &bucket->second;
    }
    bool Contains(const CDesignItem* item) const { return m_Where.count(item) != 0; }
    void Clear() {
        m_Entries.clear();
        m_Where.clear();
    }

private:
    using Map = std::map<Key, Bucket>;
    // A map's nodes stay where they are while it grows.
    struct Where {
        typename Map::value_type* key;
        std::size_t order;
    };

    void Remove(typename Map::value_type& slot, std::size_t order) {
        Bucket& bucket = slot.second;
        auto at = std::lower_bound(bucket.begin(), bucket.end(), Entry(order, nullptr),
                                   [](const Entry& a, const Entry& b) { return a.first < b.first; });
        if (at != bucket.end() && at->first == order) bucket.erase(at);
        if (bucket.empty()) m_Entries.erase(m_Entries.find(slot.first));
    }

    Map m_Entries;
    std::unordered_map<const CDesignItem*, Where> m_Where;
};

using TextStyleKey = std::tuple<int, int, bool, std::string>;

class DesignIndex {
public:
    OrderedIndex<CPadStyleValues> padStyleValues;
    OrderedIndex<std::string> padStyleNames;
    OrderedIndex<int> trackStyleWidths;
    OrderedIndex<std::string> trackStyleNames;
    OrderedIndex<int> lineStyleWidths;
    OrderedIndex<std::string> lineStyleNames;
    OrderedIndex<TextStyleKey> textStyles;
    OrderedIndex<std::string> netClassNames;
    OrderedIndex<std::string> netNames;
    OrderedIndex<std::string> symbolNames;
    OrderedIndex<std::pair<std::string, std::string>> components;
    OrderedIndex<std::string> componentNames;
    OrderedIndex<std::string> instanceNames;

    // Drops an item from every index (undo: an item that goes).
    void Erase(const CDesignItem* item) {
        padStyleValues.Erase(item);
        padStyleNames.Erase(item);
        trackStyleWidths.Erase(item);
        trackStyleNames.Erase(item);
        lineStyleWidths.Erase(item);
        lineStyleNames.Erase(item);
        textStyles.Erase(item);
        netClassNames.Erase(item);
        netNames.Erase(item);
        symbolNames.Erase(item);
        components.Erase(item);
        componentNames.Erase(item);
        instanceNames.Erase(item);
    }
    void Clear() {
        padStyleValues.Clear();
        padStyleNames.Clear();
        trackStyleWidths.Clear();
        trackStyleNames.Clear();
        lineStyleWidths.Clear();
        lineStyleNames.Clear();
        textStyles.Clear();
        netClassNames.Clear();
        netNames.Clear();
        symbolNames.Clear();
        components.Clear();
        componentNames.Clear();
        instanceNames.Clear();
    }
};

}  // namespace host
