#pragma once
// The host's document templates, one per design kind. The design database
// registers its templates ("pcb", "sch") when libhost is loaded; the
// plug-ins find them by run-time class, by kind name or by description.
#include "afx/document.h"

namespace host {

// Registers a template (kept for the life of the process, not owned by the caller).
// A kind registered twice keeps its first template, which is returned.
CDocTemplate* RegisterDocTemplate(const char* kind, const char* description, const CRuntimeClass* documentClass);

// The template whose documents are exactly of this class, or null.
CDocTemplate* FindDocTemplateOfClass(const CRuntimeClass* documentClass);

}  // namespace host

// The template of a design kind: by document class (or a base of it: the
// first registered template whose class derives from it), or by kind name
// ("pcb", "sch", without regard to case). Null when none.
CDocTemplate* GetTypedDocTemplate(const CRuntimeClass* documentClass);
CDocTemplate* GetTypedDocTemplate(const char* kind);
// The template with this description ("PCB Design"), without regard to case. Null when none.
CDocTemplate* FindDocTemplate(const char* description);
