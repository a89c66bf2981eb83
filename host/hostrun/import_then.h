#pragma once
// The import that import, stats, dump and render share: FILE read by the
// plug-in that accepts it (into BASE with --into), then handed on.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hostrun/commands.h"
#include "hostrun/plugin_calls.h"

namespace hostrun {

// Gets the words after FILE and the finished import; an exit code to end
// with, or nothing for the import's own.
using ImportedDesignUse = std::function<std::optional<int>(const std::vector<std::string>& extra, const ImportRun& run)>;

// Reads "FILE [EXTRA...] [--plugin NAME] [--into BASE]" with exactly
// extraWords words after FILE (else prints "usage: hostrun " + usage).
int RunImportThen(const Args& args, const char* usage, std::size_t extraWords, const ImportedDesignUse& use);

}  // namespace hostrun
