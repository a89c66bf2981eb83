#include "hostrun/router_commands.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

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

template <class Call>
bool Guard(const std::string& plugin, const char* entry, Call call) {
    try {
        return call();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hostrun: %s's %s raised: %s\n", plugin.c_str(), entry, e.what());
    } catch (...) {
        std::fprintf(stderr, "hostrun: %s's %s raised an exception\n", plugin.c_str(), entry);
    }
    return false;
}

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
        const bool routed = Guard(pluginName, "RouteAllNets", [&] { return route(design, nullptr, false); });
        std::fprintf(stderr, "hostrun: RouteAllNets %s\n", routed ? "routed the design" : "left the design as it was");
        return true;
    }
    if (entry != "Process") return std::nullopt;
    auto* exportFn = plugin.Function<ExportFn>("Export");
    auto* process = plugin.Function<ProcessFn>("Process");
    if (!exportFn) return Missing(pluginName, "Export");
    if (!process) return Missing(pluginName, "Process");
    CString folder;
    if (!host::MakePrivateFolder("hostrun-", folder)) {
        std::fprintf(stderr, "hostrun: no temporary folder for the design file\n");
        return true;
    }
    const CString path = folder + "design.dsn";
    const int exported = Guard(pluginName, "Export", [&] { return exportFn(path, design) == ConduixCompleted; });
    if (exported) {
        bool done = false;
        Guard(pluginName, "Process", [&] { return process(design, CString(), &done); });
    } else {
        std::fprintf(stderr, "hostrun: the export before Process did not complete\n");
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder.GetString(), ignored);
    return true;
}

}  // namespace hostrun
