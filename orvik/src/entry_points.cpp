// The plug-in's entry points, called by the host by their bare names.
#include <ctime>
#include <filesystem>

#include "entry_points.h"

#include "afx/document.h"
#include "design/design.h"
#include "export_router.h"
#include "layoutkit/rules_bar.h"
#include "router_settings.h"
#include "routing_run.h"
#include "run_files.h"
#include "runtime/module.h"
#include "utility/app_error.h"

namespace {

host::PluginModule gModule("orvik");

void TakeTimeStamp() { orvik::TimeStamp() = static_cast<long>(std::time(nullptr)); }

}  // namespace

HOST_PLUGIN_EXPORT int Export(const CString& path, CObject* document) {
    if (!document || !document->IsKindOf(RUNTIME_CLASS(CPcbDesign))) return ConduixNone;
    // The later process call runs the router on this very file, its run named from this stamp.
    TakeTimeStamp();
    orvik::CExportRouter exporter;
    const ConduixResult result = exporter.Export(path, static_cast<CDesign*>(document));
    if (result == ConduixCompleted) orvik::LastExportPath() = path;
    return result;
}

HOST_PLUGIN_EXPORT bool Process(CDocument* document, const CString&, bool* done) {
    if (done) *done = false;
    if (!document || !document->IsKindOf(RUNTIME_CLASS(CPcbDesign))) return true;
    auto* design = static_cast<CDesign*>(document);
    const CString source = orvik::LastExportPath();
    std::error_code ec;
    if (source.IsEmpty() || !std::filesystem::is_regular_file(source.GetString(), ec)) {
        CAppError::ReportError("Export the design for the router first.");
        return true;
    }
    // The run works on its own copy in a private folder, beside the router's outputs.
    routerrun::RunFiles files;
    if (!files.Create(orvik::TimeStamp()) ||
        !std::filesystem::copy_file(source.GetString(), files.Path("dsn").GetString(), ec)) {
        if (ec) host::KeepSystemError(ec.value());
        CAppError::ReportLastError();
        return true;
    }
    if (orvik::RunRouting(design, design->GetFirstDrawing(), files, orvik::kProcessUndoLevel, true))
        CRulesBarUpdater().UpdateAll(design);
    return true;
}

HOST_PLUGIN_EXPORT bool RouteAllNets(CDesign* design, CDesignDrawing* drawing, bool silent) {
    if (!design) return false;
    TakeTimeStamp();
    routerrun::RunFiles files;
    if (!files.Create(orvik::TimeStamp())) {
        CAppError::ReportLastError();
        return false;
    }
    {
        orvik::CExportRouter exporter;
        exporter.m_Flag = 1;
        exporter.SetUseMinimumWidth(orvik::RouterSettings(design).GetUseMinimumWidths());
        if (silent) exporter.SetShowRouterDialog(false);
        if (exporter.Export(files.Path("dsn"), design) != ConduixCompleted) return false;
    }
    const bool routed = orvik::RunRouting(design, drawing, files, orvik::kRouteAllNetsUndoLevel, silent);
    if (routed) CRulesBarUpdater().UpdateAll(design);
    return routed;
}
