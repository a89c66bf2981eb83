// hostrun command: import a file as the open design, call one of a plug-in's
// design commands on it (as the host's menu would), then print the design.
#include <cstdio>
#include <string>

#include "design/design.h"
#include "design/dump.h"
#include "hostrun/commands.h"
#include "hostrun/options.h"
#include "hostrun/plugin_calls.h"
#include "hostrun/selection.h"

namespace hostrun {

int RunDesignCommand(const Args& args) {
    std::string plugin;
    std::vector<std::string> words;
    if (!ReadPluginAndWords(args, 2, plugin, words)) {
        std::fputs("usage: hostrun command --plugin NAME ENTRY FILE\n", stderr);
        return kExitUsage;
    }
    const std::string& entry = words[0];
    ImportRun source;
    if (std::optional<int> failed = ImportOpenDesign(words[1], source)) return *failed;
    if (std::string error; !ApplyScriptedSelection(source.design, &error)) {
        std::fprintf(stderr, "hostrun: %s\n", error.c_str());
        return kExitUsage;
    }

    if (!CallDesignCommand(plugin, entry, source.design)) return kExitNotAccepted;
    std::fputs(host::DumpDesign(*source.design).c_str(), stdout);
    std::fflush(stdout);
    return 0;
}

}  // namespace hostrun
