#pragma once
// Layer tokens against a design: the layer a token names (found, or added
// when allowed) and the token a writer gives a layer.
#include <string_view>

#include "afx/string.h"
#include "layer_tokens.h"
#include "vlm_design.h"

namespace vlmport {

// copperUsage 1 asks for the layer paired with a side's electrical layer
// (the pads of a definition, and the paired-layer lookups); 2 otherwise.
CLayer* LayerForToken(CVLMDesign& design, std::string_view token, const LayerTokenRules& rules, int copperUsage,
                      bool add);

// "A" for no layer in a PCB design and for side 3; "0" for no layer in a
// schematic and for documentation layers; else the layer's number among
// the electrical layers (a usage-1 layer counts as its side's electrical
// layer).
CString TokenForLayer(const CVLMDesign& design, const CLayer* layer);

}  // namespace vlmport
