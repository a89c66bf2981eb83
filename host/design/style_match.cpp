// Find-or-add of pad and line styles by their values, beside the finds of
// the design's style lists.
#include "design/design.h"

CPadStyle* CDesign::FindOrAddPadStyleMatch(const CPadStyle* style) {
    if (!style) return nullptr;
    if (CPadStyle* found = FindPadStyleMatch(style)) return found;
    return AddPadStyle(*style);
}

CLineStyle* CDesign::FindLineStyleMatch(const CLineStyle* style) {
    if (!style) return nullptr;
    if (CLineStyle* found = FindLineStyle(style->GetWidth())) return found;
    return AddLineStyle(style->GetName(), style->GetWidth());
}
