/*
 * Translates between layer tokens and a design's layers. A token is first resolved to a role and
 * number under the given rules, then the design is asked for a layer by name, side and usage; the
 * other direction picks the token for a layer. No state is kept, and numbers are spelled in
 * decimal both ways.
 */
#include "layer_token_lookup.h"

#include <array>
#include <charconv>

#include "utility/app_error.h"

namespace vlmport {
namespace {

struct NamedLayer {
    LayerRole role;
    UINT nameMessage;  // the host's name for the layer
    int side;
    bool copper;       // takes the asked copper usage; documentation layers take 4
};

constexpr std::array<NamedLayer, 4> kNamedLayers{{
    {LayerRole::TopDocumentation, 8007, SideTop, false},
    {LayerRole::BottomDocumentation, 8008, SideBottom, false},
    {LayerRole::TopCopper, 8009, SideTop, true},
    {LayerRole::BottomCopper, 8010, SideBottom, true},
}};

CString NumberName(int number) {
    // Sixteen characters hold any 32-bit int (-2147483648 takes 11). to_chars writes no
    // terminating zero, so the length comes from its end pointer.
    std::array<char, 16> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), number);
    return CString(std::string_view(text.data(), static_cast<std::size_t>(written.ptr - text.data())));
}

}  // namespace

CLayer* LayerForToken(CVLMDesign& design, std::string_view token, const LayerTokenRules& rules, int copperUsage,
                      bool add) {
    const LayerTokenTarget target = LayerTargetForToken(token, rules);
    for (const NamedLayer& named : kNamedLayers)
        if (named.role == target.role)
            return design.FindLayer(CAppError::GetErrorString(named.nameMessage), named.side,
                                    named.copper ? copperUsage : UsageDocumentation, add);
    switch (target.role) {
        case LayerRole::AllLayers:
            return design.FindLayer(CString(token), SideAll, UsageCopper, add);
        case LayerRole::RouterDocumentation:
            return design.FindLayer("0", SideTop, UsageDocumentation, add);
        case LayerRole::ElectricalByNumber:
            // The number decides first, so a layer that has it is returned whatever its name; only
            // a miss asks for one named by the number.
            if (CLayer* layer = design.GetLayerByNumber(UsageElectrical, target.number)) return layer;
            return design.FindLayer(NumberName(target.number), SideInner, UsageElectrical, add);
        default:
            return design.FindLayer(NumberName(target.number), SideInner, UsageElectrical, add);
    }
}

CString TokenForLayer(const CVLMDesign& design, const CLayer* layer) {
    const bool pcb = design.GetDesign()->IsPcb();
    if (!layer) return CString(pcb ? kAllLayersToken : kDocumentationToken);
    // Side is tested before usage, so a documentation layer on all sides still gets the all-layers
    // token.
    if (layer->GetSide() == SideAll) return CString(kAllLayersToken);
    if (layer->GetUsage() == UsageDocumentation) return CString(kDocumentationToken);
    return NumberName(design.GetLayerNumber(layer));
}

}  // namespace vlmport
