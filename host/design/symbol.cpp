/*
 * Edits and measures a library symbol made of pads, texts and copper. The methods that change it
 * call WillChange() first, then alter the lists or move their contents. New items go through Keep,
 * which stores them in the symbol's list and, when the symbol is in a design, has that design
 * adopt them.
 */
#include "design/symbol.h"

#include "design/design.h"
#include "design/transform.h"

IMPLEMENT_DESIGN_ITEM(CSymbol, CDesignItem)

namespace {

template <class T>
T* Keep(CSymbol* symbol, host::ItemList<T>& list, std::unique_ptr<T> item) {
    // The list takes ownership, so from here on the item is reached only through the stored
    // pointer.
    T* stored = list.Add(std::move(item));
    if (symbol->GetDesign()) symbol->GetDesign()->Adopt(*stored, symbol);
    return stored;
}

}  // namespace

void CSymbol::SetName(const char* name) {
    WillChange();
    m_Name = name;
    // Told after the name is stored, so that GetName() already gives the new one.
    if (GetDesign()) GetDesign()->OnItemChanged(this);
}

CFreePad* CSymbol::AddPad(CPadStyle* style, const CPoint& position, CLayer* layer) {
    WillChange();
    return AddPad(CFreePad(style, position, layer));
}

// Stores a copy; the caller keeps its own pad and must use the returned pointer to change the
// stored one.
CFreePad* CSymbol::AddPad(const CFreePad& localPad) {
    WillChange();
    std::unique_ptr<CFreePad> pad = host::CopyItem(localPad);
    // Number 0 means none was given. The count is taken before the pad joins the list, so the
    // first pad gets 1 and one added to three gets 4.
    if (pad->GetNumber() == 0) pad->SetNumber(CountPads() + 1);
    return Keep(this, m_Pads, std::move(pad));
}

// Searches in list order and returns the first match, or null when no pad has the number.
CFreePad* CSymbol::FindPad(int terminal) const {
    POSITION pos;
    for (CFreePad* pad = FirstPad(pos); pad; pad = NextPad(pos))
        if (pad->GetNumber() == terminal) return pad;
    return nullptr;
}

void CSymbol::DeletePad(CFreePad* pad) {
    WillChange();
    m_Pads.Delete(pad);
}

CFreeText* CSymbol::AddText(const CFreeText& localText) {
    WillChange();
    return Keep(this, m_Texts, host::CopyItem(localText));
}

void CSymbol::DeleteText(CFreeText* text) {
    WillChange();
    m_Texts.Delete(text);
}

// The new item is blank; the caller fills it in through the returned pointer.
CFreeCopper* CSymbol::AddCopper() {
    WillChange();
    return Keep(this, m_Copper, std::make_unique<CFreeCopper>());
}

CFreeCopper* CSymbol::AddCopper(const CFreeCopper& localCopper) {
    WillChange();
    return Keep(this, m_Copper, host::CopyItem(localCopper));
}

void CSymbol::DeleteCopper(CFreeCopper* copper) {
    WillChange();
    m_Copper.Delete(copper);
}

void CSymbol::RotateBy(CAngle angle, const CPoint& centre) {
    WillChange();
    auto turn = [&](const CPoint& p) { return host::RotatePoint(p, angle, centre); };
    m_Pads.ForEach([&](CFreePad& pad) {
        pad.SetPosition(turn(pad.GetPosition()));
        // Moving the position alone would leave the pad facing its old way, so its own rotation
        // takes the same angle.
        pad.Rotate(angle);
    });
    m_Texts.ForEach([&](CFreeText& text) {
        text.SetPosition(turn(text.GetPosition()));
        text.Rotate(angle);
    });
    m_Copper.ForEach([&](CFreeCopper& copper) {
        host::MapShape(copper.GetShape(), turn, false);
        POSITION pos;
        for (CCopperTerminal* t = copper.FirstTerminal(pos); t; t = copper.NextTerminal(pos))
            t->SetPosition(turn(t->GetPosition()));
    });
    TransformValuePositions([&](CValuePosition& v) {
        v.SetPosition(turn(v.GetPosition()));
        // The sum can pass a full turn, as 270 + 180 = 450 degrees does, so it is normalised
        // before it is stored.
        v.SetRotation(CAngle::AngleNormalize((v.GetRotation() + angle).ThouDegrees()));
    });
    // The origin turns too and so keeps its place among the items.
    m_Origin = turn(m_Origin);
}

void CSymbol::MirrorAbout(std::int32_t x) {
    WillChange();
    auto flip = [x](const CPoint& p) { return host::MirrorPoint(p, x); };
    m_Pads.ForEach([&](CFreePad& pad) {
        pad.SetPosition(flip(pad.GetPosition()));
        // Reflection in a vertical line takes a direction r to 180 - r degrees, so 30 becomes 150.
        pad.SetRotation(CAngle(180000) - pad.GetRotation());
    });
    m_Copper.ForEach([&](CFreeCopper& copper) {
        // Unlike a turn, a reflection reverses the way an arc runs; the last argument is true here
        // and false in RotateBy.
        host::MapShape(copper.GetShape(), flip, true);
        POSITION pos;
        for (CCopperTerminal* t = copper.FirstTerminal(pos); t; t = copper.NextTerminal(pos))
            t->SetPosition(flip(t->GetPosition()));
    });
    m_Texts.ForEach([&](CFreeText& text) { text.SetPosition(flip(text.GetPosition())); });
    TransformValuePositions([&](CValuePosition& v) { v.SetPosition(flip(v.GetPosition())); });
}

// Neither the origin nor the value positions count towards the box.
CBox CSymbol::GetBox() const {
    CBox box;
    m_Pads.ForEach([&](const CFreePad& pad) { box.Include(pad.GetExtents()); });
    m_Texts.ForEach([&](const CFreeText& text) { box.Include(text.GetExtents()); });
    m_Copper.ForEach([&](const CFreeCopper& copper) { box.Include(copper.GetExtents()); });
    return box;
}

void CSymbol::ForEachChild(const std::function<void(CDesignItem&)>& fn) {
    m_Pads.ForEach([&](CFreePad& pad) { fn(pad); });
    m_Texts.ForEach([&](CFreeText& text) { fn(text); });
    m_Copper.ForEach([&](CFreeCopper& copper) { fn(copper); });
}
