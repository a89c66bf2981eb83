/*
 * Stores clearances by ordered pairs of item types and looks them up, falling back to the reversed
 * pair and then to the unset value. Class rules add wildcard patterns for the nets and layers they
 * serve, and the design keeps them in a list beside its own matrix. GetValue on the design reads
 * that matrix alone, not the rules.
 */
#include "design/spacing.h"

#include <algorithm>

#include "design/graphics.h"
#include "design/instance.h"
#include "design/net.h"

int CSpacings::GetSpacingType(const CRuntimeClass* itemClass) {
    if (!itemClass) return SpacingNone;
    struct Kind {
        const CRuntimeClass* cls;
        int type;
    };
    // The first entry that the class is or derives from wins, so the order counts if one listed
    // class derives from another.
    const Kind kinds[] = {
        {RUNTIME_CLASS(CTrack), SpacingTrack},       {RUNTIME_CLASS(CConnection), SpacingTrack},
        {RUNTIME_CLASS(CFreePad), SpacingPad},       {RUNTIME_CLASS(CPadInstance), SpacingPad},
        {RUNTIME_CLASS(CVia), SpacingVia},           {RUNTIME_CLASS(CFreeCopper), SpacingCopper},
        {RUNTIME_CLASS(CBoard), SpacingBoard},       {RUNTIME_CLASS(CFreeText), SpacingText},
    };
    for (const Kind& kind : kinds)
        if (itemClass->IsDerivedFrom(kind.cls)) return kind.type;
    return SpacingNone;
}

int CSpacings::GetValue(int type1, int type2) const {
    auto it = m_Values.find({type1, type2});
    if (it != m_Values.end()) return it->second;
    // The exact order wins: with (2, 4) = 100 and (4, 2) = 200 both stored, each gets its own
    // value.
    if (!m_bDirectional) {
        it = m_Values.find({type2, type1});
        if (it != m_Values.end()) return it->second;
    }
    return m_Unset;
}

bool CSpacings::HasValue(int type1, int type2) const {
    return m_Values.count({type1, type2}) || (!m_bDirectional && m_Values.count({type2, type1}));
}

void CSpacings::SetSpacing(int type1, int type2, int value) { m_Values[{type1, type2}] = value; }

// Removes this order only; unless the set is directional, a stored (type2, type1) still answers
// for the pair.
void CSpacings::DeleteSpacing(int type1, int type2) { m_Values.erase({type1, type2}); }

int CSpacings::GetWorstSpacing(int type) const {
    // The unset value is the floor: with 2540 unset and a single pair of 1000, the result is 2540.
    int worst = m_Unset;
    for (const auto& [pair, value] : m_Values)
        if (pair.first == type || pair.second == type) worst = std::max(worst, value);
    return worst;
}

bool CSpacings::FirstSpacingPair(POSITION& pos, int& type1, int& type2, int& value) const {
    pos = nullptr;
    return NextSpacingPair(pos, type1, type2, value);
}

bool CSpacings::NextSpacingPair(POSITION& pos, int& type1, int& type2, int& value) const {
    std::size_t index = pos ? reinterpret_cast<std::size_t>(pos) : 0;
    if (index >= m_Values.size()) {
        pos = nullptr;
        return false;
    }
    auto it = std::next(m_Values.begin(), static_cast<std::ptrdiff_t>(index));
    type1 = it->first.first;
    type2 = it->first.second;
    value = it->second;
    // Holds the index of the next pair, which is at least 1, so null is free to mean the start or
    // the end. With two pairs it goes 1, 2, and the third call returns false.
    pos = reinterpret_cast<POSITION>(index + 1);
    return true;
}

bool CClassSpacings::WildcardMatch(const char* pattern, const char* text) {
    if (!pattern || !text) return false;
    // Iterative match with one backtrack point for '*'.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*text) {
        if (*pattern == '?' || *pattern == *text) {
            ++pattern;
            ++text;
        } else if (*pattern == '*') {
            star = pattern++;
            resume = text;
        } else if (star) {
            // Lets the last '*' take one more character and tries again: "A*C" on "ABCC" fails at
            // B, then at the leftover C, and matches on the third try.
            pattern = star + 1;
            text = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

bool CClassSpacings::IsMatchName1(const char* netName, const char* className) const {
    // An empty class name is not tried, so a blank pattern cannot match a net just because it has
    // no class.
    return WildcardMatch(m_Name1, netName) || (className && *className && WildcardMatch(m_Name1, className));
}

bool CClassSpacings::IsMatchName2(const char* netName, const char* className) const {
    return WildcardMatch(m_Name2, netName) || (className && *className && WildcardMatch(m_Name2, className));
}

bool CClassSpacings::IsMatchLayerName(const char* layerName) const {
    return m_LayerName.IsEmpty() || WildcardMatch(m_LayerName, layerName);
}

// Ten thou between any two items until a design says otherwise.
CDesignSpacings::CDesignSpacings() : CSpacings(2540) {}

CClassSpacings* CDesignSpacings::AddClassSpacings(const CClassSpacings& rule) {
    m_Rules.push_back(rule);
    return &m_Rules.back();
}

CClassSpacings* CDesignSpacings::Seek(std::size_t index, POSITION& pos) const {
    if (index >= m_Rules.size()) {
        pos = nullptr;
        return nullptr;
    }
    pos = reinterpret_cast<POSITION>(index + 1);
    return const_cast<CClassSpacings*>(&*std::next(m_Rules.begin(), static_cast<std::ptrdiff_t>(index)));
}

CClassSpacings* CDesignSpacings::FirstClassSpacings(POSITION& pos) const { return Seek(0, pos); }

CClassSpacings* CDesignSpacings::NextClassSpacings(POSITION& pos) const {
    return pos ? Seek(reinterpret_cast<std::size_t>(pos), pos) : nullptr;
}

void CDesignSpacings::DeleteClassSpacings(const CClassSpacings* rule) {
    // Matches by address, so a copy of a rule removes nothing. Deleting the rule a walk has just
    // returned shifts the rest down one index, and NextClassSpacings then skips a rule.
    m_Rules.remove_if([rule](const CClassSpacings& r) { return &r == rule; });
}
