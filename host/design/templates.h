#pragma once
// The document templates of the two design kinds: "pcb" ("PCB Design",
// CPcbDesign) and "sch" ("Schematic Design", CScmDesign).
#include <vector>

#include "afx/document.h"

namespace host {

// Both templates, PCB first; they live as long as the process.
const std::vector<CDocTemplate*>& DesignTemplates();
CDocTemplate* PcbDesignTemplate();
CDocTemplate* ScmDesignTemplate();

}  // namespace host
