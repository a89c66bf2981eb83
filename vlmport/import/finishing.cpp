// Passes that finish a design once its body has been read: the bottom
// layer and the order of the inner layers, stacked free pads, default
// styles and layer types, and layer colours.
#include <array>
#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "design/design.h"
#include "field_rules.h"
#include "import_vlm.h"
#include "inner_layer_order.h"
#include "utility/app_error.h"

namespace vlmport {

namespace {

// Finishes a design in passes over its layers and free pads. For a PCB, the highest-numbered inner
// layer becomes the bottom layer and the other inner layers are put in order; stacked pads are
// then merged, and layers get their types and colours. BottomLayer must run before Colours, which
// looks up the bottom copper by the number stored in m_BottomNumber.
constexpr UINT kMsgBottomCopper = 8010;
constexpr UINT kMsgElectricalType = 8012;
constexpr UINT kMsgDocumentationType = 8028;
constexpr int kBottomNumber = 14;
constexpr int kDosBottomNumber = 8;

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// The palette that "__colours" values index.
constexpr std::array<Rgb, 16> kPalette{{
    {0, 0, 0},
    {0, 0, 192},
    {0, 128, 0},
    {0, 192, 192},
    {192, 0, 0},
    {128, 128, 255},
    {128, 64, 0},
    {192, 192, 192},
    {128, 128, 128},
    {0, 0, 255},
    {0, 255, 0},
    {0, 255, 255},
    {255, 0, 0},
    {255, 0, 128},
    {255, 255, 0},
    {192, 192, 192},
}};

// Red takes the lowest byte, green the next and blue the third: {128, 64, 0} gives 128 + 64 * 256
// = 16512.
std::uint32_t ColourValue(const Rgb& rgb) {
    return static_cast<std::uint32_t>(rgb.red) | (static_cast<std::uint32_t>(rgb.green) << 8) |
           (static_cast<std::uint32_t>(rgb.blue) << 16);
}

std::vector<CLayer*> LayersInOrder(const CDesign& design) {
    std::vector<CLayer*> layers;
    POSITION pos = nullptr;
    for (CLayer* layer = design.FirstLayer(pos); layer; layer = design.NextLayer(pos)) layers.push_back(layer);
    return layers;
}

int NumberOfName(const CLayer* layer) { return ParseFileInt(layer->GetName().view()); }

bool IsInner(const CLayer* layer) { return layer->GetSide() == SideInner && !layer->IsSpan(); }

CString NumberToken(int number) {
    CString token;
    token.Format("%d", number);
    return token;
}

}  // namespace

// Layer names are read as numbers here. With inner layers 3, 7 and 5, layer 7 becomes the bottom
// and m_BottomNumber is 7.
void CImportVLM::BottomLayer() {
    if (!m_pDesign->IsPcb()) return;
    CLayer* highest = nullptr;
    int highestNumber = 0;
    for (CLayer* layer : LayersInOrder(*m_pDesign)) {
        if (!IsInner(layer)) continue;
        const int number = NumberOfName(layer);
        // Starting from 0, this passes over names that give no positive number; of equal numbers
        // the first in order stays chosen.
        if (number > highestNumber) {
            highest = layer;
            highestNumber = number;
        }
    }
    const CString bottomName = CAppError::GetErrorString(kMsgBottomCopper);
    if (highest) {
        highest->SetSide(SideBottom);
        highest->SetName(bottomName);
        // The new name replaces the one that held the number, so the number is kept here for
        // Colours.
        m_BottomNumber = highestNumber;
    } else {
        m_VLMDesign.FindLayer(bottomName, SideBottom, UsageElectrical, true);
        m_BottomNumber = m_bNativeProduct ? kBottomNumber : kDosBottomNumber;
    }
    // OrderInnerLayers takes the places it fills from the order as it stands, so the default order
    // has to be set first.
    m_pDesign->SetDefaultLayerOrder();
    OrderInnerLayers();
}

// Places are positions in the whole layer order, while the walk order gives, for each place, the
// index of the inner layer that belongs there. With layers A, B, C and order 2, 0, 1 the loop
// exchanges A and C, then A and B, and ends at C, A, B.
void CImportVLM::OrderInnerLayers() {
    const std::vector<CLayer*> layers = LayersInOrder(*m_pDesign);
    std::vector<int> places;
    std::vector<CLayer*> inner;
    std::vector<int> numbers;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (!IsInner(layers[i])) continue;
        places.push_back(static_cast<int>(i));
        inner.push_back(layers[i]);
        numbers.push_back(NumberOfName(layers[i]));
    }
    const std::vector<std::size_t> order = vlmport::InnerLayerWalkOrder(numbers);
    // Each place gets its layer by one exchange, as the walk's exchanges
    // do, so that no other layer of the order moves.
    std::vector<CLayer*> current = inner;
    std::unordered_map<const CLayer*, std::size_t> placeOf;
    for (std::size_t i = 0; i < current.size(); ++i) placeOf[current[i]] = i;
    for (std::size_t i = 0; i < current.size(); ++i) {
        CLayer* wanted = inner[order[i]];
        if (current[i] == wanted) continue;
        // Earlier places are settled, so j lies above i, which the - 1 below relies on: for places
        // 1 and 3 the displaced layer goes to 2, then the wanted one goes to 1 and pushes it on to
        // 3.
        const std::size_t j = placeOf[wanted];
        CLayer* displaced = current[i];
        // Moving one and then the other exchanges their places.
        m_pDesign->SetLayerInOrder(displaced, places[j] - 1);
        m_pDesign->SetLayerInOrder(wanted, places[i]);
        std::swap(current[i], current[j]);
        placeOf[displaced] = j;
        placeOf[wanted] = i;
    }
}

