/*
 * Holds the shared state of a design item: its layer, attributes and value positions, kept in rare
 * blocks made only when something needs storing. Setters and edits call WillChange before they
 * touch anything, so that an open undo level can keep the old state. Copying runs in stages: the
 * copy constructor duplicates the blocks, RemapTree then turns references to originals into
 * references to their copies, and AttachTree records who owns what. The tree walks all rely on
 * ForEachChild to reach owned items. The clone map in use is a per-thread value that CloneScope
 * sets and restores.
 */
#include "design/item.h"

#include <iterator>
#include <string>
#include <type_traits>
#include <utility>

#include "design/instance.h"
#include "design/item_list.h"
#include "design/layer.h"
#include "design/style.h"
#include "design/symbol.h"

IMPLEMENT_RUNTIME_CLASS(CDesignItem, CObject)

// A board holds about a million items: their common part stays small, and
// the layer is only in items that stand on layers.
static_assert(sizeof(CDesignItem) <= 32);
static_assert(sizeof(CLayeredItem) <= sizeof(CDesignItem) + sizeof(CLayer*));
// Every placed part has a name position.
static_assert(sizeof(CValuePosition) <= 40);

namespace host {

namespace {
// Clone opens a scope around a copy constructor, which has no parameter for the map; code run
// inside that constructor can reach it through Current().
thread_local CloneMap* g_CurrentCloneMap = nullptr;
}

CloneMap* CloneMap::Current() { return g_CurrentCloneMap; }

// Works on a pointer held as an integer. Null stays null, and a pointer with no registered copy
// comes back unchanged, so a reference to something outside the copied set keeps its target.
std::intptr_t CloneMap::FixValue(std::intptr_t value) const {
    if (value == 0) return value;
    CDesignItem* copy = Find(reinterpret_cast<const CDesignItem*>(value));
    return copy ? reinterpret_cast<std::intptr_t>(copy) : value;
}

// The previous map is saved in the initializer, before the body replaces it. Scopes therefore
// nest: cloning an owned item inside its owner's clone hands the outer map back at the end.
CloneScope::CloneScope(CloneMap& map) : m_pPrevious(g_CurrentCloneMap) { g_CurrentCloneMap = &map; }

CloneScope::~CloneScope() { g_CurrentCloneMap = m_pPrevious; }

void VisitTree(CDesignItem& item, const std::function<void(CDesignItem&)>& fn) {
    fn(item);
    item.ForEachChild([&](CDesignItem& child) { VisitTree(child, fn); });
}

}  // namespace host

namespace {

// What an owner shows at a value position of a kind; empty when it shows
// nothing there that the design can tell.
CString ShownText(const CDesignItem* owner, int kind) {
    // A dynamic_cast of a null owner gives null, so a position without an owner falls through to
    // the empty string.
    const auto* component = dynamic_cast<const CComponentInstance*>(owner);
    const auto* instance = dynamic_cast<const CSymbolInstance*>(owner);
    // A symbol instance shows the value of its component, but the name case asks the instance
    // first. The component may come back null, hence the tests below.
    if (instance) component = instance->GetComponentInstance();
    const auto* pad = dynamic_cast<const CPadInstance*>(owner);
    const auto* freePad = dynamic_cast<const CFreePad*>(owner);
    switch (kind) {
    case ValueName:
        if (instance) return instance->GetName();
        if (component) return component->GetName();
        if (const auto* symbol = dynamic_cast<const CSymbol*>(owner)) return symbol->GetName();
        if (freePad) return freePad->GetName();
        break;
    case ValueValue:
        if (component) return component->GetValueText();
        break;
    case ValuePinName:
        if (pad) return pad->GetPinName();
        break;
    case ValuePinNumber:
        if (pad) return pad->GetPinNum();
        if (freePad) return CString(std::to_string(freePad->GetNumber()));
        break;
    default:
        break;
    }
    return CString();
}

}  // namespace

