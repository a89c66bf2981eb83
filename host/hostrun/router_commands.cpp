/*
 * Runs an autorouter plug-in's command on the open design, calling it in one of two shapes chosen
 * by the entry's kind. The result tells only whether the entries were found, so a failed folder or
 * export still gives true and is told on stderr alone.
 */
#include "hostrun/router_commands.h"

#include <cstdio>
#include <cstdlib>

#include "afx/document.h"
#include "conduix/result.h"
#include "design/design.h"
#include "hostrun/plugin_calls.h"
#include "utility/system_services.h"

class CDesignDrawing;

namespace hostrun {

bool CallRouterCommand(host::PluginLibrary& plugin, const std::string& pluginName, const Entry& entry,
                       CDesign* design) {
    if (auto* route = EntryFunction<EntryKind::RouteAllNets>(plugin, &entry)) {
        const bool routed = route(design, nullptr, false);
        std::fprintf(stderr, "hostrun: RouteAllNets %s\n", routed ? "routed the design" : "left the design as it was");
        return true;
    }
    // Reached when the entry did not resolve as RouteAllNets; a kind other than RouterProcess is
    // then reported as missing.
    if (entry.kind != EntryKind::RouterProcess) return ReportMissingEntry(pluginName, entry.symbol);
    // Both entries are looked up before the folder is made, so nothing is exported for a plug-in
    // that lacks Process.
    auto* exportFn = EntryFunction<EntryKind::Export>(plugin, pluginName, "Export");
    auto* process = EntryFunction<EntryKind::RouterProcess>(plugin, &entry);
    if (!exportFn) return ReportMissingEntry(pluginName, "Export");
    if (!process) return ReportMissingEntry(pluginName, entry.symbol);
    // The design file's folder goes on every way out, an exception or a stop included.
    host::PrivateFolder folder;
    if (!folder.Make("hostrun-")) {
        std::fprintf(stderr, "hostrun: no temporary folder for the design file\n");
        return true;
    }
    if (exportFn(folder.Path() + "design.dsn", design) != ConduixCompleted) {
        std::fprintf(stderr, "hostrun: the export before Process did not complete\n");
        return true;
    }
    bool done = false;
    process(design, CString(), &done);
    return true;
}

}  // namespace hostrun
