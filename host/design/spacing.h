#pragma once
// Clearance rules: a matrix of spacings between kinds of items, for the
// design as a whole and for class rules that apply to matching nets.
#include <list>
#include <map>
#include <utility>

#include "afx/basics.h"
#include "afx/string.h"

struct CRuntimeClass;

class CSpacings {
public:
    enum ESpacingType {
        SpacingNone = 0,
        SpacingTrack = 2,
        SpacingPad = 4,
        SpacingVia = 8,
        SpacingCopper = 16,
        SpacingBoard = 32,
        SpacingText = 64,
    };

    // `unset` is what GetValue gives for a pair that holds no value.
    explicit CSpacings(int unset = 0) : m_Unset(unset) {}
    virtual ~CSpacings() = default;

    // The spacing type of items of a run-time class (tracks, pads, vias,
    // copper, boards, texts); 0 for others.
    static int GetSpacingType(const CRuntimeClass* itemClass);

    // The pair's value; unless the set is directional the reverse pair's
    // value stands in for a missing one.
    int GetValue(int type1, int type2) const;
    bool HasValue(int type1, int type2) const;
    void SetSpacing(int type1, int type2, int value);
    void DeleteSpacing(int type1, int type2);
    // The largest value of any pair with the type on either side.
    int GetWorstSpacing(int type) const;
    // Walks the pairs that hold values, in type order.
    bool FirstSpacingPair(POSITION& pos, int& type1, int& type2, int& value) const;
    bool NextSpacingPair(POSITION& pos, int& type1, int& type2, int& value) const;
    int CountPairs() const { return static_cast<int>(m_Values.size()); }

    // When clear, a pair (a, b) also serves as (b, a).
    BYTE m_bDirectional = 0;

protected:
    std::map<std::pair<int, int>, int> m_Values;
    int m_Unset;
};

// A rule for nets matching name patterns ('*' and '?' wildcards); a
// negative value means "not set".
class CClassSpacings : public CSpacings {
public:
    CClassSpacings() : CSpacings(-1) {}
    CClassSpacings(const char* name1, const char* name2, const char* layerName = "")
        : CSpacings(-1), m_Name1(name1), m_Name2(name2), m_LayerName(layerName) {}

    const CString& GetName1() const { return m_Name1; }
    const CString& GetName2() const { return m_Name2; }
    const CString& GetLayerName() const { return m_LayerName; }
    void SetNames(const char* name1, const char* name2) { m_Name1 = name1; m_Name2 = name2; }
    void SetLayerName(const char* name) { m_LayerName = name; }
    // The first (second) pattern matches the net name or the class name.
    bool IsMatchName1(const char* netName, const char* className) const;
    bool IsMatchName2(const char* netName, const char* className) const;
    // An empty layer pattern matches every layer.
    bool IsMatchLayerName(const char* layerName) const;

    static bool WildcardMatch(const char* pattern, const char* text);

private:
    CString m_Name1;
    CString m_Name2;
    CString m_LayerName;
};

class CDesignSpacings : public CSpacings {
public:
    CDesignSpacings();

    CClassSpacings* AddClassSpacings(const CClassSpacings& rule);
    CClassSpacings* FirstClassSpacings(POSITION& pos) const;
    CClassSpacings* NextClassSpacings(POSITION& pos) const;
    int CountClassSpacings() const { return static_cast<int>(m_Rules.size()); }
    void DeleteClassSpacings(const CClassSpacings* rule);

private:
    CClassSpacings* Seek(std::size_t index, POSITION& pos) const;
    std::list<CClassSpacings> m_Rules;
};
