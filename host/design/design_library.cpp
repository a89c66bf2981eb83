// CDesign: layers, layer types, spans, styles and net classes.
#include "design/content.h"
#include "design/design.h"
#include "design/design_index.h"

// --- layers -----------------------------------------------------------------

CLayer* CDesign::FindLayer(int mode, int side, int usage, const CLayerType* type) const {
    // The mode is a set of bits: 1 tests the side, 2 the usage, 4 the type, and each set bit must
    // match. Mode 3 tests side and usage and ignores the type argument; mode 0 gives the first
    // layer. Among several matches the first in layer order wins.
    POSITION pos;
    for (CLayer* layer = FirstLayer(pos); layer; layer = NextLayer(pos)) {
        if ((mode & 1) && layer->GetSide() != side) continue;
        if ((mode & 2) && layer->GetUsage() != usage) continue;
        // A null type asks for a layer that has no type and whose own usage matches. With a type
        // given, the usage counts only if bit 2 is set as well.
        if (mode & 4) {
            if (layer->GetType() != type) continue;
            if (!type && layer->GetOwnUsage() != usage) continue;
        }
        return layer;
    }
    return nullptr;
}

CLayer* CDesign::FindLayer(const char* name) const {
    // Layers have no lookup index, so this walks the list and gives the first of that name in
    // layer order.
    POSITION pos;
    for (CLayer* layer = FirstLayer(pos); layer; layer = NextLayer(pos))
        if (layer->GetName() == name) return layer;
    return nullptr;
}

CLayer* CDesign::AddLayer(const char* name, CLayerType* type, int usage, int side, CNet* net) {
    // Neither the name nor the combination of side and usage is checked against the layers already
    // there.
    CLayer* layer = Content().layers.Add(std::make_unique<CLayer>(name, type, usage, side, net));
    Adopt(*layer);
    return layer;
}

void CDesign::DeleteLayer(CLayer* layer) {
    host::DesignContent& c = Content();
    if (!c.layers.Contains(layer)) return;
    // Nothing may keep pointing at the layer once it is gone.
    ForEachItem([layer](CDesignItem& item) {
        // Items on the layer are not deleted with it; they stay in the design without a layer.
        if (item.GetLayer() == layer) item.SetLayer(nullptr);
        item.TransformValuePositions([layer](CValuePosition& v) {
            if (v.GetLayer() == layer) v.SetLayer(nullptr);
        });
        if (auto* span = dynamic_cast<CLayerSpan*>(&item)) {
            // SetLayers takes both ends at once, so the end that stays is read and passed back. A
            // span from top to bottom becomes top and null when the bottom layer goes.
            CLayer* first = span->GetFirstLayer() == layer ? nullptr : span->GetFirstLayer();
            CLayer* last = span->GetLastLayer() == layer ? nullptr : span->GetLastLayer();
            span->SetLayers(first, last);
        }
        // Pad styles can hold exceptions for single layers, and the one for this layer would
        // otherwise outlive it.
        if (auto* style = dynamic_cast<CPadStyle*>(&item)) style->DeleteException(layer);
    });
    // The defaults name layers through three pointers of their own, which the tests above do not
    // look at. With the pad layer cleared, AddPad falls back to searching for a copper layer.
    CDefaults* d = GetDefaults();
    if (d->GetPadLayer() == layer) d->SetPadLayer(nullptr);
    if (d->GetTrackLayer() == layer) d->SetTrackLayer(nullptr);
    if (d->GetNameLayer() == layer) d->SetNameLayer(nullptr);
    host::DropItem(Content().layers, layer);
}

CLayer* CDesign::FirstLayer(POSITION& pos) const { return Content().layers.First(pos); }
CLayer* CDesign::NextLayer(POSITION& pos) const { return Content().layers.Next(pos); }
int CDesign::CountLayers() const { return Content().layers.Count(); }

bool CDesign::IsLayerUsed(const CLayer* layer) const {
    bool used = false;
    ForEachItem([&](CDesignItem& item) {
        // Layers themselves do not count as users of a layer. ForEachItem has no early exit here,
        // so once a use is found the remaining items are passed over quickly.
        if (used || dynamic_cast<CLayer*>(&item)) return;
        if (item.GetLayer() == layer) used = true;
        item.TransformValuePositions([&](CValuePosition& v) { used = used || v.GetLayer() == layer; });
    });
    return used;
}

