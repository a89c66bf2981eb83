/*
 * Searches the class library's registered document templates by class, kind or description; the
 * pointers handed back are the library's own.
 */
#include "utility/documents.h"

CDocTemplate* GetTypedDocTemplate(const CRuntimeClass* documentClass) {
    if (!documentClass) return nullptr;
    // An exact match goes first, or a template of a derived class registered earlier would be
    // returned in its place.
    if (CDocTemplate* exact = host::FindDocTemplateOfClass(documentClass)) return exact;
    for (CDocTemplate* tpl : host::RegisteredDocTemplates())
        if (tpl->GetDocumentClass() && tpl->GetDocumentClass()->IsDerivedFrom(documentClass)) return tpl;
    return nullptr;
}

CDocTemplate* GetTypedDocTemplate(const char* kind) { return host::FindDocTemplateOfKind(kind); }

CDocTemplate* FindDocTemplate(const char* description) {
    if (!description) return nullptr;
    for (CDocTemplate* tpl : host::RegisteredDocTemplates())
        if (tpl->GetDescription().CompareNoCase(description) == 0) return tpl;
    return nullptr;
}
