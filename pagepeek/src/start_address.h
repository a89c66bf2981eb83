#pragma once
// Which navigations stay in the start page's dialog.
#include "afx/string.h"

namespace pagepeek {

// The address without one trailing "/" (only one, also when several stand at the end).
CString WithoutTrailingSlash(const CString& address);

// The blank page itself, with or without a fragment or query of its own, in
// any case. An address that merely mentions about:blank ("http://x/?about:blank")
// is not: a page could keep the dialog on any address that way.
bool IsAboutBlank(const CString& address);

// An http or https address (the scheme in any case).
bool IsWebPageAddress(const CString& address);

// True when a navigation to the address stays in the dialog: an empty
// address, the blank page, or the start address (ignoring case, with or
// without one trailing "/").
bool StaysInDialog(const CString& address, const CString& startAddress);

}  // namespace pagepeek
