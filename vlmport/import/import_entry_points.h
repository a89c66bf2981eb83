#pragma once
// The import entry points the host calls by their bare names.
#include "afx/string.h"
#include "runtime/module.h"

class CDesign;
class CDocTemplate;

// Whether the plug-in reads the file (starting a converter for the host's
// older files), and the template of the design kind the file holds.
HOST_PLUGIN_EXPORT bool IsValidImportFile(const CString& path, CDocTemplate** docTemplate);
// Fills the design from the file; a ConduixResult.
HOST_PLUGIN_EXPORT int Import(const CString& path, CDesign* design);
