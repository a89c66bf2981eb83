/*
 * Runs the whole program inside InitInstance: it registers the resources, fills CApplication from
 * the Init library and then runs the dialog modally on the first argument. Each step ends the run
 * early by returning FALSE if it lacks what it needs, and a completed run returns FALSE as well,
 * so the result does not tell success from failure.
 */
#include "src/pagepeek_app.h"

#include <glib-object.h>

#include "src/pagepeek_dlg.h"
#include "src/resource.h"
#include "utility/application.h"
#include "utility/load_function.h"

namespace pagepeek {

BOOL CPagepeekApp::InitInstance() {
    CWinApp::InitInstance();
    // Must precede LoadIcon below, which finds only registered icons.
    RegisterResources();
    AfxEnableControlContainer();

    HMODULE module = nullptr;
    FARPROC address = nullptr;
    if (!LoadFunction(kInitLibrary, module, kInitFunction, address)) return FALSE;
    CString companyRegistry, company, family, familyRegistry, productName, version, name;
    int productCode = 0;
    int edition = 0;
    reinterpret_cast<InitFunction>(address)(companyRegistry, company, family, familyRegistry, productName, version,
                                            name, productCode, edition);
    CApplication::SetCompanyName(company.GetString(), companyRegistry.GetString());
    CApplication::SetProductFamilyRegistry(familyRegistry.GetString());
    CApplication::SetProductFamily(family.GetString());
    CApplication::SetProductName(productName.GetString());
    CApplication::SetVersion(version.GetString());
    CApplication::SetName(name.GetString());
    CApplication::m_ProductCode = productCode;

    // Argument 0 is the program's own name, so an address needs a count of at least 2. The
    // identity has been set by this point even when none is given.
    if (ArgumentCount() < 2) return FALSE;

    CPagepeekDlg dialog(IDC_BROWSER_PLACEHOLDER, IDD_PAGEPEEK_DIALOG, nullptr);
    dialog.m_hIcon = LoadIcon(IDR_MAINFRAME);
    dialog.m_URL = Argument(1);
    dialog.SetSizeRegistryKey(kWindowSizeKey);
    m_pMainWnd = &dialog;
    dialog.DoModal();
    // The dialog is a local, so the pointer must not outlive this function.
    m_pMainWnd = nullptr;
    if (dialog.m_hIcon) g_object_unref(dialog.m_hIcon);
    return FALSE;
}

}  // namespace pagepeek
