#pragma once
// CApplication: the host product's identity as the plug-ins read it. A
// program of the suite that runs on its own (the start page) sets it from the
// Init library; inside the host it keeps the host's own values.
#include "afx/string.h"

class CApplication {
public:
    // The product family's name, as written into the headers of files.
    static CString GetProductFamily();

    static void SetCompanyName(const char* displayName, const char* registryName);
    static void SetProductFamilyRegistry(const char* familyRegistry);
    static void SetProductFamily(const char* family);
    static void SetProductName(const char* productName);
    static void SetVersion(const char* version);
    static void SetName(const char* name);

    // The maker's name as shown, or as the machine-wide registry keys spell
    // it; until a program sets its identity, the settings key's maker.
    static CString GetCompanyName(bool registryForm = false);
    static CString GetProductFamilyRegistry() { return m_ProductFamilyRegistry; }
    static CString GetVersion() { return m_Version; }
    static CString GetName() { return m_Name; }

    static inline CString m_ProductName;
    static inline int m_ProductCode = 0;

private:
    static inline CString m_CompanyName;
    static inline CString m_CompanyRegistryName;
    static inline CString m_ProductFamily;
    static inline CString m_ProductFamilyRegistry;
    static inline CString m_Version;
    static inline CString m_Name;
};
