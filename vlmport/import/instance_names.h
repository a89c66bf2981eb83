#pragma once
// How the transfer text names placed parts: "U12a" is instance U12, gate
// suffix "a"; "part-package" is split at its last "-".
#include "afx/string.h"

class CDesign;

namespace vlmport {

// The leading letters and the digits after them name the instance; the
// rest is the gate suffix.
void SplitInstanceName(const CString& full, CString& name, CString& suffix);

// A reference without "-" is all part name.
void SplitPartReference(const CString& reference, CString& part, CString& package);

// What a new instance's part offers a gate suffix: its gate count, or one of these.
inline constexpr int kPartUnknown = -1;  // no instance can be made: the suffix is taken as a gate
inline constexpr int kNoNewInstance = 0;  // only an existing instance can take the gate

// Reads a reference (in "__reference" and "__con" alike) as the instance it
// names and its gate suffix. The split name and suffix hold when the suffix
// selects a symbol instance of the existing instance of that name, or, with
// none, a gate of the part a new instance would be of (gatesIfNew);
// otherwise the whole reference is the name the user gave (R-1, R_1, R1.5,
// R1A of a one-gate part), with no gate.
void ReadReference(const CDesign& design, const CString& reference, int gatesIfNew, CString& name, CString& suffix);

}  // namespace vlmport
