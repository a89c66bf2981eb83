#pragma once
// The names a DSN file gives the design's nets, components, pad styles and
// symbols, and the way back from a name in a session or routes file to the
// item. The name rules can change a name (a double quote becomes "__", a
// component's special characters are escaped), and a changed name may then
// equal a name the design already holds: such a name gets "#2", "#3" and so
// on appended until it is distinct, so that the router sees as many nets,
// components, padstacks and images as the design has. The table is made by
// one function from the design alone, so the writer and a later reader of
// the router's files derive the same one.
#include <string>
#include <unordered_map>
#include <vector>

#include "afx/string.h"

class CComponentInstance;
class CDesign;
class CNet;
class CPadStyle;
class CSymbol;

namespace dsnbridge {

// One kind's items with the token each is written as (before any wrapping
// in double quotes, which the router's reader takes off again).
template <typename Item>
class WrittenNameKind {
public:
    // Items in design order, each with its own name and its distinct token.
    void Add(Item* item, const CString& own, const CString& token);
    // The token of an item whose name the rules changed; null for any other
    // (its name as it stands now is its token, even when the writer named it
    // during the run).
    const CString* Written(const Item* item) const;
    // The item a token of the file stands for; null when none.
    Item* Find(const CString& token) const;
    // Items and tokens in design order.
    const std::vector<std::pair<Item*, CString>>& Entries() const { return m_Entries; }

private:
    std::vector<std::pair<Item*, CString>> m_Entries;
    std::unordered_map<const Item*, std::size_t> m_Changed;
    std::unordered_map<std::string, Item*> m_ByToken;
};

struct WrittenNames {
    WrittenNameKind<CNet> nets;
    WrittenNameKind<CComponentInstance> components;
    WrittenNameKind<CPadStyle> padStyles;
    WrittenNameKind<CSymbol> symbols;
};

// The table of the design as it stands.
WrittenNames MakeWrittenNames(const CDesign* design);

// Installs a table for the name makers (SpecctraNetName and the others) for
// the time of one writer run or one do-file; the previous table comes back
// when the scope ends. Outside every scope the name makers apply the rules
// to the name alone.
class WrittenNamesScope {
public:
    explicit WrittenNamesScope(const CDesign* design);
    ~WrittenNamesScope();
    WrittenNamesScope(const WrittenNamesScope&) = delete;
    WrittenNamesScope& operator=(const WrittenNamesScope&) = delete;

private:
    WrittenNames m_Names;
    const WrittenNames* m_pPrevious;
};

// The installed table, or null.
const WrittenNames* CurrentWrittenNames();

}  // namespace dsnbridge
