// hostrun export: import a file as the open design, then hand the design to
// a plug-in's Export entry and print its result word.
#include <cstdio>
#include <string>

#include "design/design.h"
#include "hostrun/commands.h"
#include "hostrun/options.h"
#include "hostrun/plugin_calls.h"

namespace hostrun {

int RunExport(const Args& args) {
    std::string plugin;
    std::vector<std::string> paths;
    if (!ReadPluginAndWords(args, 2, plugin, paths)) {
        std::fputs("usage: hostrun export --plugin NAME IN OUT\n", stderr);
        return kExitUsage;
    }
    ImportRun source;
    if (std::optional<int> failed = ImportOpenDesign(paths[0], source)) return *failed;

    std::optional<int> result = ExportDesign(plugin, paths[1], source.design);
    if (!result) {
        std::fprintf(stderr, "hostrun: plug-in %s cannot export\n", plugin.c_str());
        return kExitNotAccepted;
    }
    std::printf("%s\n", ResultWord(*result));
    std::fflush(stdout);
    return ExitCodeOf(*result);
}

}  // namespace hostrun
