#pragma once
// Documents and document templates. A design is a document; a template
// knows the run-time class of its documents and can create one.
#include <vector>

#include "afx/object.h"
#include "afx/string.h"

class CCmdTarget : public CObject {
    DECLARE_RUNTIME_CLASS(CCmdTarget)
};

class CDocTemplate;

class CDocument : public CCmdTarget {
    DECLARE_RUNTIME_CLASS(CDocument)
public:
    const CString& GetPathName() const { return m_strPathName; }
    void SetPathName(const char* path) { m_strPathName = path; }
    const CString& GetTitle() const { return m_strTitle; }
    void SetTitle(const char* title) { m_strTitle = title; }
    // The template the document was made from; for a document made
    // directly, the registered template of its class (null when none).
    CDocTemplate* GetDocTemplate() const;
    void SetDocTemplate(CDocTemplate* docTemplate) { m_pDocTemplate = docTemplate; }

private:
    CDocTemplate* m_pDocTemplate = nullptr;
    CString m_strPathName;
    CString m_strTitle;
};

class CDocTemplate : public CCmdTarget {
    DECLARE_RUNTIME_CLASS(CDocTemplate)
public:
    // name: the kind name ("pcb", "sch"); description: e.g. "PCB Design".
    CDocTemplate(const char* name, const char* description, const CRuntimeClass* documentClass)
        : m_Name(name), m_Description(description), m_pDocClass(documentClass) {}

    const CString& GetName() const { return m_Name; }
    const CString& GetDescription() const { return m_Description; }
    const CRuntimeClass* GetDocumentClass() const { return m_pDocClass; }
    // A new, empty document of the template's class; the caller owns it.
    CDocument* CreateNewDocument() const;

private:
    CString m_Name;
    CString m_Description;
    const CRuntimeClass* m_pDocClass;
};

// The registered document templates, one per design kind. The design
// database registers its templates ("pcb", "sch") when libhost is loaded.
namespace host {

// Registers a template (kept for the life of the process, not owned by the caller).
// A kind registered twice keeps its first template, which is returned.
CDocTemplate* RegisterDocTemplate(const char* kind, const char* description, const CRuntimeClass* documentClass);

// The template whose documents are exactly of this class, or null.
CDocTemplate* FindDocTemplateOfClass(const CRuntimeClass* documentClass);

// The template of the kind name, without regard to case, or null.
CDocTemplate* FindDocTemplateOfKind(const char* kind);

// Every registered template, in the order registered.
std::vector<CDocTemplate*> RegisteredDocTemplates();

}  // namespace host
