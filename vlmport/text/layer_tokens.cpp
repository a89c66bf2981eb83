/*
 * Settles a token's layer role through a chain of tests in which the first match wins, so the
 * order of the tests matters.
 */
#include "layer_tokens.h"

#include <array>

#include "afx/file.h"
#include "field_rules.h"

namespace vlmport {
namespace {

constexpr int kAllLayersNumber = 16;
constexpr int kBottomDocumentationNumber = 15;
constexpr int kDosBottomDocumentationNumber = 9;

struct NumberedRole {
    int number;
    LayerRole role;
};

constexpr std::array<NumberedRole, 3> kFixedNumbers{{
    {0, LayerRole::TopDocumentation},
    {1, LayerRole::TopCopper},
    {kAllLayersNumber, LayerRole::AllLayers},
}};

}  // namespace

LayerTokenTarget LayerTargetForToken(std::string_view token, const LayerTokenRules& rules) {
    const int number = ParseFileInt(token);
    if (number < 0) CFileException::Throw(CFileException::invalidFile);
    // Router results leave before the other tests: 0, and a token without digits such as "A",
    // gives the documentation role, while 3 gives the third electrical layer.
    if (rules.routerResults)
        return {number == 0 ? LayerRole::RouterDocumentation : LayerRole::ElectricalByNumber, number};
    // "A" has no digits and reads as 0, so testing it after the table would make it top
    // documentation.
    if (token == kAllLayersToken) return {LayerRole::AllLayers, number};
    for (const NumberedRole& entry : kFixedNumbers)
        if (entry.number == number) return {entry.role, number};
    const int bottomDocumentation = rules.dos ? kDosBottomDocumentationNumber : kBottomDocumentationNumber;
    if (number == bottomDocumentation) return {LayerRole::BottomDocumentation, number};
    // While the bottom number is still 0, the bottom copper layer's token falls through to Inner.
    if (rules.bottomNumber > 0 && number == rules.bottomNumber) return {LayerRole::BottomCopper, number};
    return {LayerRole::Inner, number};
}

}  // namespace vlmport
