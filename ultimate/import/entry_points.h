#pragma once
// The import entry points the host calls by their bare names.
#include "afx/string.h"
#include "runtime/module.h"

class CDesign;
class CDocTemplate;

// Whether the file is an ULTImate board, schematic or library file, and the
// template of the design kind it fills.
HOST_PLUGIN_EXPORT bool IsValidImportFile(const CString& path, CDocTemplate** docTemplate);
// Fills the design from the file; a ConduixResult.
HOST_PLUGIN_EXPORT int Import(const CString& path, CDesign* design);
