// CExportRouter: the export and its options step.
#include "export_router.h"

#include "design/design.h"
#include "design/net.h"
#include "design/workspace.h"
#include "options_step.h"
#include "router_dialogs.h"
#include "router_settings.h"
#include "run_files.h"

namespace wirelink {

// Keeps a reference, so the run's files must outlive the exporter.
CExportRouter::CExportRouter(const routerrun::RunFiles& files) : CExportSpecctra(true), m_Files(files) {
    SetRouterType(RouterTypeQuillpath);
}

ConduixResult CExportRouter::Export(const CString&, CDesign* design) {
    m_pDesign = design;
    if (design) {
        // A new slot for each export, given to the base writer and also stored as a setting, from
        // which ExportDialog reads it back for the unrouting.
        const int slot = CWorkspace::Allocate(nullptr, 0);
        SetUnrouteIgnoreWorkspace(slot);
        RouterSettings(design).Set(kUnrouteIgnoreSlot, slot);
    }
    return CExportSpecctra::Export(m_Files.Path("dsn"), design);
}

// Sets m_Result to ConduixAborted on both ways out that write nothing; only OK, or a run without
// the dialog, reaches DoModal.
void CExportRouter::ExportDialog() {
    routerrun::IgnoredTrackChanges ignored;
    if (!m_bShowRouterDialog) {
        DoModal();
        return;
    }
    m_pDesign->StartUndoLevel(kOptionsUndoLevel);
    CRouterDialog dialog(m_pDesign, m_Files.Path("do"), m_Files.Path("ses"));
    const INT_PTR answer = dialog.DoModal();
    if (answer == IDCANCEL) {
        m_pDesign->UndoCurrentLevel();
        m_Result = ConduixAborted;
        return;
    }
    // After the cancel check, so a cancelled dialog leaves the report choice alone, while
    // save-and-close stores it.
    SetWantReport(dialog.GetWantReport());
    // The route set only chooses what is unrouted: the DSN file does not use it.
    int routeSet = dialog.TakeRouteSet();
    // The dialog has stored its values by now, so these are the user's new choices.
    RouterSettings settings(m_pDesign);
    if (answer == IDOK && !settings.GetBool(kKeepExistingTracks))
        routerrun::UnrouteForRun(m_pDesign, static_cast<int>(settings.Get(kUnrouteIgnoreSlot)),
                                 settings.GetBool(kKeepArcConnections), routeSet);
    // TakeRouteSet handed the slot over, so it is freed here for OK and save-and-close alike; -1
    // means there is none.
    if (routeSet != -1) CWorkspace::Free(routeSet);
    m_pDesign->EndUndoLevel(kOptionsUndoLevel);
    if (answer != IDOK) {
        // Saved and closed: the settings stay, nothing is written.
        m_bSettingsSaved = true;
        m_Result = ConduixAborted;
        return;
    }
    SetUseMinimumWidth(settings.GetBool(kUseMinimumWidths));
    DoModal();
}

}  // namespace wirelink
