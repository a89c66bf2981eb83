// The plug-in's entry points, called by the host by their bare names. The
// plug-in joins the host's chain of loaded modules when it is loaded.
#include "entry_points.h"

#include "afx/document.h"
#include "design/design.h"
#include "export_router.h"
#include "exported_runs.h"
#include "route_selected.h"
#include "router_files.h"
#include "routing_run.h"
#include "runtime/module.h"
#include "utility/plugin_entry.h"
#include "utility/app_error.h"

namespace {

// None of the entry points uses this object; its constructor does its work while the library
// loads.
host::PluginModule gModule("wirelink");

}  // namespace

// First half of a pair with Process: the run's files and undo depth are kept for the design and
// taken up again there. The command level opened here stays open after a completed export and is
// closed here after any other result.
HOST_PLUGIN_EXPORT int Export(const CString& path, CObject* document) {
    return host::PluginEntry("wirelink's Export", int(ConduixNone), [&]() -> int {
        // Has to come before the static_cast, which checks nothing itself.
        if (!document || !document->IsKindOf(RUNTIME_CLASS(CPcbDesign))) return ConduixNone;
        auto* design = static_cast<CDesign*>(document);
        routerrun::DropExportedRun(design, wirelink::kProcessUndoLevel);
        std::unique_ptr<routerrun::RunFiles> files = wirelink::NewRunFiles(design);
        if (!files) {
            CAppError::ReportLastError();
            return ConduixNone;
        }
        const int undoDepth = routerrun::OpenCommandLevel(design, wirelink::kProcessUndoLevel);
        ConduixResult result = ConduixNone;
        bool settingsSaved = false;
        {
            // The block ends the exporter, which holds a reference to the run's files, before
            // those files are released or moved into the kept run. The result and the settings
            // flag are declared outside because they are needed afterwards.
            wirelink::CExportRouter exporter(*files);
            result = exporter.Export(path, design);
            settingsSaved = exporter.SettingsSaved();
        }
        // Only a written design file waits for the process call; otherwise its folder goes now.
        if (result != ConduixCompleted) {
            // The flag tells a plain cancel from save-and-close: both end as ConduixAborted, but
            // the second has settings to keep.
            routerrun::CloseUnexportedLevel(design, wirelink::kProcessUndoLevel, settingsSaved);
            return result;
        }
        routerrun::ExportedRun run;
        run.files = std::move(files);
        run.undoDepth = undoDepth;
        routerrun::KeepExportedRun(design, std::move(run));
        return result;
    });
}

// Each path of the lambda returns true, also when there was nothing to route, so the result does
// not say whether routes came back. `done` may be null.
HOST_PLUGIN_EXPORT bool Process(CDocument* document, const CString&, bool* done) {
    return host::PluginEntry("wirelink's Process", false, [&]() -> bool {
        if (done) *done = false;
        if (!document || !document->IsKindOf(RUNTIME_CLASS(CPcbDesign))) return true;
        auto* design = static_cast<CDesign*>(document);
        // Taken out of the keeping, not just looked up; the local then owns the files until
        // RunRouting has returned.
        std::optional<routerrun::ExportedRun> exported = routerrun::TakeExportedRun(design);
        if (!exported || !exported->files) {
            CAppError::ReportError("Export the design for the router first.");
            return true;
        }
        // The last argument compares the design with the undo depth that Export noted when it
        // opened the level.
        wirelink::RunRouting(design, *exported->files, wirelink::kProcessUndoLevel, true,
                             routerrun::CommandLevelIsOpen(design, exported->undoDepth));
        return true;
    });
}

// No kind or null check here: RouteSelected itself returns at once for a null design.
HOST_PLUGIN_EXPORT void WirelinkRouteSelected(CDesign* design) {
    host::PluginEntry("wirelink's WirelinkRouteSelected", [&] { wirelink::RouteSelected(design); });
}
