#pragma once
// The message box both imports show when the user has stopped them.
#include "afx/string.h"

namespace linkroll {

void ShowImportAborted(const CString& path);

}  // namespace linkroll
