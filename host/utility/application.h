#pragma once
// CApplication: the host product's identity as the plug-ins read it.
#include "afx/string.h"

class CApplication {
public:
    // The product family's name, as written into the headers of files.
    static CString GetProductFamily();
    // The maker's name as the machine-wide registry keys spell it.
    static CString GetCompanyName(bool registryForm = true);
};
