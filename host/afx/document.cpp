#include "afx/document.h"

IMPLEMENT_RUNTIME_CLASS(CCmdTarget, CObject)
IMPLEMENT_RUNTIME_CLASS(CDocument, CCmdTarget)
IMPLEMENT_RUNTIME_CLASS(CDocTemplate, CCmdTarget)

CDocument* CDocTemplate::CreateNewDocument() const {
    CObject* object = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    if (object && object->IsKindOf(RUNTIME_CLASS(CDocument))) return static_cast<CDocument*>(object);
    delete object;
    return nullptr;
}
