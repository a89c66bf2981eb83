// Padstack collection: one padstack per (pad style, layer, drill) met on
// pads, free pads and vias, with an element for each layer the pad reaches
// (its exception or its shape, grown by the layer type's expansion).
#include <cstdint>
#include <functional>

#include "export_gencad.h"
#include "gencad_names.h"

namespace sarnex {

namespace {

// The style's own shape values, as a pad shape keeps them.
CPadStyleValues StyleShape(const CPadStyle& style) {
    const int shape = style.GetShape();
    CPadStyleValues values;
    values.shape = shape;
    // Measures the shape does not use are zeroed, so leftover values in a style cannot make two
    // equal shapes count as different in m_PadShapeIndex.
    values.third = CPadStyle::HasThirdDimension(shape) ? style.GetThird() : 0;
    values.length = CPadStyle::HasSecondDimension(shape) ? style.GetLength() : 0;
    values.size = style.GetSize();
    values.plated = style.GetPlated();
    values.drill = style.GetDrill();
    return values;
}

}  // namespace

void CExportGencad::ForEachInstancePad(const std::function<void(CPadInstance*)>& visit) const {
    POSITION pos = nullptr;
    for (CComponentInstance* instance = m_pDesign->FirstComponentInstance(pos); instance;
         instance = m_pDesign->NextComponentInstance(pos)) {
        POSITION symbolPos = nullptr;
        CSymbolInstance* symbolInstance = instance->FirstSymbolInstance(symbolPos);
        // An instance without symbol instances has no pads to visit.
        if (!symbolInstance) continue;
        POSITION padPos = nullptr;
        for (CPadInstance* pad = symbolInstance->FirstPad(padPos); pad; pad = symbolInstance->NextPad(padPos))
            visit(pad);
    }
}

// Needs the layer table, the top layer and the settled names. The order counts: it numbers the
// padstacks, and as the key holds no item kind, the first kind to meet a style and layer decides
// which layers the shared padstack gets.
void CExportGencad::CollectPadStacks() {
    ForEachInstancePad([this](CPadInstance* pad) {
        CLayer* layer = PadLayer(pad);
        CPadStyle* style = pad->GetStyle();
        CollectPadStack(ItemKind::PadInstance, style, layer);
        // For an unnamed style the source pad's style is collected too, on the same layer, so that
        // FindPadStack can answer for either.
        if (style && style->GetName().IsEmpty() && pad->GetSourcePad())
            CollectPadStack(ItemKind::PadInstance, pad->GetSourcePad()->GetStyle(), layer);
    });
    POSITION pos = nullptr;
    for (CFreePad* pad = m_pDesign->FirstPad(pos); pad; pad = m_pDesign->NextPad(pos))
        CollectPadStack(ItemKind::FreePad, pad->GetStyle(), pad->GetLayer());
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) {
        POSITION nodePos = nullptr;
        // Vias are reached through the nodes of nets; the cast gives null for other items.
        for (CNode* node = net->FirstNode(nodePos); node; node = net->NextNode(nodePos))
            if (auto* via = dynamic_cast<CVia*>(node->GetItem()))
                CollectPadStack(ItemKind::Via, via->GetStyle(), via->GetLayer());
    }
}

bool CExportGencad::LayerTakesItem(const CLayer* single, ItemKind kind, const CLayer* itemLayer) const {
    const CLayerType* type = single->GetType();
    if (!type) return true;
    // An item without a layer counts as one on all layers.
    const bool surface = itemLayer && itemLayer->GetSide() != SideAll;
    switch (kind) {
        case ItemKind::Via: return type->GetViasEnabled();
        case ItemKind::PadInstance:
            return surface ? type->GetSurfacePadInstancesEnabled() : type->GetAllLayerPadInstancesEnabled();
        case ItemKind::FreePad: return surface ? type->GetSurfacePadsEnabled() : type->GetAllLayerPadsEnabled();
    }
    return true;
}

