// Init: the product identity that the host's programs take at start-up.
#include "afx/string.h"
#include "runtime/module.h"
#include "utility/plugin_entry.h"

// The caller reaches this through a cast from FARPROC, so the compiler cannot check the signature:
// order and types must match InitFunction. The registry form comes before the display form for the
// company, but after it for the family.
HOST_PLUGIN_EXPORT void Init(CString& companyRegistry, CString& company, CString& family, CString& familyRegistry,
                             CString& productName, CString& version, CString& name, int& productCode, int& edition) {
    host::PluginEntry("pagepeek's Init", [&] {
        companyRegistry = "tamberlode";
        company = "Tamberlode";
        family = "vlmdesk";
        familyRegistry = "vlmdesk";
        productName = "Vlmdesk";
        version = "1.0";
        name = "Vlmdesk";
        productCode = 1;
        edition = 0;
    });
}
