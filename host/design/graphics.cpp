/*
 * Computes extents, moves items and keeps references right for the free items of a design. Boxes
 * come from segment ends widened by half the line width, or from an estimate for text. Methods
 * that edit an item call WillChange before they touch its state. The RemapReferences overrides let
 * the base class go first and then pass their own pointers through the clone map, so that a copied
 * item refers to copied neighbours. Copper keeps its net and terminals in a block that may be
 * absent, while an area only lists copper it does not own.
 */
#include "design/graphics.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "design/design.h"

IMPLEMENT_RUNTIME_CLASS(CShapeItem, CDesignItem)
IMPLEMENT_DESIGN_ITEM(CFreePad, CPadItem)
IMPLEMENT_DESIGN_ITEM(CFreeText, CDesignItem)
IMPLEMENT_DESIGN_ITEM(CCopperTerminal, CNodeItem)
IMPLEMENT_DESIGN_ITEM(CFreeCopper, CShapeItem)
IMPLEMENT_DESIGN_ITEM(CBoard, CShapeItem)
IMPLEMENT_DESIGN_ITEM(CArea, CShapeItem)
IMPLEMENT_DESIGN_ITEM(COverlay, CShapeItem)
IMPLEMENT_DESIGN_ITEM(CDrillTable, CDesignItem)
IMPLEMENT_DESIGN_ITEM(CLayerStack, CDesignItem)

// Every placed symbol carries copies of its copper: keep it small.
static_assert(sizeof(void*) != 8 || sizeof(CFreeCopper) <= 120);

namespace {

// Box of the segment ends (arcs counted by their ends and midpoint bulge-free).
CBox ShapeBox(const CShape& shape) {
    // Stays empty for an outline that was never started, which GetExtents relies on to tell that
    // there is nothing to widen.
    CBox box;
    if (shape.IsStarted()) box.Include(shape.GetStart());
    for (const CSegment& s : shape.Segments()) {
        box.Include(s.GetStart());
        box.Include(s.GetEnd());
    }
    return box;
}

}  // namespace

// Lays the text box out from the anchor at (0, 0), mirrors it, moves it to the position and turns
// it there. With height 10 and 4 characters the corners span 40 by 10; mirrored, they run from -40
// to 0. Without a style the height is 0 and the box shrinks to the anchor.
CBox host::EstimateTextExtents(const CString& text, const CTextStyle* style, const CPoint& position, CAngle rotation,
                               bool mirror) {
    // Stroke text is about as wide per character as it is high.
    std::int64_t height = style ? style->GetHeight() : 0;
    std::int64_t width = height * text.GetLength();
    CPoint corners[] = {CPoint(0, 0), CPoint(static_cast<std::int32_t>(width), 0),
                        CPoint(0, static_cast<std::int32_t>(height)),
                        CPoint(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height))};
    // Large text far out would run past the coordinate range: its corners stop at the edge.
    auto clamped = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                                  std::numeric_limits<std::int32_t>::max()));
    };
    CBox box;
    for (CPoint corner : corners) {
        if (mirror) corner.x = -corner.x;
        // The sum is formed in 64 bits so that it cannot overflow before it is clamped.
        const CPoint at(clamped(std::int64_t{corner.x} + position.x), clamped(std::int64_t{corner.y} + position.y));
        box.Include(host::RotatePoint(at, rotation, position));
    }
    return box;
}

int CShapeItem::GetWidth() const { return m_pStyle ? m_pStyle->GetWidth() : 0; }

CBox CShapeItem::GetExtents() const {
    CBox box = ShapeBox(m_Shape);
    // An empty box is left alone, so an item without an outline keeps empty extents whatever its
    // line width.
    if (!box.IsEmpty()) box.Grow(GetWidth() / 2);
    return box;
}

void CShapeItem::Shift(const CPoint& by) {
    WillChange();
    host::MapShape(m_Shape, [by](const CPoint& p) { return p + by; }, false);
}

void CShapeItem::RemapReferences(const host::CloneMap& map) {
    CDesignItem::RemapReferences(map);
    map.Fix(m_pStyle);
}

CFreePad::CFreePad(CPadStyle* style, const CPoint& position, CLayer* layer) : CPadItem(style, position) {
    SetLayer(layer);
}

void CFreePad::RemapReferences(const host::CloneMap& map) {
    CPadItem::RemapReferences(map);
    map.Fix(m_pOwner);
}

CBox CFreeText::GetExtents() const {
    return host::EstimateTextExtents(m_Text, m_pStyle, m_Position, m_Rotation, m_bMirror);
}

