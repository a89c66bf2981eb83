#pragma once
// The design's lookup indexes, kept beside its lists so that finds cost a
// hash probe and still give the first match in design order. Host-internal.
#include <functional>
#include <map>
#include <string_view>
#include <unordered_map>
#include <tuple>
#include <utility>

#include "design/component.h"
#include "design/instance.h"
#include "design/net.h"
#include "design/ordered_index.h"
#include "design/style.h"
#include "design/symbol.h"

namespace host {

// A name as the finds take it: null is the empty name.
inline std::string_view NameView(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// Keys are read from the items as views, so the index keeps no copy of a name.
template <class Item>
struct NameKey {
    using Key = std::string_view;
    static Key KeyOf(const CDesignItem& item) { return static_cast<const Item&>(item).GetName().view(); }
    static std::size_t Hash(Key key) { return std::hash<std::string_view>{}(key); }
};

// Nets by name. An import from manufacturing data makes hundreds of
// thousands of nets without a name: filed under one key they would make one
// run of the hash table that every insert and erase walks, and the import
// would grow with the square of the file. Unnamed nets are kept apart,
// ordered by place, so that a find of the empty name still gives the first
// in design order.
class NetNameIndex {
public:
    // Files the net under its current name at the given place (a net that
    // loses its name leaves the named index, and one that gets a name the
    // unnamed ones).
    void Insert(std::size_t order, CDesignItem* item) {
        if (!item) return;
        if (!NameKey<CNet>::KeyOf(*item).empty()) {
            DropUnnamed(item);
            m_Named.Insert(order, item);
            return;
        }
        m_Named.EraseFiledAt(order, item);
        DropUnnamed(item);
        // A copy put back by an undo takes its original's place.
        if (auto held = m_Unnamed.find(order); held != m_Unnamed.end()) m_UnnamedPlace.erase(held->second);
        m_Unnamed[order] = item;
        m_UnnamedPlace[item] = order;
    }
    void Erase(const CDesignItem* item) {
        if (!item) return;
        DropUnnamed(item);
        m_Named.Erase(item);
    }
    // The first net of that name in design order, or null.
    CDesignItem* First(std::string_view name) const {
        if (!name.empty()) return m_Named.First(name);
        return m_Unnamed.empty() ? nullptr : m_Unnamed.begin()->second;
    }
    std::size_t Size() const { return m_Named.Size() + m_Unnamed.size(); }
    void Clear() {
        m_Named.Clear();
        m_Unnamed.clear();
        m_UnnamedPlace.clear();
    }

private:
    void DropUnnamed(const CDesignItem* item) {
        const auto found = m_UnnamedPlace.find(item);
        if (found == m_UnnamedPlace.end()) return;
        if (auto held = m_Unnamed.find(found->second); held != m_Unnamed.end() && held->second == item) m_Unnamed.erase(held);
        m_UnnamedPlace.erase(found);
    }

    OrderedIndex<NameKey<CNet>> m_Named;
    std::map<std::size_t, CDesignItem*> m_Unnamed;  // by place
    std::unordered_map<const CDesignItem*, std::size_t> m_UnnamedPlace;
};

template <class Item>
struct WidthKey {
    using Key = int;
    static Key KeyOf(const CDesignItem& item) { return static_cast<const Item&>(item).GetWidth(); }
    static std::size_t Hash(Key key) { return static_cast<std::size_t>(static_cast<unsigned>(key)); }
};

struct PadValuesKey {
    using Key = CPadStyleValues;
    static const Key& KeyOf(const CDesignItem& item) { return static_cast<const CPadStyle&>(item).GetValues(); }
    static std::size_t Hash(const Key& v) {
        std::size_t h = 0;
        for (int part : {v.shape, v.size, v.length, v.third, v.fourth, v.drill, v.further, int(v.plated),
                         v.holeSecond, v.holeThird, v.spare, int(v.holeFlag)})
            h = HashCombine(h, static_cast<std::size_t>(static_cast<unsigned>(part)));
        return h;
    }
};

// Height, line width, flag and font.
using TextStyleKey = std::tuple<int, int, bool, std::string_view>;

struct TextStyleValuesKey {
    using Key = TextStyleKey;
    static Key KeyOf(const CDesignItem& item) {
        const auto& style = static_cast<const CTextStyle&>(item);
        return Key(style.GetHeight(), style.GetLineWidth(), style.GetFlag(), style.GetFont().view());
    }
    static std::size_t Hash(const Key& key) {
        std::size_t h = std::hash<std::string_view>{}(std::get<3>(key));
        h = HashCombine(h, static_cast<unsigned>(std::get<0>(key)));
        h = HashCombine(h, static_cast<unsigned>(std::get<1>(key)));
        return HashCombine(h, std::get<2>(key) ? 1 : 0);
    }
};

// Name and package.
struct ComponentKey {
    using Key = std::pair<std::string_view, std::string_view>;
    static Key KeyOf(const CDesignItem& item) {
        const auto& component = static_cast<const CComponent&>(item);
        return Key(component.GetName().view(), component.GetPackage().view());
    }
    static std::size_t Hash(const Key& key) {
        return HashCombine(std::hash<std::string_view>{}(key.first), std::hash<std::string_view>{}(key.second));
    }
};

class DesignIndex {
public:
    OrderedIndex<PadValuesKey> padStyleValues;
    OrderedIndex<NameKey<CPadStyle>> padStyleNames;
    OrderedIndex<WidthKey<CTrackStyle>> trackStyleWidths;
    OrderedIndex<NameKey<CTrackStyle>> trackStyleNames;
    OrderedIndex<WidthKey<CLineStyle>> lineStyleWidths;
    OrderedIndex<NameKey<CLineStyle>> lineStyleNames;
    OrderedIndex<TextStyleValuesKey> textStyles;
    OrderedIndex<NameKey<CNetClass>> netClassNames;
    NetNameIndex netNames;
    OrderedIndex<NameKey<CSymbol>> symbolNames;
    OrderedIndex<ComponentKey> components;
    OrderedIndex<NameKey<CComponent>> componentNames;
    OrderedIndex<NameKey<CComponentInstance>> instanceNames;

    // Drops an item from the indexes of its kind (undo: an item that goes).
    // The indexes find an item by the key it is filed under, so each is
    // asked only about items of its own kind, sorted as the design files
    // them.
    void Erase(const CDesignItem* item) {
        if (auto* instance = dynamic_cast<const CComponentInstance*>(item)) {
            instanceNames.Erase(instance);
        } else if (auto* net = dynamic_cast<const CNet*>(item)) {
            netNames.Erase(net);
        } else if (auto* style = dynamic_cast<const CPadStyle*>(item)) {
            padStyleValues.Erase(style);
            padStyleNames.Erase(style);
        } else if (auto* track = dynamic_cast<const CTrackStyle*>(item)) {
            trackStyleWidths.Erase(track);
            trackStyleNames.Erase(track);
        } else if (auto* line = dynamic_cast<const CLineStyle*>(item)) {
            lineStyleWidths.Erase(line);
            lineStyleNames.Erase(line);
        } else if (auto* text = dynamic_cast<const CTextStyle*>(item)) {
            textStyles.Erase(text);
        } else if (auto* netClass = dynamic_cast<const CNetClass*>(item)) {
            netClassNames.Erase(netClass);
        } else if (auto* symbol = dynamic_cast<const CSymbol*>(item)) {
            symbolNames.Erase(symbol);
        } else if (auto* component = dynamic_cast<const CComponent*>(item)) {
            components.Erase(component);
            componentNames.Erase(component);
        }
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
