// CExportRouter: the export and its options step.
#include "export_router.h"

#include "design/design.h"
#include "design/net.h"
#include "design/workspace.h"
#include "layoutkit/nets.h"
#include "router_settings.h"
#include "run_files.h"

namespace wirelink {

CExportRouter::CExportRouter(const routerrun::RunFiles& files) : CExportSpecctra(true), m_Files(files) {
    SetRouterType(RouterTypeQuillpath);
}

ConduixResult CExportRouter::Export(const CString&, CDesign* design) {
    m_pDesign = design;
    if (design) {
        const int slot = CWorkspace::Allocate(nullptr, 0);
        SetUnrouteIgnoreWorkspace(slot);
        RouterSettings(design).Set(kUnrouteIgnoreSlot, slot);
    }
    return CExportSpecctra::Export(m_Files.Path("dsn"), design);
}

void CExportRouter::ExportDialog() {
    // The options step comes with the router dialog.
    DoModal();
}

}  // namespace wirelink
