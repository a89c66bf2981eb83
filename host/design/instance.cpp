/*
 * Builds placed symbols from their library symbol and keeps their pads, texts, copper and value
 * positions in step with one placement. Build copies the symbol's contents in symbol coordinates
 * and hands over to the member Replace, which Shift, RotateBy and Mirror also use after changing a
 * copy of the placement. Items with a counterpart in the symbol are placed afresh from it, while
 * the others are carried from the old placement to the new. Pads and symbol instances find their
 * holder through their owner, so the copy constructors must set owners again.
 */
#include "design/instance.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "design/design.h"

IMPLEMENT_DESIGN_ITEM(CPadInstance, CPadItem)
IMPLEMENT_DESIGN_ITEM(CSymbolInstance, CDesignItem)
IMPLEMENT_DESIGN_ITEM(CComponentInstance, CDesignItem)

// A board has two pads and one symbol instance per part, by the hundred
// thousand: they stay within these sizes (the item pools' cells go in steps of 8).
static_assert(sizeof(CPadInstance) <= 104);
static_assert(sizeof(CSymbolInstance) <= 136);

namespace {

// The layer facing `layer` on the other side, for mirrored instances;
// layers that are not on the top or bottom side stay.
CLayer* FacingLayer(CLayer* layer) {
    // A layer outside a design has no list in which to look for its counterpart, and a span has no
    // single side to swap.
    if (!layer || !layer->GetDesign() || layer->IsSpan()) return layer;
    int side = layer->GetSide();
    if (side != SideTop && side != SideBottom) return layer;
    // Subtracting from 1 swaps the sides because the two side values add up to 1. If no layer
    // matches in usage and type, the item stays on its own layer.
    CLayer* facing = layer->GetDesign()->FindLayer(5, 1 - side, layer->GetUsage(), layer->GetType());
    return facing ? facing : layer;
}

// Maps a world point of one placement to the same symbol point under another.
CPoint Replace(const CPoint& p, const host::Placement& from, const host::Placement& to) {
    // Undoes the old placement in reverse order: position, rotation, mirror, origin. For example,
    // with position (100, 0), no rotation, a mirror and origin (5, 0), the point (90, 0) becomes
    // (-10, 0), then (10, 0), then symbol point (15, 0), which the new placement maps back to the
    // world.
    CPoint relative = p - from.position;
    CPoint local = host::RotatePoint(relative, -from.rotation, CPoint());
    if (from.mirror) local.x = -local.x;
    return to.Apply(local + from.origin);
}

// Takes the old rotation off first and then undoes the sign change of the mirror. An angle of
// 30000 under a rotation of 90000 gives -60000, or 60000 when mirrored.
CAngle UnplaceTextAngle(CAngle angle, const host::Placement& from) {
    int a = angle.ThouDegrees() - from.rotation.ThouDegrees();
    return CAngle(from.mirror ? -a : a);
}

}  // namespace

// --- CPadInstance -----------------------------------------------------------

CPadStyle* CPadInstance::GetStyle() const {
    // The own style wins, so later style changes of the symbol's pad do not show on this pad. The
    // result is null when neither is set.
    if (CPadStyle* own = GetOwnStyle()) return own;
    return m_pSourcePad ? m_pSourcePad->GetStyle() : nullptr;
}

bool CPadInstance::IsInternallyConnected() const {
    return CGatePin::SplitMultiplePins(GetPinNum()).size() > 1;
}

void CPadInstance::SetPosition(const CPoint& p) {
    WillChange();
    // Compared before the new position is stored. Setting the same position again does not mark
    // the pad, and moving it back later does not clear the mark. A marked pad no longer takes its
    // position from the symbol, so Replace goes around this method.
    if (p != GetPosition()) m_bMoved = true;
    CPadItem::SetPosition(p);
}

void CPadInstance::RemapReferences(const host::CloneMap& map) {
    // The own style is the pad item's, remapped with it.
    CPadItem::RemapReferences(map);
    map.Fix(m_pSourcePad);
}

// --- CSymbolInstance --------------------------------------------------------