// The first pad of a stack stands for the rest if one of them lies on the top or bottom. An inner
// pad without a net, followed by a top pad on net N, moves to the all-layers token's layer and
// joins N, and the top pad is deleted.
void CImportVLM::StackedFreePads() {
    std::vector<CFreePad*> pads;
    POSITION pos = nullptr;
    for (CFreePad* pad = m_pDesign->FirstPad(pos); pad; pad = m_pDesign->NextPad(pos)) pads.push_back(pad);
    // Pads of one style at one point, in design order: the pads that follow
    // a pad are found by lookup instead of a scan of every pad.
    using Key = std::tuple<const CPadStyle*, std::int32_t, std::int32_t>;
    std::map<Key, std::vector<std::size_t>> stacks;
    for (std::size_t i = 0; i < pads.size(); ++i) {
        const CPoint at = pads[i]->GetPosition();
        stacks[Key(pads[i]->GetStyle(), at.x, at.y)].push_back(i);
    }
    std::vector<bool> visited(pads.size(), false);
    std::vector<bool> deleted(pads.size(), false);
    auto onSurface = [](const CFreePad* pad) {
        const CLayer* layer = pad->GetLayer();
        return layer && (layer->GetSide() == SideTop || layer->GetSide() == SideBottom);
    };
    for (std::size_t i = 0; i < pads.size(); ++i) {
        CFreePad* pad = pads[i];
        if (deleted[i] || visited[i]) continue;
        visited[i] = true;
        // Such a pad gathers no others, but the pads after it can still start a stack of their
        // own.
        if ((pad->GetLayer() && pad->GetLayer()->GetSide() == SideAll) || !pad->GetStyle() ||
            pad->GetStyle()->GetDrill() == 0)
            continue;
        const CPoint at = pad->GetPosition();
        std::vector<std::size_t> following;
        for (std::size_t j : stacks[Key(pad->GetStyle(), at.x, at.y)])
            if (j > i && !deleted[j]) following.push_back(j);
        if (following.empty()) continue;
        bool surface = onSurface(pad);
        CNet* net = nullptr;
        for (std::size_t j : following) {
            surface = surface || onSurface(pads[j]);
            if (!net) net = pads[j]->GetNet();
        }
        if (!surface) {
            // The whole stack is marked, or its next pad would repeat the same search.
            for (std::size_t j : following) visited[j] = true;
            continue;
        }
        pad->SetLayer(LayerOfToken(kAllLayersToken));
        // The first pad's own net wins; otherwise it joins the first net found among the pads that
        // follow.
        if (!pad->GetNet() && net) net->AddNode(pad);
        for (std::size_t j : following) {
            // The node leaves its net before the pad goes, so that the net keeps no node of a
            // deleted pad.
            if (CNode* node = pads[j]->GetNode()) node->GetNet()->DeleteNode(node);
            m_pDesign->DeletePad(pads[j]);
            deleted[j] = true;
        }
    }
    m_FreePadsCounted = -1;
}

