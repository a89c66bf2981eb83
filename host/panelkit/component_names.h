#pragma once
// The host's rules for the names of components and component instances:
// a valid name is not empty and holds only printable ASCII characters other
// than the blank. Making a name valid replaces every other character by '_'
// (an empty name becomes "_").
#include "afx/string.h"

bool ValidComponentName(const char* name);
CString MakeValidComponentName(const char* name);
bool ValidComponentInstanceName(const char* name);
CString MakeValidComponentInstanceName(const char* name);
