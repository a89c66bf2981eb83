#pragma once
// The host's document templates, one per design kind, as the plug-ins find
// them: by run-time class, by kind name or by description. The templates
// themselves are kept by the class library (afx/document.h).
#include "afx/document.h"

// The template of a design kind: by document class (or a base of it: the
// first registered template whose class derives from it), or by kind name
// ("pcb", "sch", without regard to case). Null when none.
CDocTemplate* GetTypedDocTemplate(const CRuntimeClass* documentClass);
CDocTemplate* GetTypedDocTemplate(const char* kind);
// The template with this description ("PCB Design"), without regard to case. Null when none.
CDocTemplate* FindDocTemplate(const char* description);
