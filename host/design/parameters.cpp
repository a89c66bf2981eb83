/*
 * Keeps long values in a map by id, walks them in id order and supplies defaults for ids without
 * one.
 */
#include "design/parameters.h"

#include <iterator>

bool CToolParameters::GetValue(int id, long& value) const {
    auto it = m_Values.find(id);
    if (it == m_Values.end()) return false;
    value = it->second;
    return true;
}

bool CToolParameters::FirstValue(POSITION& pos, int& id, long& value) const {
    pos = nullptr;
    return NextValue(pos, id, value);
}

bool CToolParameters::NextValue(POSITION& pos, int& id, long& value) const {
    // A position is the index of the next value, so null starts at 0; after the last of two values
    // it is 2, and the next call returns false and nulls it.
    std::size_t index = pos ? reinterpret_cast<std::size_t>(pos) : 0;
    if (index >= m_Values.size()) {
        pos = nullptr;
        return false;
    }
    auto it = std::next(m_Values.begin(), static_cast<std::ptrdiff_t>(index));
    id = it->first;
    value = it->second;
    pos = reinterpret_cast<POSITION>(index + 1);
    return true;
}

long CToolParameters::ValueOr(int id, long fallback) const {
    long value = fallback;
    // The result needs no check: a missing id leaves the fallback in place.
    GetValue(id, value);
    return value;
}

long CRoutingParameters::DefaultValue(int id) {
    // Track grid 25 thou; via grid one track grid; 20 routing and 4 smoothing
    // passes at effort 500 with vias allowed; the switches off.
    static constexpr long kDefaults[] = {6350, 1, 0, 500, 20, 4, 1, 0, 0, 0};
    return id >= 0 && id < static_cast<int>(std::size(kDefaults)) ? kDefaults[id] : 0;
}
