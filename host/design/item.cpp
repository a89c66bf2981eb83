#include "design/item.h"

#include <string>
#include <type_traits>
#include <utility>

#include "design/instance.h"
#include "design/item_list.h"
#include "design/layer.h"
#include "design/style.h"
#include "design/symbol.h"

IMPLEMENT_RUNTIME_CLASS(CDesignItem, CObject)

namespace host {

namespace {
thread_local CloneMap* g_CurrentCloneMap = nullptr;
}

CloneMap* CloneMap::Current() { return g_CurrentCloneMap; }

std::intptr_t CloneMap::FixValue(std::intptr_t value) const {
    if (value == 0) return value;
    CDesignItem* copy = Find(reinterpret_cast<const CDesignItem*>(value));
    return copy ? reinterpret_cast<std::intptr_t>(copy) : value;
}

CloneScope::CloneScope(CloneMap& map) : m_pPrevious(g_CurrentCloneMap) { g_CurrentCloneMap = &map; }

CloneScope::~CloneScope() { g_CurrentCloneMap = m_pPrevious; }

}  // namespace host

namespace {

// What an owner shows at a value position of a kind; empty when it shows
// nothing there that the design can tell.
CString ShownText(const CDesignItem* owner, int kind) {
    const auto* component = dynamic_cast<const CComponentInstance*>(owner);
    const auto* instance = dynamic_cast<const CSymbolInstance*>(owner);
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

CBox CValuePosition::GetExtents() const {
    if (!m_bDisplayed) return CBox();
    const CString text = ShownText(m_pOwner, m_Kind);
    if (text.IsEmpty()) return CBox();
    return host::EstimateTextExtents(text, m_pStyle, m_Position, m_Rotation, m_bMirror);
}

void CValuePosition::Remap(const host::CloneMap& map) {
    map.Fix(m_pStyle);
    map.Fix(m_pLayer);
}

CDesignItem::CDesignItem(const CDesignItem& other)
    : CObject(other),
      CWorkspace(other),
      m_pDesign(other.m_pDesign),
      m_Id(other.m_Id),
      m_bSelected(other.m_bSelected),
      m_pLayer(other.m_pLayer) {
    CopyExtras(other);
}

CDesignItem::~CDesignItem() = default;

CDesignItem& CDesignItem::operator=(const CDesignItem& other) {
    if (this == &other) return *this;
    WillChange();
    m_pLayer = other.m_pLayer;
    CopyExtras(other);
    return *this;
}

void CDesignItem::CopyExtras(const CDesignItem& other) {
    if (!other.m_pExtras) {
        if (m_pExtras) {
            m_pExtras->attributes.clear();
            m_pExtras->valuePositions.clear();
        }
        return;
    }
    // Assigning list to list keeps the places of values already here, as
    // callers may hold them.
    if (m_pExtras)
        *m_pExtras = *other.m_pExtras;
    else
        m_pExtras = std::make_unique<Extras>(*other.m_pExtras);
    for (CValuePosition& v : m_pExtras->valuePositions) v.m_pOwner = this;
}

CDesignItem::Extras& CDesignItem::GetExtras() {
    if (!m_pExtras) m_pExtras = std::make_unique<Extras>();
    return *m_pExtras;
}

CAttribute* CDesignItem::FindAttribute(const char* name) {
    // The attribute handed out may be changed by the caller.
    WillChange();
    if (!m_pExtras) return nullptr;
    for (CAttribute& a : m_pExtras->attributes)
        if (a.GetName() == name) return &a;
    return nullptr;
}

const CAttribute* CDesignItem::FindAttribute(const char* name) const {
    if (!m_pExtras) return nullptr;
    for (const CAttribute& a : m_pExtras->attributes)
        if (a.GetName() == name) return &a;
    return nullptr;
}

CAttribute* CDesignItem::AddAttribute(const char* name, const char* value) {
    WillChange();
    std::list<CAttribute>& attributes = GetExtras().attributes;
    attributes.emplace_back(name, value);
    return &attributes.back();
}

bool CDesignItem::DeleteAttribute(const char* name) {
    if (!m_pExtras) return false;
    std::list<CAttribute>& attributes = m_pExtras->attributes;
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        if (it->GetName() == name) {
            WillChange();
            attributes.erase(it);
            return true;
        }
    }
    return false;
}

namespace {

// Walks a std::list by position (index + 1); a missing list is empty.
template <class List>
auto* ListAt(List* list, std::size_t index, POSITION& pos) {
    using Item = std::remove_reference_t<decltype(*list->begin())>;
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
    return ListAt(m_pExtras ? &m_pExtras->attributes : nullptr, 0, pos);
}
CAttribute* CDesignItem::NextAttribute(POSITION& pos) {
    WillChange();
    return pos ? ListAt(m_pExtras ? &m_pExtras->attributes : nullptr, host::PositionToIndex(pos) + 1, pos) : nullptr;
}
const CAttribute* CDesignItem::FirstAttribute(POSITION& pos) const {
    return ListAt(m_pExtras ? &std::as_const(m_pExtras->attributes) : nullptr, 0, pos);
}
const CAttribute* CDesignItem::NextAttribute(POSITION& pos) const {
    return pos ? ListAt(m_pExtras ? &std::as_const(m_pExtras->attributes) : nullptr, host::PositionToIndex(pos) + 1, pos)
               : nullptr;
}

CValuePosition* CDesignItem::FindValuePosition(int kind, bool create) {
    if (m_pExtras)
        for (CValuePosition& v : m_pExtras->valuePositions)
            if (v.GetKind() == kind) return &v;
    if (!create) return nullptr;
    WillChange();
    std::list<CValuePosition>& positions = GetExtras().valuePositions;
    positions.emplace_back(kind);
    positions.back().m_pOwner = this;
    return &positions.back();
}

const CValuePosition* CDesignItem::FindValuePosition(int kind) const {
    return const_cast<CDesignItem*>(this)->FindValuePosition(kind, false);
}

CValuePosition* CDesignItem::FirstValuePosition(POSITION& pos) {
    return ListAt(m_pExtras ? &m_pExtras->valuePositions : nullptr, 0, pos);
}
CValuePosition* CDesignItem::NextValuePosition(POSITION& pos) {
    return pos ? ListAt(m_pExtras ? &m_pExtras->valuePositions : nullptr, host::PositionToIndex(pos) + 1, pos)
               : nullptr;
}
const CValuePosition* CDesignItem::FirstValuePosition(POSITION& pos) const {
    return const_cast<CDesignItem*>(this)->FirstValuePosition(pos);
}
const CValuePosition* CDesignItem::NextValuePosition(POSITION& pos) const {
    return const_cast<CDesignItem*>(this)->NextValuePosition(pos);
}

void CDesignItem::SetValueDisplayed(int kind, bool displayed) {
    FindValuePosition(kind, true)->SetDisplayed(displayed);
}

bool CDesignItem::GetValueDisplayed(int kind) const {
    const CValuePosition* v = FindValuePosition(kind);
    return v && v->GetDisplayed();
}

void CDesignItem::TransformValuePositions(const std::function<void(CValuePosition&)>& fn) {
    if (m_pExtras)
        for (CValuePosition& v : m_pExtras->valuePositions) fn(v);
}

void CDesignItem::RemapReferences(const host::CloneMap& map) {
    map.Fix(m_pLayer);
    if (m_pExtras)
        for (CValuePosition& v : m_pExtras->valuePositions) v.Remap(map);
}

void CDesignItem::ForEachChild(const std::function<void(CDesignItem&)>&) {}

void CDesignItem::ForEachChildConst(const std::function<void(const CDesignItem&)>& fn) const {
    const_cast<CDesignItem*>(this)->ForEachChild([&](CDesignItem& child) { fn(child); });
}

void CDesignItem::RemapTree(const host::CloneMap& map) {
    RemapReferences(map);
    ForEachChild([&](CDesignItem& child) { child.RemapTree(map); });
}

void CDesignItem::AttachTree(CDesign* design) {
    m_pDesign = design;
    ForEachChild([&](CDesignItem& child) {
        child.m_pParent = this;
        child.AttachTree(design);
    });
}

void CDesignItem::ResetIdTree() {
    m_Id = 0;
    ForEachChild([](CDesignItem& child) { child.ResetIdTree(); });
}
