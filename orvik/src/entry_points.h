#pragma once
// The entry points the host calls by their bare names.
#include "afx/string.h"
#include "runtime/module.h"

class CDesign;
class CDesignDrawing;
class CDocument;
class CObject;

// Writes the design as the router's DSN file at the path (0 for a document that is not a PCB).
HOST_PLUGIN_EXPORT int Export(const CString& path, CObject* document);
// Routes the design on the file the last export wrote; always true.
HOST_PLUGIN_EXPORT bool Process(CDocument* document, const CString& args, bool* done);
// Writes, routes and reads back the whole design; true when the routes were read back.
HOST_PLUGIN_EXPORT bool RouteAllNets(CDesign* design, CDesignDrawing* drawing, bool silent);
