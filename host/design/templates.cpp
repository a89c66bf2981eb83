/*
 * Creates the two document templates, each registered once, on the first call of its function, and
 * then returned again from a local static. DesignTemplates() calls both, so the initialiser of
 * g_Registered registers them at load time.
 */
#include "design/templates.h"

#include "design/design.h"
#include "utility/documents.h"

namespace host {

CDocTemplate* PcbDesignTemplate() {
    static CDocTemplate* pcb = RegisterDocTemplate("pcb", "PCB Design", RUNTIME_CLASS(CPcbDesign));
    return pcb;
}

CDocTemplate* ScmDesignTemplate() {
    static CDocTemplate* sch = RegisterDocTemplate("sch", "Schematic Design", RUNTIME_CLASS(CScmDesign));
    return sch;
}

const std::vector<CDocTemplate*>& DesignTemplates() {
    static const std::vector<CDocTemplate*> templates{PcbDesignTemplate(), ScmDesignTemplate()};
    return templates;
}

namespace {

// The templates join the registry when libhost is loaded.
const bool g_Registered = !DesignTemplates().empty();

}  // namespace

}  // namespace host
