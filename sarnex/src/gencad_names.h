#pragma once
// The text forms of the GenCAD writer that do not need the run: quoting,
// the pad-shape keywords and the units keyword.
#include <string>

#include "afx/string.h"

namespace sarnex {

// A name as a GenCAD reader takes it as one item: made printable
// (PrintableName), every double quote preceded by a backslash, and the whole
// enclosed in double quotes when it holds a blank or is empty.
CString QuoteName(const char* text);

// The text for an item written with quotes always (attribute names and
// values): escaped as QuoteName does, without the enclosing quotes.
CString EscapeQuoted(const char* text);

// The GenCAD pad keyword of a host pad shape code ("POLYGON" for any code not tabled).
const char* PadShapeKeyword(int shapeCode);

// The keyword after UNITS for a units type (type 4 must already read as 1).
CString UnitsKeyword(int unitsType);

// Keeps letters, digits and underscores only.
CString LettersDigitsUnderscores(const char* text);

}  // namespace sarnex
