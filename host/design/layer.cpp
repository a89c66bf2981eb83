#include "design/layer.h"

#include <utility>

#include "design/design.h"

IMPLEMENT_DESIGN_ITEM(CLayerType, CDesignItem)
IMPLEMENT_DESIGN_ITEM(CLayer, CDesignItem)
IMPLEMENT_DESIGN_ITEM(CLayerSpan, CLayer)

void CLayer::SetName(const char* name) {
    WillChange();
    m_Name = name;
}

int CLayer::GetUsage() const { return m_pType ? m_pType->GetUsage() : m_Usage; }

CLayer* CLayer::GetElectricalLayer() const {
    int usage = GetUsage();
    if (usage == UsageElectrical) return const_cast<CLayer*>(this);
    if (usage != UsageCopper || (m_Side != SideTop && m_Side != SideBottom) || !GetDesign()) return nullptr;
    return GetDesign()->FindLayer(3, m_Side, UsageElectrical, nullptr);
}

bool CLayer::ContainsLayer(const CLayer* layer) const {
    if (!layer || layer == this) return layer == this;
    // The all-layers layer holds every copper layer.
    if (GetUsage() == UsageCopper && m_Side == SideAll) {
        int usage = layer->GetUsage();
        return usage == UsageElectrical || usage == UsageCopper;
    }
    return false;
}

CLayer* CLayer::GetCommonLayer(CLayer* other) {
    if (!other) return nullptr;
    if (other == this) return this;
    // The answer is the most specific layer: a side's electrical layer
    // rather than the generic copper layer standing for it.
    auto specific = [](CLayer* layer) {
        CLayer* electrical = layer->GetElectricalLayer();
        return electrical ? electrical : layer;
    };
    if (ContainsLayer(other)) return other->IsSpan() ? this : specific(other);
    if (other->ContainsLayer(this)) return IsSpan() ? other : specific(this);
    // A side's generic copper layer and that side's electrical layer.
    CLayer* mine = GetElectricalLayer();
    CLayer* theirs = other->GetElectricalLayer();
    if (mine && mine == theirs) return mine;
    // The all-layers layer holds every layer of a span: they share the span's first one.
    for (auto [all, span] : {std::pair<CLayer*, CLayer*>(this, other), std::pair<CLayer*, CLayer*>(other, this)}) {
        if (all->GetUsage() != UsageCopper || all->GetSide() != SideAll || !span->IsSpan()) continue;
        POSITION pos;
        return static_cast<CLayerSpan*>(span)->FirstLayer(pos);
    }
    // Two spans share their first common electrical layer.
    if (IsSpan() && other->IsSpan()) {
        POSITION pos;
        for (CLayer* layer = static_cast<CLayerSpan*>(this)->FirstLayer(pos); layer;
             layer = static_cast<CLayerSpan*>(this)->NextLayer(pos))
            if (other->ContainsLayer(layer)) return layer;
    }
    return nullptr;
}

void CLayer::RemapReferences(const host::CloneMap& map) {
    CDesignItem::RemapReferences(map);
    map.Fix(m_pType);
    map.Fix(m_pNet);
}

namespace {

// Electrical layers of the design in layer order.
std::vector<CLayer*> ElectricalLayers(const CDesign* design) {
    std::vector<CLayer*> result;
    if (!design) return result;
    POSITION pos;
    for (CLayer* layer = design->FirstLayer(pos); layer; layer = design->NextLayer(pos))
        if (layer->GetUsage() == UsageElectrical) result.push_back(layer);
    return result;
}

// The electrical layers a span covers: those from its first to its last in
// layer order (a span's end layer may be a side's generic copper layer).
std::vector<CLayer*> SpanLayers(const CLayerSpan& span) {
    std::vector<CLayer*> all = ElectricalLayers(span.GetDesign());
    if (span.IsThroughHoleSpan()) return all;
    CLayer* first = span.GetFirstLayer() ? span.GetFirstLayer()->GetElectricalLayer() : nullptr;
    CLayer* last = span.GetLastLayer() ? span.GetLastLayer()->GetElectricalLayer() : nullptr;
    std::vector<CLayer*> result;
    bool inside = false;
    for (CLayer* layer : all) {
        bool end = layer == first || layer == last;
        if (end && !inside) {
            inside = true;
            result.push_back(layer);
            if (first == last) break;
            continue;
        }
        if (inside) result.push_back(layer);
        if (end && inside) break;
    }
    return inside ? result : std::vector<CLayer*>();
}

}  // namespace

CLayer* CLayerSpan::FirstLayer(POSITION& pos) const {
    pos = nullptr;
    return NextLayer(pos);
}

CLayer* CLayerSpan::NextLayer(POSITION& pos) const {
    std::vector<CLayer*> layers = SpanLayers(*this);
    std::size_t index = pos ? host::PositionToIndex(pos) + 1 : 0;
    if (index >= layers.size()) {
        pos = nullptr;
        return nullptr;
    }
    pos = host::IndexToPosition(index);
    return layers[index];
}

bool CLayerSpan::ContainsLayer(const CLayer* layer) const {
    if (!layer) return false;
    if (layer == this) return true;
    CLayer* electrical = layer->GetElectricalLayer();
    if (!electrical) return false;
    for (CLayer* inside : SpanLayers(*this))
        if (inside == electrical) return true;
    return false;
}

void CLayerSpan::RemapReferences(const host::CloneMap& map) {
    CLayer::RemapReferences(map);
    map.Fix(m_pFirst);
    map.Fix(m_pLast);
}
