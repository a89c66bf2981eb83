#pragma once
// Name helpers: the stem and number of a name such as "R12".
#include "afx/string.h"

// Splits a name into its stem and the number its trailing digits make
// ("R12" -> "R", 12). False (stem = the whole name, number untouched) when
// the name does not end in digits or their number does not fit an int.
bool GetStemNumber(const char* name, CString& stem, int& number);
