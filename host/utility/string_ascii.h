#pragma once
// Plain-ASCII copies of names for files whose readers take 7-bit text only.
#include "afx/string.h"

// The text with every byte outside 7-bit ASCII replaced by '_'.
CString StringToAscii(const CString& text);