// Hidden positions leave before the text is looked up. The box is worked out afresh on each call
// from the owner's current text, so a renamed owner needs no update here.
CBox CValuePosition::GetExtents() const {
    if (!m_bDisplayed) return CBox();
    const CString text = ShownText(m_pOwner, m_Kind);
    if (text.IsEmpty()) return CBox();
    return host::EstimateTextExtents(text, m_pStyle, m_Position, m_Rotation, m_bMirror);
}

// The owner pointer is left alone because AssignPositions has already set it to the copied item.
void CValuePosition::Remap(const host::CloneMap& map) {
    map.Fix(m_pStyle);
    map.Fix(m_pLayer);
}

// The copy takes the design found at the top of the source's owner chain, not the source's parent,
// so a copied child has no parent mark until AttachChildren sets it. The list hint and the layer
// flag keep their defaults; CLayeredItem's constructor sets the flag afterwards.
CDesignItem::CDesignItem(const CDesignItem& other)
    : CWorkspace(other),
      m_Owner(reinterpret_cast<std::uintptr_t>(other.GetDesign())),
      m_bSelected(other.m_bSelected),
      m_Id(other.m_Id) {
    CopyExtras(other);
}

// The block was made as Extras (NewRareData) and goes as one.
CDesignItem::~CDesignItem() { delete static_cast<Extras*>(ReleaseRareData()); }

// The target keeps its own owner, identifying number and selection; only the layer, attributes and
// value positions are taken over here.
CDesignItem& CDesignItem::operator=(const CDesignItem& other) {
    if (this == &other) return *this;
    WillChange();
    // A layer kept in the rare block comes with the rest of it.
    if (m_bLayerInItem) static_cast<CLayeredItem*>(this)->m_pLayer = other.GetLayer();
    CopyExtras(other);
    return *this;
}

CLayer* CDesignItem::RareLayer() const {
    const Extras* extras = GetExtras();
    return extras && extras->Side() ? extras->Side()->layer : nullptr;
}

// Null means there is nowhere to write yet, which differs from a field that holds a null layer.
// SetLayer uses the difference to avoid making blocks.
CLayer** CDesignItem::LayerField() {
    if (m_bLayerInItem) return &static_cast<CLayeredItem*>(this)->m_pLayer;
    Extras* extras = GetExtras();
    return extras && extras->Side() ? &extras->Side()->layer : nullptr;
}

void CDesignItem::SetLayer(CLayer* layer) {
    WillChange();
    if (CLayer** field = LayerField())
        *field = layer;
    else if (layer)  // no layer yet: no block is made to say so
        MakeExtras().MakeSeldom().layer = layer;
}

namespace {

// Makes `to` a copy of `from`, assigning over the values `to` has already so
// that their places, which callers may hold, stay valid.
template <class T>
void AssignInPlace(std::forward_list<T>& to, const std::forward_list<T>& from) {
    // `last` trails on the last node kept, since a singly linked list can only erase or insert
    // after a node. With three values in `to` and two in `from`, two are assigned and the third
    // erased; with two and four, two are assigned and two inserted.
    auto last = to.before_begin();
    auto source = from.begin();
    for (auto it = to.begin(); it != to.end() && source != from.end(); ++it, ++source) {
        *it = *source;
        last = it;
    }
    to.erase_after(last, to.end());
    for (; source != from.end(); ++source) last = to.insert_after(last, *source);
}

// Adds a value after the last one.
template <class T, class... Args>
T& Append(std::forward_list<T>& list, Args&&... args) {
    // The list knows no tail, so adding walks it all. For an empty list `last` stays at
    // before_begin and the value becomes the first.
    auto last = list.before_begin();
    for (auto it = list.begin(); it != list.end(); ++it) last = it;
    return *list.emplace_after(last, std::forward<Args>(args)...);
}

template <class T>
int CountOf(const std::forward_list<T>& list) {
    return static_cast<int>(std::distance(list.begin(), list.end()));
}

}  // namespace

