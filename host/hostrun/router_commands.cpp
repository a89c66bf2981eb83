#include "hostrun/router_commands.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "afx/document.h"
#include "conduix/result.h"
#include "design/design.h"
#include "utility/stoppable_run.h"
#include "utility/system_services.h"

class CDesignDrawing;

namespace hostrun {

namespace {

using RouteAllNetsFn = bool(CDesign*, CDesignDrawing*, bool);
using ProcessFn = bool(CDocument*, const CString&, bool*);
using ExportFn = int(const CString&, CObject*);

// The design file's folder goes on every way out, an exception included.
class PrivateFolder {
public:
    bool Make() { return host::MakePrivateFolder("hostrun-", m_Path); }
    ~PrivateFolder() { Remove(); }
    void Remove() {
        std::error_code ignored;
        if (!m_Path.IsEmpty()) std::filesystem::remove_all(m_Path.GetString(), ignored);
        m_Path.Empty();
    }
    const CString& Path() const { return m_Path; }

private:
    CString m_Path;
};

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
    PrivateFolder folder;
    if (!folder.Make()) {
        std::fprintf(stderr, "hostrun: no temporary folder for the design file\n");
        return true;
    }
    if (exportFn(folder.Path() + "design.dsn", design) != ConduixCompleted) {
        std::fprintf(stderr, "hostrun: the export before Process did not complete\n");
        return true;
    }
    // A router run that the host is told to stop during ends the host: the folder goes first.
    const host::StopTidyUp tidyUp([&folder] { folder.Remove(); });
    bool done = false;
    process(design, CString(), &done);
    return true;
}

}  // namespace hostrun
