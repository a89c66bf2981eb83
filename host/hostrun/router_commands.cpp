#include "hostrun/router_commands.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "afx/document.h"
#include "conduix/result.h"
#include "design/design.h"
#include "hostrun/plugin_calls.h"
#include "utility/stoppable_run.h"
#include "utility/system_services.h"

class CDesignDrawing;

namespace hostrun {

namespace {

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

}  // namespace

bool CallRouterCommand(host::PluginLibrary& plugin, const std::string& pluginName, const Entry& entry,
                       CDesign* design) {
    if (auto* route = EntryFunction<EntryKind::RouteAllNets>(plugin, &entry)) {
        const bool routed = route(design, nullptr, false);
        std::fprintf(stderr, "hostrun: RouteAllNets %s\n", routed ? "routed the design" : "left the design as it was");
        return true;
    }
    if (entry.kind != EntryKind::RouterProcess) return ReportMissingEntry(pluginName, entry.symbol);
    auto* exportFn = EntryFunction<EntryKind::Export>(plugin, pluginName, "Export");
    auto* process = EntryFunction<EntryKind::RouterProcess>(plugin, &entry);
    if (!exportFn) return ReportMissingEntry(pluginName, "Export");
    if (!process) return ReportMissingEntry(pluginName, entry.symbol);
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