int CDesignItem::Extras::CountPositions() const {
    if (!FirstUsed()) return 0;
    return 1 + (Side() ? CountOf(Side()->morePositions) : 0);
}

// Index 0 is the position inside the block and index 1 the first in the list. For index 3 the loop
// steps twice and lands on the third list entry.
CValuePosition* CDesignItem::Extras::PositionAt(std::size_t index) {
    if (!FirstUsed()) return nullptr;
    if (index == 0) return &first;
    if (!Side()) return nullptr;
    std::forward_list<CValuePosition>& more = Side()->morePositions;
    auto it = more.begin();
    for (std::size_t i = 1; i < index && it != more.end(); ++i) ++it;
    return it == more.end() ? nullptr : &*it;
}

CValuePosition& CDesignItem::Extras::AppendPosition(int kind, const CDesignItem* owner) {
    // A first position cleared before keeps its place but none of its values.
    CValuePosition& made = FirstUsed() ? ::Append(MakeSeldom().morePositions, kind) : *std::construct_at(&first, kind);
    // Setting the owner is what marks the position as used; until then FirstUsed is false for a
    // new first one.
    made.m_pOwner = owner;
    return made;
}

void CDesignItem::Extras::AssignPositions(const Extras& from, const CDesignItem* owner) {
    if (!from.FirstUsed()) {
        ClearPositions();
        return;
    }
    // Assignment keeps the target's owner and reports the change to it, while construction copies
    // the source's owner as well.
    if (FirstUsed())
        first = from.first;
    else
        std::construct_at(&first, from.first);
    if (from.Side() && !from.Side()->morePositions.empty())
        AssignInPlace(MakeSeldom().morePositions, from.Side()->morePositions);
    else if (Side())
        Side()->morePositions.clear();
    // Freshly constructed or inserted positions still carry the source's owner, so they are all
    // pointed at the new one. The walk reaches them because the first already has a non-null
    // owner.
    ForEachPosition([owner](CValuePosition& v) { v.m_pOwner = owner; });
}

// Only the owner is cleared in the first position, its other values remain. AppendPosition
// constructs it anew for that reason.
void CDesignItem::Extras::ClearPositions() {
    first.m_pOwner = nullptr;
    if (Side()) Side()->morePositions.clear();
}

void CDesignItem::CopyExtras(const CDesignItem& other) {
    static_assert(sizeof(Extras) <= 48, "a placed part's rare block: the second block and one position");
    const Extras* from = other.GetExtras();
    Extras* to = GetExtras();
    const Seldom* fromSeldom = from ? from->Side() : nullptr;
    // Further value positions do not count here: AssignPositions makes the second block itself
    // when it needs one.
    const bool fromHasSeldom = fromSeldom && (!fromSeldom->attributes.empty() || fromSeldom->layer);
    // With nothing to copy and no block to empty, none is allocated. A target that has a block
    // must go on, or its old values would survive the assignment.
    if (!to && !fromHasSeldom && !(from && from->FirstUsed())) return;
    if (!to) to = &MakeExtras();
    if (fromHasSeldom) {
        Seldom& side = to->MakeSeldom();
        AssignInPlace(side.attributes, fromSeldom->attributes);
        side.layer = fromSeldom->layer;
    } else if (to->Side()) {
        to->Side()->attributes.clear();
        to->Side()->layer = nullptr;
    }
    if (from)
        to->AssignPositions(*from, this);
    else
        to->ClearPositions();
}

const std::forward_list<CAttribute>* CDesignItem::Attributes() const {
    const Extras* extras = GetExtras();
    return extras && extras->Side() ? &extras->Side()->attributes : nullptr;
}

int CDesignItem::CountAttributes() const {
    const std::forward_list<CAttribute>* attributes = Attributes();
    return attributes ? CountOf(*attributes) : 0;
}

