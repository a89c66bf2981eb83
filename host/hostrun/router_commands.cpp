#include "hostrun/router_commands.h"

#include <cstdio>
#include <cstdlib>

#include "afx/document.h"
#include "conduix/result.h"
#include "design/design.h"
#include "utility/system_services.h"

class CDesignDrawing;

namespace hostrun {

namespace {

using RouteAllNetsFn = bool(CDesign*, CDesignDrawing*, bool);
using ProcessFn = bool(CDocument*, const CString&, bool*);
using ExportFn = int(const CString&, CObject*);

bool Missing(const std::string& pluginName, const char* entry) {
    std::fprintf(stderr, "hostrun: plug-in %s has no %s\n", pluginName.c_str(), entry);
    return false;
}

}  // namespace

std::optional<bool> CallRouterCommand(host::PluginLibrary& plugin, const std::string& pluginName,
                                      const std::string& entry, CDesign* design) {
    if (entry == "RouteAllNets") {
        auto* route = plugin.Function<RouteAllNetsFn>("RouteAllNets");
        if (!route) return Missing(pluginName, "RouteAllNets");
        const bool routed = route(design, nullptr, false);
        std::fprintf(stderr, "hostrun: RouteAllNets %s\n", routed ? "routed the design" : "left the design as it was");
        return true;
    }
    if (entry != "Process") return std::nullopt;
    auto* exportFn = plugin.Function<ExportFn>("Export");
    auto* process = plugin.Function<ProcessFn>("Process");
    if (!exportFn) return Missing(pluginName, "Export");
    if (!process) return Missing(pluginName, "Process");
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
