#pragma once
// The start page program: takes the product identity from the Init
// library, then shows the address it was given in CPagepeekDlg.
#include "framework/win_app.h"

namespace pagepeek {

// The Init library's function: company (registry form, then display form),
// product family, family's registry name, product name, version, name,
// product code and edition.
using InitFunction = void (*)(CString&, CString&, CString&, CString&, CString&, CString&, CString&, int&, int&);

constexpr const char* kInitLibrary = "Init.dll";
constexpr const char* kInitFunction = "Init";
constexpr const char* kWindowSizeKey = "Pagepeek\\WindowSize";

class CPagepeekApp : public CWinApp {
public:
    // The whole run; false, so the program ends once the dialog has closed.
    BOOL InitInstance() override;
};

}  // namespace pagepeek
