// The plug-in's entry points, called by the host by their bare names, and
// the plug-in's start-up in the host's chain.
#include "afx/file.h"
#include "design/design.h"
#include "dsnbridge/export_specctra.h"
#include "dsnbridge/restore_specctra.h"
#include "router_dialog.h"
#include "router_launch.h"
#include "runtime/module.h"
#include "utility/plugin_entry.h"
#include "utility/app_error.h"

namespace {

// A file-scope object, so its constructor runs as the library loads, ahead of the entry points
// below.
host::PluginModule gModule("dsnbridge");

// The undo level of a session read by the user's command.
constexpr int kRestoreUndoLevel = 15511;

}  // namespace

HOST_PLUGIN_EXPORT int Export(const CString& path, CObject* document, CString& args) {
    return host::PluginEntry("dsnbridge's Export", int(ConduixNone), [&]() -> int {
        // The kind is tested before the static_cast below, which checks nothing itself; a null or
        // other document gives ConduixNone.
        if (!document || !document->IsKindOf(RUNTIME_CLASS(CPcbDesign))) return ConduixNone;
        CExportSpecctra exporter(true);
        const ConduixResult result = exporter.Export(path, static_cast<CDesign*>(document));
        // args is filled only for a completed export; otherwise the caller's string stays as it
        // was.
        if (result == ConduixCompleted) args = exporter.GetSpecctraParameters();
        return result;
    });
}

HOST_PLUGIN_EXPORT bool IsValidImportFile(const CString& path, CDocTemplate** docTemplate) {
    // Cleared outside the guarded body, so the caller finds null even when the body stops before
    // its own assignment.
    if (docTemplate) *docTemplate = nullptr;
    return host::PluginEntry("dsnbridge's IsValidImportFile", false, [&] {
        CRestoreSpecctra reader;
        CDocTemplate* found = nullptr;
        // Any file that is not a session or routes file is simply not ours.
        const bool valid = reader.IsValidFile(path, found);
        if (docTemplate) *docTemplate = valid ? found : nullptr;
        return valid;
    });
}

HOST_PLUGIN_EXPORT int Import(const CString& path, CDesign* design) {
    return host::PluginEntry("dsnbridge's Import", int(ConduixNone), [&]() -> int {
        // No undo level is opened here, unlike in RestoreSpecctra.
        CRestoreSpecctra reader;
        return reader.Restore(path, design);
    });
}

HOST_PLUGIN_EXPORT void LaunchSpecctra(CDesign* design) {
    host::PluginEntry("dsnbridge's LaunchSpecctra", [&] {
        if (!design) return;
        const CString path = dsnbridge::GetDsnFilePath(design);
        // With true the run shows the router dialog first and builds the parameters from its
        // options, after the quoted path. A dismissed dialog sets ConduixAborted, and the router
        // is started only on ConduixCompleted.
        CExportSpecctra exporter(true);
        if (exporter.Export(path, design) == ConduixCompleted)
            dsnbridge::LaunchRouter(path, exporter.GetSpecctraParameters());
    });
}

HOST_PLUGIN_EXPORT void RestoreSpecctra(CDesign* design) {
    host::PluginEntry("dsnbridge's RestoreSpecctra", [&] {
        if (!design) return;
        CString file = dsnbridge::GetSesFilePath(design);
        if (!dsnbridge::BrowseSessionFile(file)) return;
        CRestoreSpecctra reader;
        // Opened only once a file is chosen, so a cancelled browse returns with no level left
        // open.
        design->StartUndoLevel(kRestoreUndoLevel);
        // A read that does not complete is taken back whole.
        if (reader.Restore(file, design) == ConduixCompleted)
            design->EndUndoLevel(kRestoreUndoLevel);
        else
            design->UndoCurrentLevel();
    });
}

HOST_PLUGIN_EXPORT void WriteSpecctraDSN(CDesign* design) {
    host::PluginEntry("dsnbridge's WriteSpecctraDSN", [&] {
        if (!design) return;
        dsnbridge::CWriteDSN dialog(design);
        if (dialog.DoModal() != IDOK) return;
        // With false the run goes to DoModal without the router dialog, since the user has already
        // chosen the file name here.
        CExportSpecctra exporter(false);
        // Any result but ConduixCompleted is reported, an aborted export included.
        if (exporter.Export(dialog.m_FileName, design) != ConduixCompleted)
            CAppError::ReportError(
                FormatString("The DSN file %s was not written.", dialog.m_FileName.GetString()));
    });
}
