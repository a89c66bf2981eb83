// The plug-in's entry points, called by the host by their bare names. The
// plug-in joins the host's chain of loaded modules when it is loaded.
#include "entry_points.h"

#include "afx/document.h"
#include "design/design.h"
#include "export_router.h"
#include "route_selected.h"
#include "router_files.h"
#include "routing_run.h"
#include "runtime/module.h"
#include "utility/app_error.h"

namespace {

host::PluginModule gModule("wirelink");

}  // namespace

HOST_PLUGIN_EXPORT int Export(const CString& path, CObject* document) {
    if (!document || !document->IsKindOf(RUNTIME_CLASS(CPcbDesign))) return ConduixNone;
    auto* design = static_cast<CDesign*>(document);
    std::unique_ptr<routerrun::RunFiles> files = wirelink::NewRunFiles(design);
    if (!files) {
        CAppError::ReportLastError();
        return ConduixNone;
    }
    ConduixResult result = ConduixNone;
    {
        wirelink::CExportRouter exporter(*files);
        result = exporter.Export(path, design);
    }
    // Only a written design file waits for the process call; otherwise its folder goes now.
    if (result == ConduixCompleted) wirelink::KeepExportedRun(design, std::move(files));
    return result;
}

HOST_PLUGIN_EXPORT bool Process(CDocument* document, const CString&, bool* done) {
    if (done) *done = false;
    if (!document || !document->IsKindOf(RUNTIME_CLASS(CPcbDesign))) return true;
    auto* design = static_cast<CDesign*>(document);
    const std::unique_ptr<routerrun::RunFiles> files = wirelink::TakeExportedRun(design);
    if (!files) {
        CAppError::ReportError("Export the design for the router first.");
        return true;
    }
    wirelink::RunRouting(design, *files, wirelink::kProcessUndoLevel, true);
    return true;
}

HOST_PLUGIN_EXPORT void WirelinkRouteSelected(CDesign* design) { wirelink::RouteSelected(design); }
