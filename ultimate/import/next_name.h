#pragma once
// Successor names: "1" -> "2", "R9" -> "R10", "Z" -> "AA", "az" -> "ba".
#include "afx/string.h"

namespace ultimate {

void NextName(CString& name);

}  // namespace ultimate
