// hostrun command: import a file as the open design, call one of a plug-in's
// design commands on it (as the host's menu would), then print the design.
#include <cstdio>
#include <string>

#include "design/design.h"
#include "design/dump.h"
#include "hostrun/commands.h"
#include "hostrun/options.h"
#include "hostrun/plugin_calls.h"

namespace hostrun {

int RunDesignCommand(const Args& args) {
    std::string plugin;
    std::vector<std::string> words;
    bool unknownOption = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--plugin")
            unknownOption |= !TakeOptionValue(args, i, plugin);
        else if (!args[i].empty() && args[i][0] == '-')
            unknownOption = true;
        else
            words.push_back(args[i]);
    }
    if (plugin.empty() || words.size() != 2 || unknownOption) {
        std::fputs("usage: hostrun command --plugin NAME ENTRY FILE\n", stderr);
        return kExitUsage;
    }
    const std::string& entry = words[0];
    const std::string& file = words[1];

    ImportRun source = ImportFile(file, "", nullptr);
    if (!source.accepted) {
        std::fprintf(stderr, "hostrun: no plug-in accepts %s\n", file.c_str());
        return kExitNotAccepted;
    }
    if (source.result != ConduixCompleted) {
        std::fprintf(stderr, "hostrun: importing %s ended %s\n", file.c_str(), ResultWord(source.result));
        std::printf("%s\n", ResultWord(source.result));
        return ExitCodeOf(source.result);
    }
    if (!CallDesignCommand(plugin, entry, source.design)) return kExitNotAccepted;
    std::fputs(host::DumpDesign(*source.design).c_str(), stdout);
    std::fflush(stdout);
    return 0;
}

}  // namespace hostrun
