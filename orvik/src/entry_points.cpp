// The plug-in's entry points, called by the host by their bare names.
#include <ctime>
#include <filesystem>

#include "entry_points.h"

#include "afx/document.h"
#include "design/design.h"
#include "export_router.h"
#include "exported_runs.h"
#include "layoutkit/rules_bar.h"
#include "router_settings.h"
#include "routing_run.h"
#include "run_files.h"
#include "runtime/module.h"
#include "utility/plugin_entry.h"
#include "utility/app_error.h"

namespace {

host::PluginModule gModule("orvik");

// Puts the current time, in whole seconds, into the stamp that all calls here share. The run's
// files are named from it, so it is taken before a folder is created or an exported run is kept.
void TakeTimeStamp() { orvik::TimeStamp() = static_cast<long>(std::time(nullptr)); }

}  // namespace

// First half of a route that takes two calls. It drops any run still kept for the design, opens an
// undo level, writes the file, and keeps the path, stamp and undo depth for Process to pick up.
// The level stays open on success only, because Process goes on with it or undoes it.
HOST_PLUGIN_EXPORT int Export(const CString& path, CObject* document) {
    return host::PluginEntry("orvik's Export", int(ConduixNone), [&]() -> int {
        if (!document || !document->IsKindOf(RUNTIME_CLASS(CPcbDesign))) return ConduixNone;
        auto* design = static_cast<CDesign*>(document);
        routerrun::DropExportedRun(design, orvik::kProcessUndoLevel);
        // The later process call runs the router on this very file, its run named from this stamp.
        TakeTimeStamp();
        const int undoDepth = routerrun::OpenCommandLevel(design, orvik::kProcessUndoLevel);
        ConduixResult result = ConduixNone;
        bool settingsSaved = false;
        {
            // The exporter lives in a block of its own, so its workspace slots are freed before
            // the level is closed or the run is kept. What is still needed from it is copied out
            // first.
            orvik::CExportRouter exporter;
            result = exporter.Export(path, design);
            settingsSaved = exporter.SettingsSaved();
        }
        // The options step may have saved settings although no file was written, so the closing
        // call is told which of the two happened.
        if (result != ConduixCompleted) {
            routerrun::CloseUnexportedLevel(design, orvik::kProcessUndoLevel, settingsSaved);
            return result;
        }
        routerrun::ExportedRun run;
        run.designFile = path;
        run.stamp = orvik::TimeStamp();
        run.undoDepth = undoDepth;
        routerrun::KeepExportedRun(design, std::move(run));
        return result;
    });
}

// Second half of the route. Taking the kept run also removes it, so a second Process without a new
// Export ends in the message below.
HOST_PLUGIN_EXPORT bool Process(CDocument* document, const CString&, bool* done) {
    return host::PluginEntry("orvik's Process", false, [&]() -> bool {
        if (done) *done = false;
        if (!document || !document->IsKindOf(RUNTIME_CLASS(CPcbDesign))) return true;
        auto* design = static_cast<CDesign*>(document);
        // Only the file exported for this very design is routed here.
        std::optional<routerrun::ExportedRun> exported = routerrun::TakeExportedRun(design);
        // False without a kept run, so the undo calls below touch only a level that Export opened.
        const bool levelOpen = exported && routerrun::CommandLevelIsOpen(design, exported->undoDepth);
        std::error_code ec;
        // With the error code argument, a missing file gives false instead of an exception.
        if (!exported || !std::filesystem::is_regular_file(exported->designFile.GetString(), ec)) {
            if (levelOpen) design->UndoCurrentLevel();
            CAppError::ReportError("Export the design for the router first.");
            return true;
        }
        // The run works on its own copy in a private folder, beside the router's outputs.
        routerrun::RunFiles files;
        // The folder comes first, as Path needs it. The copy is skipped when the folder fails.
        if (!files.Create(exported->stamp) ||
            !std::filesystem::copy_file(exported->designFile.GetString(), files.Path("dsn").GetString(), ec)) {
            // Only the copy can have set ec at this point. When Create failed, ec is still clear
            // and the error Create kept is the one reported.
            if (ec) host::KeepSystemError(ec.value());
            if (levelOpen) design->UndoCurrentLevel();
            CAppError::ReportLastError();
            return true;
        }
        if (orvik::RunRouting(design, design->GetFirstDrawing(), files, orvik::kProcessUndoLevel, true, levelOpen))
            CRulesBarUpdater().UpdateAll(design);
        return true;
    });
}

// Does in one call what Export and Process share between them. The file is written straight into
// the private folder, so no copy is made and no run is kept.
HOST_PLUGIN_EXPORT bool RouteAllNets(CDesign* design, CDesignDrawing* drawing, bool silent) {
    return host::PluginEntry("orvik's RouteAllNets", false, [&]() -> bool {
        if (!design) return false;
        TakeTimeStamp();
        routerrun::RunFiles files;
        // Comes before the undo level is opened, so a failure here leaves no level to close.
        if (!files.Create(orvik::TimeStamp())) {
            CAppError::ReportLastError();
            return false;
        }
        routerrun::OpenCommandLevel(design, orvik::kRouteAllNetsUndoLevel);
        {
            orvik::CExportRouter exporter;
            exporter.m_Flag = 1;
            // Set here because a silent export skips the options step, which would otherwise pass
            // this setting on.
            exporter.SetUseMinimumWidth(orvik::RouterSettings(design).GetUseMinimumWidths());
            if (silent) exporter.SetShowRouterDialog(false);
            if (exporter.Export(files.Path("dsn"), design) != ConduixCompleted) {
                routerrun::CloseUnexportedLevel(design, orvik::kRouteAllNetsUndoLevel, exporter.SettingsSaved());
                return false;
            }
        }
        const bool routed = orvik::RunRouting(design, drawing, files, orvik::kRouteAllNetsUndoLevel, silent, true);
        if (routed) CRulesBarUpdater().UpdateAll(design);
        return routed;
    });
}
