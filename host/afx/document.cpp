/*
 * Creates documents from templates and keeps the process-wide list of those templates. A document
 * gets its template when CreateNewDocument makes it; otherwise GetDocTemplate searches the list by
 * run-time class on each call. Registration looks up the kind first, so the list holds one
 * template per kind name.
 */
#include "afx/document.h"

#include <memory>
#include <vector>

IMPLEMENT_RUNTIME_CLASS(CCmdTarget, CObject)
IMPLEMENT_RUNTIME_CLASS(CDocument, CCmdTarget)
IMPLEMENT_RUNTIME_CLASS(CDocTemplate, CCmdTarget)

CDocument* CDocTemplate::CreateNewDocument() const {
    CObject* object = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    if (object && object->IsKindOf(RUNTIME_CLASS(CDocument))) {
        auto* document = static_cast<CDocument*>(object);
        document->SetDocTemplate(const_cast<CDocTemplate*>(this));
        return document;
    }
    // Reached with null or with an object that is no CDocument; deleting null does nothing.
    delete object;
    return nullptr;
}

CDocTemplate* CDocument::GetDocTemplate() const {
    return m_pDocTemplate ? m_pDocTemplate : host::FindDocTemplateOfClass(GetRuntimeClass());
}

namespace {

// Held by pointer, so a template keeps its address when the vector grows.
std::vector<std::unique_ptr<CDocTemplate>>& Templates() {
    static std::vector<std::unique_ptr<CDocTemplate>> templates;
    return templates;
}

}  // namespace

namespace host {

CDocTemplate* RegisterDocTemplate(const char* kind, const char* description, const CRuntimeClass* documentClass) {
    // Templates handed out stay valid: a kind registered twice keeps its first template.
    if (CDocTemplate* existing = FindDocTemplateOfKind(kind)) return existing;
    Templates().push_back(std::make_unique<CDocTemplate>(kind, description, documentClass));
    return Templates().back().get();
}

CDocTemplate* FindDocTemplateOfClass(const CRuntimeClass* documentClass) {
    // Compares class pointers for identity, so a derived document class does not match its base's
    // template.
    for (auto& tpl : Templates())
        if (tpl->GetDocumentClass() == documentClass) return tpl.get();
    return nullptr;
}

CDocTemplate* FindDocTemplateOfKind(const char* kind) {
    if (!kind) return nullptr;
    for (auto& tpl : Templates())
        if (tpl->GetName().CompareNoCase(kind) == 0) return tpl.get();
    return nullptr;
}

std::vector<CDocTemplate*> RegisteredDocTemplates() {
    std::vector<CDocTemplate*> all;
    for (auto& tpl : Templates()) all.push_back(tpl.get());
    return all;
}

}  // namespace host
