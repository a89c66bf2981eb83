#pragma once
// The entry points the host calls by their bare names.
#include "afx/string.h"
#include "runtime/module.h"

class CDesign;
class CDocument;
class CObject;

// Writes the design as the router's DSN file into a run folder of its own
// (the path is not used) for the process call that follows; 0 for a
// document that is not a PCB.
HOST_PLUGIN_EXPORT int Export(const CString& path, CObject* document);
// Routes the design on the files its last export wrote; always true.
HOST_PLUGIN_EXPORT bool Process(CDocument* document, const CString& args, bool* done);
// Routes the nets of the design's selection.
HOST_PLUGIN_EXPORT void WirelinkRouteSelected(CDesign* design);
