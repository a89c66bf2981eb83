// Find-or-add of pad and line styles by their values, beside the finds of
// the design's style lists.
#include "design/design.h"
#include "design/design_index.h"

CPadStyle* CDesign::FindOrAddPadStyleMatch(const CPadStyle* style) {
    if (!style) return nullptr;
    if (CPadStyle* found = FindPadStyleMatch(style)) return found;
    // No named style of these values: one added here before without a name
    // serves again (a pad's private style does not), so that each set of
    // values has one style however often it is asked for.
    for (const auto& [order, item] : m_pIndex->padStyleValues.All(style->GetValues())) {
        auto* candidate = static_cast<CPadStyle*>(item);
        if (!candidate->GetOwnerPad() && *candidate == *style) return candidate;
    }
    return AddPadStyle(*style);
}

CLineStyle* CDesign::FindLineStyleMatch(const CLineStyle* style) {
    if (!style) return nullptr;
    if (CLineStyle* found = FindLineStyle(style->GetWidth())) return found;
    return AddLineStyle(style->GetName(), style->GetWidth());
}
