#pragma once
// The host's checks of the names users give parts and placed parts, and
// the repairs importers make to names that fail them.
#include "afx/string.h"

// A component name: not empty, printable ASCII other than the blank.
bool ValidComponentName(const char* name);
// Every other character becomes '_' (an empty name becomes "_").
CString MakeValidComponentName(const char* name);

// A component instance name: a letter followed by letters and/or digits.
bool ValidComponentInstanceName(const char* name);
// Drops every character but letters and digits; a name that then does not
// start with a letter gets an "X" in front.
CString MakeValidComponentInstanceName(const char* name);
