#pragma once
// New documents made for an import, and the host's list of open documents.
// A document made here belongs to the host: it stays open until it is
// closed (CloseDocument), and hostrun and the tests find it in the list.
#include <vector>

#include "afx/document.h"

// A new document of the template: a design gets the technology file's
// content (an empty name: none; a file that cannot be read is reported and
// the design stays without it) and the name as its title. Null when the
// template makes no document.
CDocument* CreateNewDocument(CDocTemplate* docTemplate, const char* technologyFile, const char* name);
// Closes an open document: it leaves the list and is deleted. A document not
// in the list is left alone.
void CloseDocument(CDocument* document);

namespace host {

// The open documents, oldest first.
const std::vector<CDocument*>& OpenDocuments();
// Adds a document made elsewhere to the list (the list then owns it).
void AddOpenDocument(CDocument* document);
// Takes a document out of the list without deleting it (the caller owns it).
bool ReleaseOpenDocument(CDocument* document);
void CloseAllDocuments();

}  // namespace host
