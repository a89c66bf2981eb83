/*
 * Splits the names of placed parts into instance and gate, and settles doubtful ones against the
 * design. ReadReference first splits by spelling alone, then keeps the split only if the suffix
 * can select a gate; otherwise the whole text becomes the name. No answer is stored, so the same
 * text can be read differently once the design holds more instances.
 */
#include "instance_names.h"

#include <cctype>

#include "design/design.h"
#include "vlm_design.h"

namespace vlmport {

void SplitInstanceName(const CString& full, CString& name, CString& suffix) {
    int i = 0;
    const int length = full.GetLength();
    while (i < length && std::isalpha(static_cast<unsigned char>(full[i]))) ++i;
    while (i < length && std::isdigit(static_cast<unsigned char>(full[i]))) ++i;
    name = full.Left(i);
    suffix = full.Mid(i);
}

void SplitPartReference(const CString& reference, CString& part, CString& package) {
    const int dash = reference.ReverseFind('-');
    part = dash < 0 ? reference : reference.Left(dash);
    package = dash < 0 ? CString() : reference.Mid(dash + 1);
}

namespace {

bool SelectsGate(const CDesign& design, const CString& name, const CString& suffix, int gatesIfNew) {
    if (const CComponentInstance* existing = design.FindComponentInstance(name))
        return CVLMDesign::GetSymbolInstance(existing, suffix) != nullptr;
    if (gatesIfNew == kPartUnknown) return true;
    // Gates count from 'a' by the suffix's first character: with gatesIfNew 2, "b" gives 1 and is
    // taken, "c" gives 2 and is not. With kNoNewInstance the range is empty. The suffix must not
    // be empty here.
    const int gate = suffix[0] - 'a';
    return gate >= 0 && gate < gatesIfNew;
}

}  // namespace

void ReadReference(const CDesign& design, const CString& reference, int gatesIfNew, CString& name, CString& suffix) {
    SplitInstanceName(reference, name, suffix);
    if (suffix.IsEmpty() || SelectsGate(design, name, suffix, gatesIfNew)) return;
    name = reference;
    suffix.Empty();
}

}  // namespace vlmport
