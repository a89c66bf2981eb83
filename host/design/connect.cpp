/*
 * Resolves what a net item points to (net, style, layer span) on request, and redirects those
 * pointers when a design is cloned.
 */
#include "design/connect.h"

#include "design/design.h"

IMPLEMENT_RUNTIME_CLASS(CNodeItem, CDesignItem)
IMPLEMENT_RUNTIME_CLASS(CPadItem, CNodeItem)
IMPLEMENT_RUNTIME_CLASS(CConnectPoint, CPadItem)
IMPLEMENT_DESIGN_ITEM(CVia, CConnectPoint)
IMPLEMENT_DESIGN_ITEM(CJunction, CConnectPoint)

CNet* CNodeItem::GetNet() const { return m_pNode ? m_pNode->GetNet() : nullptr; }

void CNodeItem::RemapReferences(const host::CloneMap& map) {
    CDesignItem::RemapReferences(map);
    map.Fix(m_pNode);
}

CBox CPadItem::GetExtents() const {
    CPadStyle* style = GetStyle();
    // GetStyle is virtual, so an override decides the size. Size 15240 with length 0 gives 7620;
    // without a style the box is just the point. Rotation plays no part.
    int half = style ? std::max(style->GetSize(), style->GetLength()) / 2 : 0;
    CBox box(m_Position, m_Position);
    box.Grow(half);
    return box;
}

void CPadItem::RemapReferences(const host::CloneMap& map) {
    CNodeItem::RemapReferences(map);
    map.Fix(m_pStyle);
}

CVia::CVia(CPadStyle* style, const CPoint& position, CLayerSpan* span) : CConnectPoint(style, position) {
    SetLayer(span);
}

CLayerSpan* CVia::GetLayerSpan() const {
    CLayer* layer = GetLayer();
    // The IsSpan test must precede the cast, since a via may sit on a plain layer.
    return layer && layer->IsSpan() ? static_cast<CLayerSpan*>(layer) : nullptr;
}

void CVia::SetLayerSpan(CLayerSpan* span) {
    WillChange();
    SetLayer(span);
}
