#include "afx/document.h"

#include "utility/documents.h"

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
    delete object;
    return nullptr;
}

CDocTemplate* CDocument::GetDocTemplate() const {
    return m_pDocTemplate ? m_pDocTemplate : host::FindDocTemplateOfClass(GetRuntimeClass());
}