int CExportGencad::AddPadShape(const CPadStyleValues& values) {
    // Positions are 1-based: with three shapes held, a new one gets 4 and sits at index 3, and
    // equal values later return 4 again. The map and the list must grow together.
    auto [found, added] = m_PadShapeIndex.emplace(values, static_cast<int>(m_PadShapes.size()) + 1);
    if (added) m_PadShapes.push_back(std::make_unique<CPadShape>(values));
    return found->second;
}

// Builds the padstack for one key unless it exists. The number in its name is hexadecimal, so the
// tenth reads A.
void CExportGencad::CollectPadStack(ItemKind kind, CPadStyle* style, CLayer* layer) {
    if (!style) return;
    const PadStackKey key{style, layer, style->GetDrill()};
    if (m_PadStackIndex.count(key)) return;

    auto stack = std::make_unique<CPadStack>();
    stack->drill = style->GetDrill();
    stack->layer = layer;
    stack->style = style;
    // Numbered by the padstack's own place, so that one style met on two
    // spans (both "ALL") still gives two names.
    stack->name = CString(m_Names.Fresh(FormatString("PS_%s_%X_%s", LettersDigitsUnderscores(style->GetName()).GetString(),
                                                     static_cast<unsigned>(m_PadStacks.size() + 1),
                                                     SideName(layer).GetString())
                                            .GetString()));

    bool electrical = false;
    POSITION pos = nullptr;
    for (CLayer* single = m_pDesign->FirstLayer(pos); single; single = m_pDesign->NextLayer(pos)) {
        if (!single->IsSingleLayer() || !m_LayerPosition.count(single)) continue;
        // A null layer skips every layer here and leaves the padstack to the fallback below.
        if (!layer || !single->GetCommonLayer(layer)) continue;
        if (!LayerTakesItem(single, kind, layer)) continue;

        CPadStyleValues values;
        // An exception is taken as it stands, without the layer type's expansion. Plated and drill
        // keep their initial values.
        if (const CPadException* exception = style->GetException(single, false)) {
            values.third = exception->third;
            values.shape = exception->shape;
            values.length = exception->second;
            values.size = exception->size;
        } else {
            values = StyleShape(*style);
            const CLayerType* type = single->GetType();
            if (type && type->GetExpansion() != 0) {
                // Half the size, rounded up: 101 gives 51. The 64-bit type keeps the percentage
                // product from overflowing.
                const std::int64_t half = (static_cast<std::int64_t>(values.size) + 1) / 2;
                std::int64_t grow = type->GetExpansion();
                if (type->GetExpansionMode() == 2) grow = grow * half / 100;
                // No element for this layer; if that happens on all electrical layers, the
                // fallback applies.
                if (half + grow < 1) continue;
                values.size = static_cast<int>(values.size + grow);
                if (CPadStyle::HasSecondDimension(values.shape)) values.length = static_cast<int>(values.length + grow);
            }
        }
        stack->elements.push_back(CPadStackElement{single, AddPadShape(values)});
        // Set only after an element was added, so skipped layers do not count.
        if (single->GetUsage() == UsageElectrical) electrical = true;
    }
    // Guarantees that no padstack is left without elements.
    if (!electrical) {
        // The style's own shape on the top layer; it joins the pad-shape
        // list so that $PADS defines the name the element refers to.
        stack->elements.push_back(CPadStackElement{m_pTopLayer, AddPadShape(StyleShape(*style))});
    }
    // The index borrows the pointer and m_PadStacks owns the object. The address stays valid when
    // the list grows, but it must be taken before the move.
    m_PadStackIndex.emplace(key, stack.get());
    m_PadStacks.push_back(std::move(stack));
}

CPadStack* CExportGencad::FindPadStack(const CPadStyle* style, const CLayer* layer) const {
    if (!style) return nullptr;
    // The key must be built as in CollectPadStack. The drill is read afresh, so a style whose
    // drill changed since collection is not found.
    auto found = m_PadStackIndex.find(PadStackKey{style, layer, style->GetDrill()});
    return found == m_PadStackIndex.end() ? nullptr : found->second;
}

}  // namespace sarnex