void CFreeText::RemapReferences(const host::CloneMap& map) {
    CDesignItem::RemapReferences(map);
    map.Fix(m_pStyle);
}

void CCopperTerminal::RemapReferences(const host::CloneMap& map) {
    CNodeItem::RemapReferences(map);
    map.Fix(m_pCopper);
}

// In a closed outline each corner is the end of one segment, so comparing ends covers them all.
// Sorting brings equal corners together for adjacent_find. A square has four different ends and
// passes; a figure eight that meets itself in a corner lists that corner twice and fails.
bool CFreeCopper::IsValidShape() const {
    const CShape& shape = GetShape();
    if (shape.GetCount() < 2 || !shape.IsClosed()) return false;
    // No corner may be visited twice.
    std::vector<std::pair<int, int>> corners;
    for (const CSegment& s : shape.Segments()) corners.emplace_back(s.GetEnd().x, s.GetEnd().y);
    std::sort(corners.begin(), corners.end());
    return std::adjacent_find(corners.begin(), corners.end()) == corners.end();
}

void CFreeCopper::SetNet(CNet* net) {
    WillChange();
    // Clearing the net of copper without a links block makes no block, since GetNet already
    // answers null there.
    if (net || m_Links.Get()) m_Links.Make().net = net;
}

void CFreeCopper::SetTerminalNumber(int number) {
    WillChange();
    if (number != 0 || m_Links.Get()) m_Links.Make().terminalNumber = number;
}

CCopperTerminal* CFreeCopper::AddTerminal(const CPoint& position) {
    WillChange();
    auto terminal = std::make_unique<CCopperTerminal>(position);
    // Set before the terminal is adopted, so it knows its copper from the moment the design sees
    // it. Copper outside a design skips the adoption.
    terminal->m_pCopper = this;
    CCopperTerminal* stored = m_Links.Make().terminals.Add(std::move(terminal));
    if (GetDesign()) GetDesign()->Adopt(*stored, this);
    return stored;
}

void CFreeCopper::DeleteTerminal(CCopperTerminal* terminal) {
    WillChange();
    if (!terminal) return;
    // The node goes first, while the terminal it stands on still exists.
    if (CNode* node = terminal->GetNode()) node->GetNet()->DeleteNode(node);
    if (Links* links = m_Links.Get()) links->terminals.Delete(terminal);
}

void CFreeCopper::Shift(const CPoint& by) {
    WillChange();
    CShapeItem::Shift(by);
    // Terminals store their own positions, so moving the outline alone would leave them behind.
    if (Links* links = m_Links.Get())
        links->terminals.ForEach([&](CCopperTerminal& t) { t.SetPosition(t.GetPosition() + by); });
}

void CFreeCopper::RemapReferences(const host::CloneMap& map) {
    CShapeItem::RemapReferences(map);
    if (Links* links = m_Links.Get()) map.Fix(links->net);
}

void CFreeCopper::ForEachChild(const std::function<void(CDesignItem&)>& fn) {
    if (Links* links = m_Links.Get()) links->terminals.ForEach([&](CCopperTerminal& t) { fn(t); });
}

void CArea::AddCopper(CFreeCopper* copper) {
    WillChange();
    // Null and repeated copper are ignored, so an iteration meets each item once.
    if (copper && std::find(m_Copper.begin(), m_Copper.end(), copper) == m_Copper.end()) m_Copper.push_back(copper);
}

void CArea::RemoveCopper(const CFreeCopper* copper) {
    WillChange();
    std::erase(m_Copper, copper);
}

CFreeCopper* CArea::FirstCopper(POSITION& pos) const {
    pos = nullptr;
    return NextCopper(pos);
}

// The position holds the index of the last item returned, and null means before the first. With
// two items the calls yield index 0, then 1, then null with the position reset. Index 0 must
// therefore map to a position that is not null. Removing the current item during a walk moves the
// next one into its place, and the walk skips it.
CFreeCopper* CArea::NextCopper(POSITION& pos) const {
    std::size_t index = pos ? host::PositionToIndex(pos) + 1 : 0;
    if (index >= m_Copper.size()) {
        pos = nullptr;
        return nullptr;
    }
    pos = host::IndexToPosition(index);
    return m_Copper[index];
}

void CArea::RemapReferences(const host::CloneMap& map) {
    CShapeItem::RemapReferences(map);
    map.Fix(m_pNet);
    // Taken by reference, so that the map rewrites the list's own entries.
    for (CFreeCopper*& c : m_Copper) map.Fix(c);
}