int CDesignItem::CountValuePositions() const {
    const Extras* extras = GetExtras();
    return extras ? extras->CountPositions() : 0;
}

CAttribute* CDesignItem::FindAttribute(const char* name) {
    // The attribute handed out may be changed by the caller.
    WillChange();
    return const_cast<CAttribute*>(std::as_const(*this).FindAttribute(name));
}

const CAttribute* CDesignItem::FindAttribute(const char* name) const {
    if (const std::forward_list<CAttribute>* attributes = Attributes())
        for (const CAttribute& a : *attributes)
            if (a.GetName() == name) return &a;
    return nullptr;
}

// Names are not checked for duplicates. A second attribute of the same name goes to the end, and
// FindAttribute keeps returning the earlier one.
CAttribute* CDesignItem::AddAttribute(const char* name, const char* value) {
    WillChange();
    return &Append(MakeExtras().MakeSeldom().attributes, name, value);
}

bool CDesignItem::DeleteAttribute(const char* name) {
    Extras* extras = GetExtras();
    if (!extras || !extras->Side()) return false;
    std::forward_list<CAttribute>& attributes = extras->Side()->attributes;
    // `before` stays one node behind, as erase_after needs the predecessor. Only the first match
    // is removed, and the undo note is made only once a match is certain.
    for (auto before = attributes.before_begin(), it = attributes.begin(); it != attributes.end(); before = it++) {
        if (it->GetName() == name) {
            WillChange();
            attributes.erase_after(before);
            return true;
        }
    }
    return false;
}

namespace {

// Walks a list by position (index + 1); a missing list is empty.
template <class List>
auto* ListAt(List* list, std::size_t index, POSITION& pos) {
    using Item = std::remove_reference_t<decltype(*list->begin())>;
    // Cleared first, so a walk that runs out ends with a null position. The caller's index was
    // computed from the old position before the call, so clearing it here loses nothing.
    pos = nullptr;
    if (!list) return static_cast<Item*>(nullptr);
    auto it = list->begin();
    for (std::size_t i = 0; i < index && it != list->end(); ++i) ++it;
    if (it == list->end()) return static_cast<Item*>(nullptr);
    pos = host::IndexToPosition(index);
    return &*it;
}

}  // namespace

// The non-const walks hand out attributes the caller may change; the const
// ones only read.
CAttribute* CDesignItem::FirstAttribute(POSITION& pos) {
    WillChange();
    return const_cast<CAttribute*>(std::as_const(*this).FirstAttribute(pos));
}
CAttribute* CDesignItem::NextAttribute(POSITION& pos) {
    WillChange();
    return const_cast<CAttribute*>(std::as_const(*this).NextAttribute(pos));
}
const CAttribute* CDesignItem::FirstAttribute(POSITION& pos) const { return ListAt(Attributes(), 0, pos); }
const CAttribute* CDesignItem::NextAttribute(POSITION& pos) const {
    if (!pos) return nullptr;
    // Each step counts again from the start of the list, so deleting an attribute during a walk
    // shifts the later ones down and the next step passes over one.
    return ListAt(Attributes(), host::PositionToIndex(pos) + 1, pos);
}

CValuePosition* CDesignItem::FindValuePosition(int kind, bool create) {
    if (Extras* extras = GetExtras()) {
        // A kind out of the kept range finds the position it made.
        const int kept = CValuePosition::KeptKind(kind);
        // The walk cannot stop early, so the test on `found` makes the first match win. Kinds
        // compare as stored in 16 signed bits: 40000 is kept as -25536 and is looked up as that.
        CValuePosition* found = nullptr;
        extras->ForEachPosition([&](CValuePosition& v) {
            if (!found && v.GetKind() == kept) found = &v;
        });
        if (found) return found;
    }
    if (!create) return nullptr;
    WillChange();
    return &MakeExtras().AppendPosition(kind, this);
}