CSymbolInstance::CSymbolInstance(const CSymbolInstance& other)
    : CDesignItem(other),
      m_pSymbol(other.m_pSymbol),
      m_GateIndex(other.m_GateIndex),
      m_Placement(other.m_Placement),
      m_bPlaced(other.m_bPlaced),
      m_Pads(other.m_Pads),
      m_Copper(other.m_Copper),
      m_Texts(other.m_Texts) {
    // The copied children need this instance as their owner, or GetSymbolInstance would not lead
    // to it.
    m_Pads.SetOwner(*this);
    m_Copper.SetOwner(*this);
    m_Texts.SetOwner(*this);
}

// Gate 0 gives "a" and gate 2 gives "c". A part with a single symbol instance, or an instance
// without a part, gets no letter, so its name is the bare part name.
CString CSymbolInstance::GetGateId() const {
    const CComponentInstance* part = GetComponentInstance();
    if (!part || part->CountSymbolInstances() < 2) return CString();
    return CString(static_cast<char>('a' + m_GateIndex));
}

CString CSymbolInstance::GetName() const {
    const CComponentInstance* part = GetComponentInstance();
    CString name = part ? part->GetName() : CString();
    return name + GetGateId();
}

bool CSymbolInstance::IsDeviant() const {
    bool deviant = false;
    // The walk has no early exit, so the flag is carried along and stays set after the first
    // match.
    m_Pads.ForEach([&](const CPadInstance& pad) { deviant = deviant || pad.GetOwnStyle() || pad.IsMoved(); });
    return deviant;
}

bool CSymbolInstance::IsSurfaceMount() const {
    bool surface = false;
    m_Pads.ForEach([&](const CPadInstance& pad) {
        CLayer* layer = pad.GetLayer();
        // One pad on an outer side is enough; pads whose layer is a span do not count.
        surface = surface || (layer && !layer->IsSpan() && (layer->GetSide() == SideTop || layer->GetSide() == SideBottom));
    });
    return surface;
}

// The symbol must not be null, while a null gate stands for gate 0 and leaves the pads numbered by
// their terminals. The position, rotation and mirror already set in the placement are kept as the
// target; only the origin comes from the symbol.
void CSymbolInstance::Build(CSymbol* symbol, const CGate* gate, bool schematic) {
    WillChange();
    m_pSymbol = symbol;
    m_GateIndex = gate ? gate->GetIndex() : 0;
    m_Placement.origin = symbol->GetOrigin();
    m_Pads.Reserve(static_cast<std::size_t>(symbol->CountPads()));
    m_Texts.Reserve(static_cast<std::size_t>(symbol->CountText()));
    m_Copper.Reserve(static_cast<std::size_t>(symbol->CountCopper()));
    POSITION pos;
    for (CFreePad* source = symbol->FirstPad(pos); source; source = symbol->NextPad(pos)) {
        auto pad = std::make_unique<CPadInstance>();
        pad->m_pSourcePad = source;
        pad->m_TerminalNumber = source->GetNumber();
        // Stays -1 until the gate yields a pin. If terminal 3 is listed second in a PCB gate, pin
        // becomes 1. If it is not listed, or in a schematic, the third pin is taken, index 2,
        // provided the gate has that many.
        int pin = -1;
        if (gate) {
            // PCB pin tables list terminal numbers; schematic ones go by pin position.
            if (!schematic) pin = gate->FindPinNumber(std::to_string(source->GetNumber()).c_str());
            if (pin < 0 && source->GetNumber() >= 1 && source->GetNumber() <= gate->GetPinCount())
                pin = source->GetNumber() - 1;
        }
        if (pin >= 0) {
            pad->m_Pin.Set(gate->GetPinNum(pin).view(), gate->GetPinName(pin).view());
        } else {
            // No gate pin matches, so the terminal number serves as pin number and the name stays
            // empty.
            pad->m_Pin.Set(std::to_string(source->GetNumber()), {});
        }
        POSITION vpos;
        for (const CValuePosition* v = source->FirstValuePosition(vpos); v; v = source->NextValuePosition(vpos))
            *pad->FindValuePosition(v->GetKind(), true) = *v;
        m_Pads.Add(std::move(pad));
    }
    // The copies must keep the symbol's order, because Replace pairs them with their sources by
    // position in the list.
    for (CFreeText* text = symbol->FirstText(pos); text; text = symbol->NextText(pos))
        m_Texts.Add(host::CopyItem(*text));
    for (CFreeCopper* copper = symbol->FirstCopper(pos); copper; copper = symbol->NextCopper(pos))
        m_Copper.Add(host::CopyItem(*copper));
    for (const CValuePosition* v = symbol->FirstValuePosition(pos); v; v = symbol->NextValuePosition(pos))
        *FindValuePosition(v->GetKind(), true) = *v;
    // Owned from the start, as before the tree joins the design.
    m_Pads.SetOwner(*this);
    m_Texts.SetOwner(*this);
    m_Copper.SetOwner(*this);
    // Everything was copied in symbol coordinates: place it at the origin placement.
    host::Placement symbolSpace;
    // With origin and position equal, this placement leaves symbol points where they are, which is
    // true of the fresh copies. It has to be the current placement when Replace starts, since
    // Replace reads it as the old one. With origin (10, 10) and target position (100, 0), unturned
    // and unmirrored, symbol point (15, 10) lands on (105, 0).
    symbolSpace.origin = symbolSpace.position = m_Placement.origin;
    host::Placement target = m_Placement;
    m_Placement = symbolSpace;
    Replace(target);
}