void CDesign::SetDefaultLayerOrder() {
    // Electrical layers rank 0 for top, 1 for inner and 2 for bottom. Layers of other usages and
    // electrical ones on other sides share rank 3 and go last.
    auto rank = [](const CLayer& layer) {
        if (layer.GetUsage() != UsageElectrical) return 3;
        switch (layer.GetSide()) {
            case SideTop: return 0;
            case SideInner: return 1;
            case SideBottom: return 2;
            default: return 3;
        }
    };
    // The order is noted before the sort, while the old order can still be read for undo.
    host::UndoLevel::NoteOrder(*this, &Content().layers);
    // The sort is stable, so layers of equal rank keep their relative order. Text, inner B,
    // bottom, top, inner A becomes top, inner B, inner A, bottom, text.
    Content().layers.StableSort([&](const CLayer& a, const CLayer& b) { return rank(a) < rank(b); });
}

void CDesign::SetLayerInOrder(CLayer* layer, int position) {
    // As with the sort, the old order has to be noted before the layer moves.
    host::UndoLevel::NoteOrder(*this, &Content().layers);
    Content().layers.Move(layer, position);
}

int CDesign::GetLayerOrder(const CLayer* layer) const { return Content().layers.OrderOf(layer); }

CLayerType* CDesign::FindLayerType(const char* name) const {
    POSITION pos;
    for (CLayerType* type = FirstLayerType(pos); type; type = NextLayerType(pos))
        if (type->GetName() == name) return type;
    return nullptr;
}

CLayerType* CDesign::AddLayerType(const char* name, int usage) {
    CLayerType* type = Content().layerTypes.Add(std::make_unique<CLayerType>(name, usage));
    Adopt(*type);
    return type;
}

CLayerType* CDesign::FirstLayerType(POSITION& pos) const { return Content().layerTypes.First(pos); }
CLayerType* CDesign::NextLayerType(POSITION& pos) const { return Content().layerTypes.Next(pos); }
int CDesign::CountLayerTypes() const { return Content().layerTypes.Count(); }

CLayerSpan* CDesign::FindLayerSpan(const CLayer* first, const CLayer* last) const {
    POSITION pos;
    for (CLayerSpan* span = FirstLayerSpan(pos); span; span = NextLayerSpan(pos)) {
        // The two ends match in either order, so asking for bottom to top also finds a span stored
        // as top to bottom.
        if ((span->GetFirstLayer() == first && span->GetLastLayer() == last) ||
            (span->GetFirstLayer() == last && span->GetLastLayer() == first))
            return span;
    }
    return nullptr;
}

CLayerSpan* CDesign::AddLayerSpan(const char* name, CLayer* first, CLayer* last) {
    CLayerSpan* span = Content().spans.Add(std::make_unique<CLayerSpan>(name, first, last));
    Adopt(*span);
    return span;
}

CLayerSpan* CDesign::AddThroughHoleSpan() {
    // Calling this again is harmless to the list: a span already marked as the through-hole one is
    // returned and no second is added.
    if (CLayerSpan* span = GetThroughHoleSpan()) return span;
    // Mode 3 picks the first electrical layer on each outer side. The layers should be there
    // beforehand, since a side without one gives the new span a null end.
    CLayerSpan* span = AddLayerSpan("Through Hole", FindLayer(3, SideTop, UsageElectrical, nullptr),
                                    FindLayer(3, SideBottom, UsageElectrical, nullptr));
    // GetThroughHoleSpan goes by this flag and not by the name, so the span is still found after a
    // rename.
    span->SetThroughHoleSpan(true);
    return span;
}

CLayerSpan* CDesign::GetThroughHoleSpan() const {
    POSITION pos;
    for (CLayerSpan* span = FirstLayerSpan(pos); span; span = NextLayerSpan(pos))
        if (span->IsThroughHoleSpan()) return span;
    return nullptr;
}

CLayerSpan* CDesign::FirstLayerSpan(POSITION& pos) const { return Content().spans.First(pos); }
CLayerSpan* CDesign::NextLayerSpan(POSITION& pos) const { return Content().spans.Next(pos); }
int CDesign::CountLayerSpans() const { return Content().spans.Count(); }

// --- pad styles -------------------------------------------------------------

