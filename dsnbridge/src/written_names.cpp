/*
 * Builds a two-way table between the items of a design and the names they are written under, one
 * part for each of four lists. A list is first walked into candidates, because a distinct name can
 * be settled only once all unchanged names of that list are known. The results go into lookups by
 * item and by token. A scope object owns such a table and publishes it through one global pointer,
 * which readers fetch without passing the table along.
 */
#include "written_names.h"

#include <tuple>
#include <unordered_set>

#include "design/design.h"
#include "names.h"

namespace dsnbridge {

namespace {

const WrittenNames* g_pCurrent = nullptr;

// Each item's own name and the name the rules make of it, in design order.
template <typename Item>
using Candidates = std::vector<std::tuple<Item*, CString, CString>>;

// Changed names that meet a name already taken (an unchanged one of the
// same kind, or an earlier changed one) get "#2", "#3"... appended.
template <typename Item>
void AddDistinct(const Candidates<Item>& candidates, WrittenNameKind<Item>& kind) {
    // The first pass reserves the unchanged names of the whole list, so a changed name gives way
    // even to an item that comes later. With a"b followed by a__b, both candidates read a__b; the
    // second keeps it and the first becomes a__b#2.
    std::unordered_set<std::string> taken;
    for (const auto& [item, own, written] : candidates)
        if (written == own) taken.insert(own.str());
    for (const auto& [item, own, written] : candidates) {
        CString token = written;
        if (token != own) {
            // The number goes onto the rule's result, not onto the last attempt, so a third clash
            // gives a__b#3 and not a__b#2#3.
            for (int number = 2; taken.count(token.str()) != 0; ++number) token = written + FormatString("#%d", number);
            taken.insert(token.str());
        }
        // Unchanged items are added too, since Find must resolve their tokens as well.
        kind.Add(item, own, token);
    }
}

// Walks one of the design's lists (First/Next) with the rule of its kind.
template <typename Item, typename First, typename Next, typename Rule>
void AddKind(const CDesign* design, First first, Next next, Rule rule, WrittenNameKind<Item>& kind) {
    Candidates<Item> candidates;
    POSITION pos = nullptr;
    for (Item* item = (design->*first)(pos); item; item = (design->*next)(pos))
        candidates.emplace_back(item, item->GetName(), rule(item->GetName()));
    AddDistinct(candidates, kind);
}

}  // namespace

template <typename Item>
void WrittenNameKind<Item>::Add(Item* item, const CString& own, const CString& token) {
    // The index is the size before the append below, so this line must come first. An index also
    // stays valid when the vector grows or the table is moved.
    if (token != own) m_Changed.emplace(item, m_Entries.size());
    // When two unchanged items share a name, emplace keeps the earlier one, and Find returns that.
    m_ByToken.emplace(token.str(), item);
    m_Entries.emplace_back(item, token);
}

template <typename Item>
const CString* WrittenNameKind<Item>::Written(const Item* item) const {
    const auto found = m_Changed.find(item);
    // The pointer leads into m_Entries, so a later Add may invalidate it.
    return found == m_Changed.end() ? nullptr : &m_Entries[found->second].second;
}

template <typename Item>
Item* WrittenNameKind<Item>::Find(const CString& token) const {
    const auto found = m_ByToken.find(token.str());
    return found == m_ByToken.end() ? nullptr : found->second;
}

// The member templates are defined in this source file, so a further kind needs its own
// instantiation here or its users fail to link.
template class WrittenNameKind<CNet>;
template class WrittenNameKind<CComponentInstance>;
template class WrittenNameKind<CPadStyle>;
template class WrittenNameKind<CSymbol>;

WrittenNames MakeWrittenNames(const CDesign* design) {
    WrittenNames names;
    AddKind(design, &CDesign::FirstNet, &CDesign::NextNet, ReplaceQuotes, names.nets);
    AddKind(design, &CDesign::FirstComponentInstance, &CDesign::NextComponentInstance, ComponentReference,
            names.components);
    AddKind(design, &CDesign::FirstPadStyle, &CDesign::NextPadStyle, ReplaceQuotes, names.padStyles);
    AddKind(design, &CDesign::FirstSymbol, &CDesign::NextSymbol, ReplaceQuotes, names.symbols);
    return names;
}

WrittenNamesScope::WrittenNamesScope(const CDesign* design)
    : m_Names(MakeWrittenNames(design)), m_pPrevious(g_pCurrent) {
    // The global points into this object, so the scope must outlive every use of the table.
    g_pCurrent = &m_Names;
}

// Restoring the saved pointer is correct only when nested scopes end in the reverse order of their
// start.
WrittenNamesScope::~WrittenNamesScope() { g_pCurrent = m_pPrevious; }

const WrittenNames* CurrentWrittenNames() { return g_pCurrent; }

}  // namespace dsnbridge
