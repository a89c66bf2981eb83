/*
 * Re-points a defaults object's references after cloning, snaps lengths to a working grid and
 * answers visibility queries. The getters have an answer even for an index or kind that was never
 * set.
 */
#include "design/settings.h"

#include <cmath>

#include "design/item_list.h"
#include "design/layer.h"
#include "design/style.h"

IMPLEMENT_DESIGN_ITEM(CDefaults, CDesignItem)

void CDefaults::RemapReferences(const host::CloneMap& map) {
    CDesignItem::RemapReferences(map);
    map.Fix(m_pVia);
    map.Fix(m_pJunction);
    map.Fix(m_pPad);
    map.Fix(m_pTrack);
    map.Fix(m_pLine);
    map.Fix(m_pText);
    map.Fix(m_pNetClass);
    map.Fix(m_pPadLayer);
    map.Fix(m_pTrackLayer);
    map.Fix(m_pNameLayer);
}

void CGrid::SetStep(int step, int index) {
    if (index < 0) return;
    // Growing fills the gap with the same step: from {6350}, SetStep(100, 2) gives {6350, 100,
    // 100}.
    if (static_cast<std::size_t>(index) >= m_Steps.size()) m_Steps.resize(static_cast<std::size_t>(index) + 1, step);
    m_Steps[static_cast<std::size_t>(index)] = step;
}

int CGrid::GetStepAt(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_Steps.size() ? m_Steps[static_cast<std::size_t>(index)] : 0;
}

bool CGrid::Grid(long& value, bool snap) const {
    int step = GetStep();
    if (!snap || step <= 0) return false;
    // With step 6350, 9525 is 1.5 steps, rounds to 2 and becomes 12700; -9525 becomes -12700.
    long snapped = std::lround(static_cast<double>(value) / step) * step;
    bool changed = snapped != value;
    value = snapped;
    return changed;
}

void CDesignColours::SetValueVisible(int kind, bool visible, bool printed) { m_Values[kind] = {visible, printed}; }

// A kind never set counts as visible and printed, so hiding one takes an explicit entry.
bool CDesignColours::GetValueVisible(int kind) const {
    auto it = m_Values.find(kind);
    return it == m_Values.end() || it->second.first;
}

bool CDesignColours::GetValuePrinted(int kind) const {
    auto it = m_Values.find(kind);
    return it == m_Values.end() || it->second.second;
}

bool CDesignColours::GetVisible(int item) const {
    auto it = m_Items.find(item);
    return it == m_Items.end() || it->second;
}
