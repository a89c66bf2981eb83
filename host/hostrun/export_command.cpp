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
    bool unknownOption = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--plugin")
            unknownOption |= !TakeOptionValue(args, i, plugin);
        else if (!args[i].empty() && args[i][0] == '-')
            unknownOption = true;
        else
            paths.push_back(args[i]);
    }
    if (plugin.empty() || paths.size() != 2 || unknownOption) {
        std::fputs("usage: hostrun export --plugin NAME IN OUT\n", stderr);
        return kExitUsage;
    }

    ImportRun source = ImportFile(paths[0], "", nullptr);
    if (!source.accepted) {
        std::fprintf(stderr, "hostrun: no plug-in accepts %s\n", paths[0].c_str());
        return kExitNotAccepted;
    }
    if (source.result != ConduixCompleted) {
        std::fprintf(stderr, "hostrun: importing %s ended %s\n", paths[0].c_str(), ResultWord(source.result));
        std::printf("%s\n", ResultWord(source.result));
        return ExitCodeOf(source.result);
    }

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