// With `create` false the shared search neither adds a position nor notes a change, which makes
// the const_cast harmless.
const CValuePosition* CDesignItem::FindValuePosition(int kind) const {
    return const_cast<CDesignItem*>(this)->FindValuePosition(kind, false);
}

namespace {

// Walks value positions by position (index + 1); a missing block has none.
CValuePosition* PositionAt(auto* extras, std::size_t index, POSITION& pos) {
    CValuePosition* v = extras ? extras->PositionAt(index) : nullptr;
    pos = v ? host::IndexToPosition(index) : nullptr;
    return v;
}

}  // namespace

// Unlike the attribute walks, this notes no change: a position's setters report to its owner
// themselves.
CValuePosition* CDesignItem::FirstValuePosition(POSITION& pos) {
    return PositionAt(GetExtras(), 0, pos);
}
CValuePosition* CDesignItem::NextValuePosition(POSITION& pos) {
    if (!pos) return nullptr;
    return PositionAt(GetExtras(), host::PositionToIndex(pos) + 1, pos);
}
const CValuePosition* CDesignItem::FirstValuePosition(POSITION& pos) const {
    return const_cast<CDesignItem*>(this)->FirstValuePosition(pos);
}
const CValuePosition* CDesignItem::NextValuePosition(POSITION& pos) const {
    return const_cast<CDesignItem*>(this)->NextValuePosition(pos);
}

// Creating on demand means the pointer is never null. New positions start displayed, so hiding a
// missing kind adds one just to hold the hidden state.
void CDesignItem::SetValueDisplayed(int kind, bool displayed) {
    FindValuePosition(kind, true)->SetDisplayed(displayed);
}

bool CDesignItem::GetValueDisplayed(int kind) const {
    const CValuePosition* v = FindValuePosition(kind);
    return v && v->GetDisplayed();
}

void CDesignItem::TransformValuePositions(const std::function<void(CValuePosition&)>& fn) {
    if (Extras* extras = GetExtras()) extras->ForEachPosition(fn);
}

// Run this once the copies are all in the map; a reference whose copy is not yet registered would
// go on pointing at the original.
void CDesignItem::RemapReferences(const host::CloneMap& map) {
    if (CLayer** layer = LayerField()) map.Fix(*layer);
    if (Extras* extras = GetExtras()) extras->ForEachPosition([&](CValuePosition& v) { v.Remap(map); });
}

// Owns nothing by default. An override must report each owned item, or remapping, attaching and id
// resetting will pass it by.
void CDesignItem::ForEachChild(const std::function<void(CDesignItem&)>&) {}

void CDesignItem::ForEachChildConst(const std::function<void(const CDesignItem&)>& fn) const {
    const_cast<CDesignItem*>(this)->ForEachChild([&](CDesignItem& child) { fn(child); });
}

void CDesignItem::RemapTree(const host::CloneMap& map) {
    RemapReferences(map);
    ForEachChild([&](CDesignItem& child) { child.RemapTree(map); });
}

// Only the top item stores the design itself. Items below store their parent, and GetDesign climbs
// to the top to find it.
void CDesignItem::AttachTree(CDesign* design) {
    SetOwnerDesign(design);
    AttachChildren();
}

void CDesignItem::AttachChildren() {
    // The mark sits in the lowest address bit, which alignment keeps zero: a parent at address
    // 4096 is stored as 4097, and GetParentItem masks the bit off again.
    static_assert(alignof(CDesignItem) > kOwnedByItem, "the owner mark is a bit every item's address leaves free");
    ForEachChild([this](CDesignItem& child) {
        child.SetOwnerItem(this);
        child.AttachChildren();
    });
}

void CDesignItem::ResetIdTree() {
    m_Id = 0;
    ForEachChild([](CDesignItem& child) { child.ResetIdTree(); });
}