CPadStyle* CDesign::AddPadStyle(const char* name, int shape, int size, int length, int third, int fourth, int drill,
                                int further, bool plated, int holeSecond, int holeThird, int spare, bool holeFlag) {
    // The arguments fill the struct by position, so their order must stay that of its fields. The
    // three overloads run into one another, and the one that takes a CPadStyle does the storing.
    return AddPadStyle(name, CPadStyleValues{shape, size, length, third, fourth, drill, further, plated, holeSecond,
                                             holeThird, spare, holeFlag});
}

CPadStyle* CDesign::AddPadStyle(const char* name, const CPadStyleValues& values) {
    return AddPadStyle(CPadStyle(name, values));
}

CPadStyle* CDesign::AddPadStyle(const CPadStyle& localStyle) {
    // The design stores a copy, so the caller keeps its own style and may let it go afterwards.
    CPadStyle* style = Content().padStyles.Add(host::CopyItem(localStyle));
    Adopt(*style);
    OnItemChanged(style);
    return style;
}

CPadStyle* CDesign::FindPadStyle(int shape, int size, int length, int third, int fourth, int drill, int further,
                                 bool plated, int holeSecond, int holeThird, int spare, bool holeFlag) const {
    return FindPadStyle(
        CPadStyleValues{shape, size, length, third, fourth, drill, further, plated, holeSecond, holeThird, spare, holeFlag});
}

CPadStyle* CDesign::FindPadStyle(const CPadStyleValues& values) const {
    // All twelve values must be equal, and the style's name plays no part. Among equal styles the
    // first in design order is returned.
    return static_cast<CPadStyle*>(m_pIndex->padStyleValues.First(values));
}

CPadStyle* CDesign::FindPadStyle(const char* name) const {
    return static_cast<CPadStyle*>(m_pIndex->padStyleNames.First(host::NameView(name)));
}

CPadStyle* CDesign::FindPadStyleMatch(const CPadStyle* style) const {
    if (!style) return nullptr;
    // The index narrows the search to styles with the same values. Equal values alone do not
    // settle it, so each candidate still has to pass the full comparison.
    for (const auto& [order, item] : m_pIndex->padStyleValues.All(style->GetValues())) {
        auto* candidate = static_cast<CPadStyle*>(item);
        // Styles without a name are passed over, even if they are equal in all else.
        if (!candidate->GetName().IsEmpty() && *candidate == *style) return candidate;
    }
    return nullptr;
}

CPadStyle* CDesign::FirstPadStyle(POSITION& pos) const { return Content().padStyles.First(pos); }
CPadStyle* CDesign::NextPadStyle(POSITION& pos) const { return Content().padStyles.Next(pos); }
int CDesign::CountPadStyles() const { return Content().padStyles.Count(); }

void CDesign::DeletePadStyle(CPadStyle* style) {
    if (!Content().padStyles.Contains(style)) return;
    // The style is filed under its values and under its name, and both keys are read from it, so
    // both entries go before the style does.
    m_pIndex->padStyleValues.Erase(style);
    m_pIndex->padStyleNames.Erase(style);
    host::DropItem(Content().padStyles, style);
}

// --- track, line and text styles -------------------------------------------

CTrackStyle* CDesign::AddTrackStyle(const char* name, int width) {
    CTrackStyle* style = Content().trackStyles.Add(std::make_unique<CTrackStyle>(name, width));
    Adopt(*style);
    OnItemChanged(style);
    return style;
}

CTrackStyle* CDesign::FindTrackStyle(int width) const {
    return static_cast<CTrackStyle*>(m_pIndex->trackStyleWidths.First(width));
}

CTrackStyle* CDesign::FindTrackStyle(const char* name) const {
    return static_cast<CTrackStyle*>(m_pIndex->trackStyleNames.First(host::NameView(name)));
}

// Unlike the pad style match, this one adds a style when none fits, so it can change the design.
// Null comes back only for a null style.
CTrackStyle* CDesign::FindTrackStyleMatch(const CTrackStyle* style) {
    if (!style) return nullptr;
    // The width alone decides. For a style "Thin" of width 8 the design's own "Signal" of width 8
    // is returned, and no "Thin" is added.
    if (CTrackStyle* found = FindTrackStyle(style->GetWidth())) return found;
    return AddTrackStyle(style->GetName(), style->GetWidth());
}

CTrackStyle* CDesign::FirstTrackStyle(POSITION& pos) const { return Content().trackStyles.First(pos); }
CTrackStyle* CDesign::NextTrackStyle(POSITION& pos) const { return Content().trackStyles.Next(pos); }
int CDesign::CountTrackStyles() const { return Content().trackStyles.Count(); }