// Placing from the symbol's own coordinates keeps rounding from adding up over many turns. Only
// moved pads, value positions and copper terminals are converted from the old placement, which is
// why it is saved before being overwritten.
void CSymbolInstance::Replace(const host::Placement& placement) {
    WillChange();
    const host::Placement from = m_Placement;
    m_Placement = placement;
    const bool flip = from.mirror != placement.mirror;
    POSITION pos;
    POSITION vpos;
    for (CPadInstance* pad = m_Pads.First(pos); pad; pad = m_Pads.Next(pos)) {
        CFreePad* source = pad->m_pSourcePad;
        if (source && !pad->m_bMoved) {
            // The base class method is named outright because the override would mark the pad as
            // moved, and it would then stop following the symbol.
            pad->CPadItem::SetPosition(placement.Apply(source->GetPosition()));
            pad->SetRotation(placement.ApplyPadAngle(source->GetRotation()));
        } else {
            // The leading colons pick the point function above instead of this method. A pad moved
            // by hand keeps its offset within the symbol this way.
            pad->CPadItem::SetPosition(::Replace(pad->GetPosition(), from, placement));
        }
        // For a pad with a source, the layer is worked out from the symbol's pad each time.
        // Starting from the pad's present layer would swap sides again at every move of a mirrored
        // instance.
        CLayer* layer = source ? source->GetLayer() : pad->GetLayer();
        pad->SetLayer(placement.mirror ? FacingLayer(layer) : layer);
        for (CValuePosition* v = pad->FirstValuePosition(vpos); v; v = pad->NextValuePosition(vpos))
            v->SetPosition(::Replace(v->GetPosition(), from, placement));
    }
    // Texts and copper were copied from the symbol in order; re-place each.
    CFreeText* text = m_Texts.First(pos);
    POSITION spos;
    // Ends with the shorter of the two lists, and does nothing without a symbol.
    for (CFreeText* source = m_pSymbol ? m_pSymbol->FirstText(spos) : nullptr; source && text;
         source = m_pSymbol->NextText(spos), text = m_Texts.Next(pos)) {
        text->SetPosition(placement.Apply(source->GetPosition()));
        text->SetRotation(placement.ApplyTextAngle(source->GetRotation()));
        // A text is mirrored when just one of the two is: a mirrored source in a mirrored
        // placement reads normally again.
        text->SetMirror(source->GetMirror() != placement.mirror);
        text->SetLayer(placement.mirror ? FacingLayer(source->GetLayer()) : source->GetLayer());
    }
    CFreeCopper* copper = m_Copper.First(pos);
    // The source outline is read through as_const because the other GetShape reports a change, and
    // placing an instance does not change the symbol.
    for (CFreeCopper* source = m_pSymbol ? m_pSymbol->FirstCopper(spos) : nullptr; source && copper;
         source = m_pSymbol->NextCopper(spos), copper = m_Copper.Next(pos)) {
        // Mapped into the copper's own outline: a copy of the source's has
        // room for every segment already.
        placement.ApplyInto(copper->GetShape(), std::as_const(*source).GetShape());
        copper->SetLayer(placement.mirror ? FacingLayer(source->GetLayer()) : source->GetLayer());
        POSITION tpos;
        // Terminals are not paired with those of the source copper; they are carried over from
        // their present positions.
        for (CCopperTerminal* t = copper->FirstTerminal(tpos); t; t = copper->NextTerminal(tpos))
            t->SetPosition(::Replace(t->GetPosition(), from, placement));
    }
    for (CValuePosition* v = FirstValuePosition(vpos); v; v = NextValuePosition(vpos)) {
        // The angle within the symbol has to be recovered with the old placement before the new
        // one is applied, otherwise the old rotation would be counted twice.
        CAngle local = UnplaceTextAngle(v->GetRotation(), from);
        v->SetPosition(::Replace(v->GetPosition(), from, placement));
        v->SetRotation(placement.ApplyTextAngle(local));
        // Mirror state and layer are toggled from their present values here, so this may happen
        // only when the placement changes sides. A plain shift must leave them alone.
        if (flip) {
            v->SetMirror(!v->GetMirror());
            v->SetLayer(FacingLayer(v->GetLayer()));
        }
    }
}

