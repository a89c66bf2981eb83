#include "utility/application.h"

// The same product the settings key (ApplicationKey) is named after.
CString CApplication::GetProductFamily() { return CString("vlmdesk"); }

CString CApplication::GetCompanyName(bool) { return CString("tamberlode"); }