bool CDesign::IsTrackStyleUsed(const CTrackStyle* style) const {
    bool used = false;
    ForEachItem([&](CDesignItem& item) {
        // This early return is needed for the result, not just for speed: the branches below
        // assign to used, so a later track with another style would turn a true back to false.
        if (used) return;
        if (const auto* track = dynamic_cast<const CTrack*>(&item)) {
            used = track->GetDefaultStyle() == style;
            // A segment can have a style other than its track's default, so each one is looked at
            // too.
            for (const CTrackSegment& s : track->Segments()) used = used || s.GetStyle() == style;
        } else if (auto* netClass = dynamic_cast<CNetClass*>(&item)) {
            // A net class keeps its nominal and minimum styles in use even when no track has been
            // drawn with them.
            used = netClass->GetNominalStyle() == style || netClass->GetMinimumStyle() == style;
        }
    });
    return used;
}

CLineStyle* CDesign::AddLineStyle(const char* name, int width) {
    CLineStyle* style = Content().lineStyles.Add(std::make_unique<CLineStyle>(name, width));
    Adopt(*style);
    OnItemChanged(style);
    return style;
}

CLineStyle* CDesign::FindLineStyle(int width) const {
    return static_cast<CLineStyle*>(m_pIndex->lineStyleWidths.First(width));
}

CLineStyle* CDesign::FindLineStyle(const char* name) const {
    return static_cast<CLineStyle*>(m_pIndex->lineStyleNames.First(host::NameView(name)));
}

CLineStyle* CDesign::FirstLineStyle(POSITION& pos) const { return Content().lineStyles.First(pos); }
CLineStyle* CDesign::NextLineStyle(POSITION& pos) const { return Content().lineStyles.Next(pos); }
int CDesign::CountLineStyles() const { return Content().lineStyles.Count(); }

bool CDesign::IsLineStyleUsed(const CLineStyle* style) const {
    bool used = false;
    ForEachItem([&](CDesignItem& item) {
        // The result is or-ed in, so a use found earlier survives the items that follow and no
        // early return is needed.
        if (auto* shape = dynamic_cast<CShapeItem*>(&item)) used = used || shape->GetStyle() == style;
    });
    return used;
}

CTextStyle* CDesign::AddTextStyle(const char* name, int height, int lineWidth, bool flag, const char* font) {
    CTextStyle* style = Content().textStyles.Add(std::make_unique<CTextStyle>(name, height, lineWidth, flag, font));
    Adopt(*style);
    OnItemChanged(style);
    return style;
}

CTextStyle* CDesign::FindTextStyle(int height, int lineWidth, bool flag, const char* font, const char*) const {
    // Height, line width, flag and font must all match, and a null font is the empty font. The key
    // only views the caller's font text, which is enough because it lives no longer than this
    // call.
    return static_cast<CTextStyle*>(m_pIndex->textStyles.First(host::TextStyleKey(height, lineWidth, flag, host::NameView(font))));
}

CTextStyle* CDesign::FirstTextStyle(POSITION& pos) const { return Content().textStyles.First(pos); }
CTextStyle* CDesign::NextTextStyle(POSITION& pos) const { return Content().textStyles.Next(pos); }
int CDesign::CountTextStyles() const { return Content().textStyles.Count(); }

// --- net classes ------------------------------------------------------------

CNetClass* CDesign::AddNetClass(const char* name, int kind, CTrackStyle* nominal, CTrackStyle* minimum, CPadStyle* via) {
    // The class refers to its track and pad styles by pointer, so these should be styles held by
    // the design and not temporaries.
    CNetClass* netClass = Content().netClasses.Add(std::make_unique<CNetClass>(name, kind, nominal, minimum, via));
    Adopt(*netClass);
    OnItemChanged(netClass);
    return netClass;
}

CNetClass* CDesign::FindNetClass(const char* name) const {
    // Adding does not refuse a name already in use; the first class of that name in design order
    // is found, and a null name is looked up as the empty one.
    return static_cast<CNetClass*>(m_pIndex->netClassNames.First(host::NameView(name)));
}

CNetClass* CDesign::FirstNetClass(POSITION& pos) const { return Content().netClasses.First(pos); }
CNetClass* CDesign::NextNetClass(POSITION& pos) const { return Content().netClasses.Next(pos); }
int CDesign::CountNetClasses() const { return Content().netClasses.Count(); }
