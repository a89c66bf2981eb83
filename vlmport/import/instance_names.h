#pragma once
// How the transfer text names placed parts: "U12a" is instance U12, gate
// suffix "a"; "part-package" is split at its last "-".
#include "afx/string.h"

namespace vlmport {

// The leading letters and the digits after them name the instance; the
// rest is the gate suffix.
void SplitInstanceName(const CString& full, CString& name, CString& suffix);

// A reference without "-" is all part name.
void SplitPartReference(const CString& reference, CString& part, CString& package);

}  // namespace vlmport
