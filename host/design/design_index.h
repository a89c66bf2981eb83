#pragma once
// Lookup indexes kept beside the design's lists, so that finds cost a map
// lookup and still give the first match in design order. Host-internal.
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "design/item.h"
#include "design/style.h"

namespace host {

template <class Key>
class OrderedIndex {
public:
    void Insert(const Key& key, std::size_t order, CDesignItem* item) {
        Erase(item);
        m_Entries[key].emplace(order, item);
        m_Where.emplace(item, std::make_pair(key, order));
    }
    void Erase(const CDesignItem* item) {
        auto it = m_Where.find(item);
        if (it == m_Where.end()) return;
        auto bucket = m_Entries.find(it->second.first);
        if (bucket != m_Entries.end()) {
            bucket->second.erase(it->second.second);
            if (bucket->second.empty()) m_Entries.erase(bucket);
        }
        m_Where.erase(it);
    }
    CDesignItem* First(const Key& key) const {
        auto bucket = m_Entries.find(key);
        return bucket == m_Entries.end() || bucket->second.empty() ? nullptr : bucket->second.begin()->second;
    }
    // Items of the key in design order.
    const std::map<std::size_t, CDesignItem*>* All(const Key& key) const {
        auto bucket = m_Entries.find(key);
        return bucket == m_Entries.end() ? nullptr : &bucket->second;
    }
    bool Contains(const CDesignItem* item) const { return m_Where.count(item) != 0; }
    void Clear() {
        m_Entries.clear();
        m_Where.clear();
    }

private:
    std::map<Key, std::map<std::size_t, CDesignItem*>> m_Entries;
    std::unordered_map<const CDesignItem*, std::pair<Key, std::size_t>> m_Where;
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
