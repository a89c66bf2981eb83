#pragma once
// The host application's name and version, for the headers of written files.
#include "afx/string.h"

// The application's version text ("1.0.0"); false when it is not known.
bool GetApplicationVersion(CString& version);

namespace host {
// The version GetApplicationVersion hands out (empty: not known).
void SetApplicationVersion(const char* version);
}  // namespace host
