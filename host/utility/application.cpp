/*
 * Keeps the product's identity in static strings that the setters overwrite and the getters hand
 * out. The product family and company name fall back to built-in values while their string is
 * empty, so setting an empty name brings the fallback back.
 */
#include "utility/application.h"

// Until a program sets its identity, the same product the settings key
// (ApplicationKey) is named after.
CString CApplication::GetProductFamily() { return m_ProductFamily.IsEmpty() ? CString("vlmdesk") : m_ProductFamily; }

void CApplication::SetCompanyName(const char* displayName, const char* registryName) {
    m_CompanyName = displayName;
    m_CompanyRegistryName = registryName;
}
void CApplication::SetProductFamilyRegistry(const char* familyRegistry) { m_ProductFamilyRegistry = familyRegistry; }
void CApplication::SetProductFamily(const char* family) { m_ProductFamily = family; }
void CApplication::SetProductName(const char* productName) { m_ProductName = productName; }
void CApplication::SetVersion(const char* version) { m_Version = version; }
void CApplication::SetName(const char* name) { m_Name = name; }

CString CApplication::GetCompanyName(bool registryForm) {
    // Each form falls back separately: with only the display name set, the registry form still
    // gives the built-in name.
    const CString& name = registryForm ? m_CompanyRegistryName : m_CompanyName;
    return name.IsEmpty() ? CString("tamberlode") : name;
}
