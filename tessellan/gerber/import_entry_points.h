#pragma once
// The plug-in's single-file entry points, called by the host by their bare names.
#include "afx/string.h"
#include "runtime/module.h"

class CDesign;
class CDocTemplate;

HOST_PLUGIN_EXPORT bool IsValidImportFile(const CString& path, CDocTemplate** docTemplate);
// Imports one Gerber file into the PCB design; a ConduixResult.
HOST_PLUGIN_EXPORT int Import(const CString& path, CDesign* design);

namespace tessellan {

class CImportGerber;

// The settings of a single-file import: the registry's "GerberImport"
// values where they are complete, else tracks and pads on the design's top
// copper and the file's own number format.
void ApplySingleFileSettings(CImportGerber& importer, CDesign* design);

}  // namespace tessellan