void CSymbolInstance::Shift(const CPoint& by) {
    WillChange();
    host::Placement p = m_Placement;
    p.position += by;
    Replace(p);
}

// Turns the target into a distance: from (10, 0) to (25, 0) it shifts by (15, 0).
void CSymbolInstance::MoveTo(const CPoint& position) { Shift(position - m_Placement.position); }

void CSymbolInstance::Rotate(CAngle angle) { RotateBy(angle, host::kUnsetPoint); }

void CSymbolInstance::RotateBy(CAngle angle, const CPoint& centre) {
    WillChange();
    host::Placement p = m_Placement;
    p.rotation = CAngle(CAngle::AngleNormalize((p.rotation + angle).ThouDegrees()));
    // Turning (10, 0) by 180 degrees about (0, 0) moves the position to (-10, 0). With the unset
    // point only the angle changes and the position stays.
    if (centre != host::kUnsetPoint) p.position = host::RotatePoint(p.position, angle, centre);
    Replace(p);
}

// Passes on the difference: going from 90 to 30 degrees turns by -60.
void CSymbolInstance::SetRotation(CAngle angle) { RotateBy(angle - m_Placement.rotation, host::kUnsetPoint); }

void CSymbolInstance::Mirror(bool mirrored, const CPoint& centre) {
    WillChange();
    // Setting the state it already has must not negate the rotation or move the position.
    if (mirrored == m_Placement.mirror) return;
    host::Placement p = m_Placement;
    p.mirror = mirrored;
    // Mirroring about the vertical line through the position turns the
    // rotation the other way.
    p.rotation = CAngle(CAngle::AngleNormalize(-p.rotation.ThouDegrees()));
    // Only the x of the centre counts: a position at x 10 mirrored about 25 goes to 40.
    if (centre != host::kUnsetPoint) p.position = host::MirrorPoint(p.position, centre.x);
    Replace(p);
}

// Returns the first match in the symbol's pad order, or null.
CPadInstance* CSymbolInstance::FindPad(int terminal) const {
    POSITION pos;
    for (CPadInstance* pad = FirstPad(pos); pad; pad = NextPad(pos))
        if (pad->GetTerminalNumber() == terminal) return pad;
    return nullptr;
}

CPadInstance* CSymbolInstance::FindPinNum(const char* pinNumber) const {
    POSITION pos;
    // The whole text must match, so a number that joins several pins is not found by one of them.
    for (CPadInstance* pad = FirstPad(pos); pad; pad = NextPad(pos))
        if (pad->GetPinNum() == pinNumber) return pad;
    return nullptr;
}

CPadInstance* CSymbolInstance::FindPin(const char* pinName) const {
    POSITION pos;
    for (CPadInstance* pad = FirstPad(pos); pad; pad = NextPad(pos))
        if (pad->GetPinName() == pinName) return pad;
    return nullptr;
}

void CSymbolInstance::SetPinValuesDisplayed(int kind, bool displayed) {
    WillChange();
    m_Pads.ForEach([&](CPadInstance& pad) { pad.SetValueDisplayed(kind, displayed); });
}

