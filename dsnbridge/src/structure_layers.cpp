// The structure form: its order, the layer forms and the planes.
#include <algorithm>
#include <vector>

#include "design/design.h"
#include "dsnbridge/export_specctra.h"
#include "names.h"

namespace {

// One row pairs a bias value of a layer with the word written for it.
struct BiasWord {
    int bias;
    const char* word;
};
// Layer bias to the routing direction; other biases write no direction.
constexpr BiasWord kDirections[] = {
    {BiasHorizontal, "horizontal"},
    {BiasVertical, "vertical"},
    {BiasOrthogonal, "orthogonal"},
    {BiasOff, "off"},
};

bool IsTemplateOn(const CArea* area, const CLayer* layer) {
    return area->GetKind() == AreaTemplate && area->GetLayer() == layer;
}

bool HasPouredCopper(const CArea* area) {
    POSITION pos = nullptr;
    // Asking for the first piece is enough. The position is needed only for the call and is
    // dropped afterwards.
    return area->FirstCopper(pos) != nullptr;
}

// A template that still stands for a plane the router is to fill.
bool IsUnpouredNetTemplate(const CArea* area) {
    return area->GetKind() == AreaTemplate && area->GetNet() && !HasPouredCopper(area) && area->GetLayer();
}

}  // namespace

// The layer forms must come before the split planes: WriteLayerType marks the plane layers while
// it writes them, and WriteSplitPlanes picks its layers by those marks. The AutoRouter gets
// neither the connectable templates nor the board cutouts.
void CExportSpecctra::WriteStructureForm() {
    OpenForm("structure", true);
    WriteLayerDescriptions();
    WriteOptionalSettings();
    WriteBoundaryInfo();
    WriteSplitPlanes();
    if (m_RouterType != RouterTypeAutoRouter) WriteConnectableTemplates();
    WriteKeepouts();
    if (m_RouterType != RouterTypeAutoRouter) WriteBoardCutouts();
    WriteFreeCopper(m_pDesign);
    WriteViasToUse();
    WriteGlobalRules();
    WriteGrids();
    CloseForm(true);
}

void CExportSpecctra::WriteLayerDescriptions() {
    POSITION pos = nullptr;
    for (CLayer* layer = m_pDesign->FirstLayer(pos); layer; layer = m_pDesign->NextLayer(pos)) {
        if (layer->GetUsage() != UsageElectrical) continue;
        OpenForm("layer", GetLayerName(layer), true);
        WriteLayerType(layer);
        WriteLayerDirection(layer);
        WriteOptionalLayerRules(layer);
        CloseForm(true);
    }
}

// Chooses the type in order of precedence: a net on the layer itself, then an ordinary layer, then
// a power plane whose nets come from its template areas.
void CExportSpecctra::WriteLayerType(CLayer* layer) {
    // A layer with a net of its own returns before the marking below, so its templates are not
    // what decides its nets.
    if (CNet* planeNet = layer->GetNet()) {
        Form("type", "power", true);
        // Quoted like every other net name, so that a name with a blank stays one token.
        Form("use_net", dsnbridge::SpecctraNetName(planeNet), true);
        return;
    }
    POSITION pos = nullptr;
    if (!layer->GetPowerPlane()) {
        const char* type = "signal";
        // One template with a net and no poured copper is enough to turn the type from "signal" to
        // "mixed".
        for (CArea* area = m_pDesign->FirstArea(pos); area; area = m_pDesign->NextArea(pos))
            if (IsTemplateOn(area, layer) && area->GetNet() && !HasPouredCopper(area)) type = "mixed";
        Form("type", type, true);
        return;
    }
    std::vector<CNet*> nets;
    for (CArea* area = m_pDesign->FirstArea(pos); area; area = m_pDesign->NextArea(pos)) {
        if (!IsTemplateOn(area, layer) || !area->GetNet()) continue;
        // The mark is what WriteSplitPlanes looks for. It is set for poured templates as well;
        // those are filtered out later, when the planes are written.
        layer->SetValue(m_PlaneLayerWorkspace, 1);
        // Keeps each net once, in the order of its first template: areas on nets A, B and A are
        // listed as A B.
        if (std::find(nets.begin(), nets.end(), area->GetNet()) == nets.end()) nets.push_back(area->GetNet());
    }
    // A power plane without any net template is written as an ordinary signal layer and stays
    // unmarked.
    if (nets.empty()) {
        Form("type", "signal", true);
        return;
    }
    Form("type", "power", true);
    OpenForm("use_net", false);
    for (CNet* net : nets) WriteNetName(net);
    CloseForm(false);
    WriteLine();
}

// Writes nothing when the bias is in no row of the table, which leaves the direction out of the
// layer form.
void CExportSpecctra::WriteLayerDirection(CLayer* layer) {
    for (const BiasWord& direction : kDirections)
        if (direction.bias == layer->GetBias()) Form("direction", direction.word, true);
}

// Writes the planes grouped by layer, in layer order, by walking all areas again for each marked
// layer.
void CExportSpecctra::WriteSplitPlanes() {
    POSITION layerPos = nullptr;
    for (CLayer* layer = m_pDesign->FirstLayer(layerPos); layer; layer = m_pDesign->NextLayer(layerPos)) {
        if (!layer->HasValue(m_PlaneLayerWorkspace)) continue;
        POSITION pos = nullptr;
        for (CArea* area = m_pDesign->FirstArea(pos); area; area = m_pDesign->NextArea(pos))
            if (area->GetLayer() == layer && IsUnpouredNetTemplate(area)) WritePlaneForm(area);
    }
}

void CExportSpecctra::WriteConnectableTemplates() {
    POSITION pos = nullptr;
    for (CArea* area = m_pDesign->FirstArea(pos); area; area = m_pDesign->NextArea(pos)) {
        if (!IsUnpouredNetTemplate(area)) continue;
        CLayer* layer = area->GetLayer();
        // WriteLayerType marks only power plane layers without a net, and this test lets through
        // only layers that are not power planes. No template is therefore written by both this
        // method and WriteSplitPlanes.
        if (!layer->GetNet() && !layer->GetPowerPlane()) WritePlaneForm(area);
    }
}

// Expects an area with both a net and a layer. Both callers make sure of that through
// IsUnpouredNetTemplate.
void CExportSpecctra::WritePlaneForm(CArea* area) {
    OpenForm("plane", dsnbridge::SpecctraNetName(area->GetNet()), true);
    WriteShape(area->GetShape(), true, area->GetLayer(), area->GetWidth(), m_pDesign->GetOrigin());
    CloseForm(true);
}
