/*
 * Makes documents from a template, prepares those that are designs, and keeps the list of open
 * documents, which owns its entries. Closing takes a document off the list before deleting it, so
 * the list does not hold a deleted pointer.
 */
#include "conduix/new_document.h"

#include <algorithm>
#include <memory>

#include "design/design.h"
#include "panelkit/technology_files.h"
#include "utility/app_error.h"

namespace {

std::vector<CDocument*>& Documents() {
    static std::vector<CDocument*> documents;
    return documents;
}

}  // namespace

CDocument* CreateNewDocument(CDocTemplate* docTemplate, const char* technologyFile, const char* name) {
    if (!docTemplate) return nullptr;
    std::unique_ptr<CDocument> document(docTemplate->CreateNewDocument());
    if (!document) return nullptr;
    if (auto* design = dynamic_cast<CDesign*>(document.get())) {
        CString error;
        if (technologyFile && *technologyFile && !host::ApplyTechnologyFile(design, technologyFile, &error))
            CAppError::ReportError(error);
        host::SetStartLayers(design);
        if (name && *name) design->SetDesignName(name);
    }
    document->SetTitle(name ? name : "");
    host::AddOpenDocument(document.get());
    // Ownership is given up only after the document is listed; if the listing throws, the
    // unique_ptr still deletes it.
    return document.release();
}

void CloseDocument(CDocument* document) {
    if (host::ReleaseOpenDocument(document)) delete document;
}

namespace host {

const std::vector<CDocument*>& OpenDocuments() { return Documents(); }

void AddOpenDocument(CDocument* document) {
    // A document listed twice would be deleted twice by CloseAllDocuments.
    if (document && std::find(Documents().begin(), Documents().end(), document) == Documents().end())
        Documents().push_back(document);
}

bool ReleaseOpenDocument(CDocument* document) {
    auto it = std::find(Documents().begin(), Documents().end(), document);
    if (it == Documents().end()) return false;
    Documents().erase(it);
    return true;
}

void CloseAllDocuments() {
    std::vector<CDocument*> documents;
    // Empties the list first, so a destructor that looks at or changes it cannot disturb the loop.
    documents.swap(Documents());
    for (CDocument* document : documents) delete document;
}

}  // namespace host