void CImportVLM::StylesAndLayerTypes() {
    CDefaults* defaults = m_pDesign->GetDefaults();
    if (!m_bLibrary) {
        defaults->SetTrackStyle(m_VLMDesign.FindTrackStyle(-1));
        defaults->SetLineStyle(m_VLMDesign.FindLineStyle(-1));
        defaults->SetTextStyle(m_pDesign->GetPinNumberTextStyle());
    }
    const CString documentationName = CAppError::GetErrorString(kMsgDocumentationType);
    CLayer* documentation[] = {m_VLMDesign.FindLayer("", SideTop, UsageDocumentation, false),
                               m_VLMDesign.FindLayer("", SideBottom, UsageDocumentation, false)};
    for (CLayer* layer : documentation) {
        if (!layer) continue;
        CLayerType* type = m_pDesign->FindLayerType(documentationName);
        // Only a newly added type has its vias and pads switched off; one the design already has
        // keeps its settings.
        if (!type) {
            type = m_pDesign->AddLayerType(documentationName, UsageDocumentation);
            type->SetViasEnabled(false);
            type->SetAllLayerPadsEnabled(false);
            type->SetSurfacePadsEnabled(false);
            type->SetSurfacePadInstancesEnabled(false);
            type->SetAllLayerPadInstancesEnabled(false);
        }
        layer->SetType(type);
    }
    const CString electricalName = CAppError::GetErrorString(kMsgElectricalType);
    for (CLayer* layer : LayersInOrder(*m_pDesign)) {
        if (!layer->IsElectrical() || layer->IsSpan()) continue;
        CLayerType* type = m_pDesign->FindLayerType(electricalName);
        // A type of that name with another usage would turn the layer into
        // something else; such a name gets a type of its own.
        if (!type || type->GetUsage() != UsageElectrical) {
            type = nullptr;
            POSITION pos = nullptr;
            // The lookup by name may keep returning the type with the other usage. This scan finds
            // the electrical type added for an earlier layer; without it each further layer would
            // add another.
            for (CLayerType* t = m_pDesign->FirstLayerType(pos); t; t = m_pDesign->NextLayerType(pos))
                if (!type && t->GetName() == electricalName && t->GetUsage() == UsageElectrical) type = t;
            if (!type) type = m_pDesign->AddLayerType(electricalName, UsageElectrical);
        }
        layer->SetType(type);
    }
    if (m_pDesign->IsPcb()) {
        m_pDesign->GetDesignColours()->SetValueVisible(ValuePinName, false, false);
        m_pDesign->GetDesignColours()->SetValueVisible(ValuePinNumber, false, false);
    }
    m_pDesign->SetDefaultLayerOrder();
}

// Entry i of m_Colours belongs to layer number i. ReadColours refuses values outside 0 to 15,
// which keeps the index within the palette.
void CImportVLM::Colours() {
    for (std::size_t i = 0; i < m_Colours.size(); ++i) {
        const int number = static_cast<int>(i);
        const CString token = NumberToken(number);
        const std::uint32_t colour = ColourValue(kPalette[static_cast<std::size_t>(m_Colours[i])]);
        if (CLayer* layer = LayerOfToken(token.view(), false)) layer->SetColour(colour);
        if (number == 1 || number == m_BottomNumber)
            if (CLayer* paired = LayerOfToken(token.view(), false, UsageCopper)) paired->SetColour(colour);
    }
}

}  // namespace vlmport
