#pragma once
// Technology files: the starting content of a new design. The stand-in's
// technology files are text files named "*.tech" in the technology folder
// (env HOST_TECHNOLOGY_DIR, else the data folder of kind 4), one layer a line:
//
//     layer SIDE USAGE NAME      # side 0 top, 1 bottom, 2 inner, 3 all; usage 2 or 4
//
// '#' starts a comment. A new PCB design made with one gets the layers in
// that order, the default layer order and the through-hole span.
#include "afx/string.h"
#include "afx/window.h"

class CDesign;

// Fills the list with the technology files for designs of the class (their
// file names, sorted); nothing is selected.
void FillTechFileComboBox(CComboBox* combo, const CRuntimeClass* designClass);
// The technology file last used for designs of the class (empty when none).
CString GetLastTechnologyFile(const CRuntimeClass* designClass);
void SetLastTechnologyFile(const CRuntimeClass* designClass, const char* file);

namespace host {

// The technology folder, with a trailing '/'.
CString TechnologyFolder();
// Adds the layers of the technology file (a name in the technology folder,
// or a path) to the design; false, with the reason, when the file cannot be
// read or a line is not understood (the design then holds the lines before it).
bool ApplyTechnologyFile(CDesign* design, const char* file, CString* error);
// The default pad and track layers of a new design, where it has none: the
// top side's copper layer and its electrical layer.
void SetStartLayers(CDesign* design);

}  // namespace host
