#pragma once
// Which layer a layer token of the transfer text names, before any design
// is looked at. The design-side lookup turns the role into a layer.
#include <string_view>

namespace vlmport {

enum class LayerRole {
    TopDocumentation,
    TopCopper,
    AllLayers,
    BottomDocumentation,
    BottomCopper,
    Inner,                  // an inner copper layer named by its number
    RouterDocumentation,    // router results: the documentation layer named "0"
    ElectricalByNumber,     // router results: the n-th electrical layer
};

struct LayerTokenRules {
    bool dos = false;         // DOS files number the bottom documentation layer 9
    int bottomNumber = 0;     // known once the body has been read; 0 before
    bool routerResults = false;
};

struct LayerTokenTarget {
    LayerRole role = LayerRole::TopDocumentation;
    int number = 0;  // the token read as a number

    friend bool operator==(const LayerTokenTarget&, const LayerTokenTarget&) = default;
};

// The all-layers layer's token, and the one a writer uses for it.
inline constexpr std::string_view kAllLayersToken = "A";
inline constexpr std::string_view kDocumentationToken = "0";

// Negative layer numbers raise CFileException::invalidFile.
LayerTokenTarget LayerTargetForToken(std::string_view token, const LayerTokenRules& rules);

}  // namespace vlmport
