#include "utility/documents.h"

#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<CDocTemplate>>& Templates() {
    static std::vector<std::unique_ptr<CDocTemplate>> templates;
    return templates;
}

}  // namespace

namespace host {

CDocTemplate* RegisterDocTemplate(const char* kind, const char* description, const CRuntimeClass* documentClass) {
    // Templates handed out stay valid: a kind registered twice keeps its first template.
    if (CDocTemplate* existing = GetTypedDocTemplate(kind)) return existing;
    Templates().push_back(std::make_unique<CDocTemplate>(kind, description, documentClass));
    return Templates().back().get();
}

CDocTemplate* FindDocTemplateOfClass(const CRuntimeClass* documentClass) {
    for (auto& tpl : Templates())
        if (tpl->GetDocumentClass() == documentClass) return tpl.get();
    return nullptr;
}

}  // namespace host

CDocTemplate* GetTypedDocTemplate(const CRuntimeClass* documentClass) {
    if (!documentClass) return nullptr;
    if (CDocTemplate* exact = host::FindDocTemplateOfClass(documentClass)) return exact;
    for (auto& tpl : Templates())
        if (tpl->GetDocumentClass() && tpl->GetDocumentClass()->IsDerivedFrom(documentClass)) return tpl.get();
    return nullptr;
}

CDocTemplate* GetTypedDocTemplate(const char* kind) {
    if (!kind) return nullptr;
    for (auto& tpl : Templates())
        if (tpl->GetName().CompareNoCase(kind) == 0) return tpl.get();
    return nullptr;
}

CDocTemplate* FindDocTemplate(const char* description) {
    if (!description) return nullptr;
    for (auto& tpl : Templates())
        if (tpl->GetDescription().CompareNoCase(description) == 0) return tpl.get();
    return nullptr;
}
