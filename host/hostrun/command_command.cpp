// hostrun command: import a file as the open design, call one of a plug-in's
// design commands on it (as the host's menu would), then print the design.
// Without a file, the command is one that makes its own design (a whole set
// of manufacturing files read into a new PCB design): every design it left
// open is printed.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "conduix/new_document.h"
#include "design/design.h"
#include "design/dump.h"
#include "hostrun/commands.h"
#include "hostrun/options.h"
#include "hostrun/plugin_calls.h"
#include "hostrun/selection.h"

namespace hostrun {

namespace {

int RunCommandWithoutDesign(const std::string& plugin, const std::string& entry) {
    const std::vector<CDocument*> before = host::OpenDocuments();
    int printed = 0;
    const bool called = CallPlainCommand(plugin, entry, [&] {
        for (CDocument* document : host::OpenDocuments()) {
            if (std::find(before.begin(), before.end(), document) != before.end()) continue;
            if (!document->IsKindOf(RUNTIME_CLASS(CDesign))) continue;
            std::fputs(host::DumpDesign(*static_cast<CDesign*>(document)).c_str(), stdout);
            ++printed;
        }
        std::fflush(stdout);
        // The host closes its documents when it quits.
        host::CloseAllDocuments();
    });
    if (!called) return kExitNotAccepted;
    if (printed == 0) {
        std::fprintf(stderr, "hostrun: %s made no design\n", entry.c_str());
        return kExitAborted;
    }
    return 0;
}

}  // namespace

int RunDesignCommand(const Args& args) {
    std::string plugin;
    std::vector<std::string> words;
    if (ReadPluginAndWords(args, 1, plugin, words)) {
        if (std::optional<int> refused = RefuseOtherForm(plugin, words[0], CommandForm::WithoutFile)) return *refused;
        return RunCommandWithoutDesign(plugin, words[0]);
    }
    plugin.clear();
    words.clear();
    if (!ReadPluginAndWords(args, 2, plugin, words)) {
        std::fputs("usage: hostrun command --plugin NAME ENTRY [FILE]\n", stderr);
        return kExitUsage;
    }
    const std::string& entry = words[0];
    if (std::optional<int> refused = RefuseOtherForm(plugin, entry, CommandForm::OnOpenDesign)) return *refused;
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