CBox CSymbolInstance::GetExtents() const {
    CBox box;
    m_Pads.ForEach([&](const CPadInstance& pad) { box.Include(pad.GetExtents()); });
    m_Texts.ForEach([&](const CFreeText& text) { box.Include(text.GetExtents()); });
    m_Copper.ForEach([&](const CFreeCopper& copper) { box.Include(copper.GetExtents()); });
    // An instance with nothing to measure still reports the point where it stands.
    if (box.IsEmpty()) box.Include(m_Placement.position);
    return box;
}

void CSymbolInstance::RemapReferences(const host::CloneMap& map) {
    CDesignItem::RemapReferences(map);
    // Only the symbol is fixed here; each pad fixes its source pad in its own method.
    map.Fix(m_pSymbol);
}

// The owned items are passed on in a fixed order: pads, copper, texts.
void CSymbolInstance::ForEachChild(const std::function<void(CDesignItem&)>& fn) {
    m_Pads.ForEach([&](CPadInstance& pad) { fn(pad); });
    m_Copper.ForEach([&](CFreeCopper& copper) { fn(copper); });
    m_Texts.ForEach([&](CFreeText& text) { fn(text); });
}

// --- CComponentInstance -----------------------------------------------------

CComponentInstance::CComponentInstance(const CComponentInstance& other)
    : CDesignItem(other),
      m_Name(other.m_Name),
      m_pComponent(other.m_pComponent),
      m_Package(other.m_Package),
      m_Value(other.m_Value),
      m_SymbolInstances(other.m_SymbolInstances) {
    std::copy(std::begin(other.m_NameDisplayed), std::end(other.m_NameDisplayed), m_NameDisplayed);
    // Without this the copied symbol instances would not find this part, and with it their name
    // and gate letter.
    m_SymbolInstances.SetOwner(*this);
}

void CComponentInstance::SetName(const char* name) {
    WillChange();
    m_Name = name;
    // The design is told after the change, so it sees the new name. A part outside a design has
    // nobody to tell.
    if (GetDesign()) GetDesign()->OnItemChanged(this);
}

void CComponentInstance::GetNameDisplayed(bool& first, bool& second, bool& third, bool& fourth) const {
    first = m_NameDisplayed[0];
    second = m_NameDisplayed[1];
    third = m_NameDisplayed[2];
    fourth = m_NameDisplayed[3];
}

void CComponentInstance::SetNameDisplayed(bool first, bool second, bool third, bool fourth) {
    WillChange();
    m_NameDisplayed[0] = first;
    m_NameDisplayed[1] = second;
    m_NameDisplayed[2] = third;
    m_NameDisplayed[3] = fourth;
}

void CComponentInstance::SetPlaced(bool placed) {
    WillChange();
    m_SymbolInstances.ForEach([&](CSymbolInstance& s) { s.SetPlaced(placed); });
}

bool CComponentInstance::IsPlaced() const {
    // Starting from false for an empty list means that a part without symbol instances does not
    // count as placed.
    bool placed = !m_SymbolInstances.IsEmpty();
    m_SymbolInstances.ForEach([&](const CSymbolInstance& s) { placed = placed && s.IsPlaced(); });
    return placed;
}

CSymbolInstance* CComponentInstance::FirstUnplacedSymbolInstance() const {
    POSITION pos;
    // Goes in gate order, so the lowest gate still unplaced is returned first.
    for (CSymbolInstance* s = FirstSymbolInstance(pos); s; s = NextSymbolInstance(pos))
        if (!s->IsPlaced()) return s;
    return nullptr;
}

CBox CComponentInstance::GetExtents() const {
    CBox box;
    m_SymbolInstances.ForEach([&](const CSymbolInstance& s) { box.Include(s.GetExtents()); });
    return box;
}

void CComponentInstance::RemapReferences(const host::CloneMap& map) {
    CDesignItem::RemapReferences(map);
    map.Fix(m_pComponent);
}

void CComponentInstance::ForEachChild(const std::function<void(CDesignItem&)>& fn) {
    // Hands over the symbol instances only; their pads, copper and texts are reached through each
    // instance's own ForEachChild.
    m_SymbolInstances.ForEach([&](CSymbolInstance& s) { fn(s); });
}
