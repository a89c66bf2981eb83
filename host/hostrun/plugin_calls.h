#pragma once
// hostrun's side of the plug-in entry points: finding the plug-in that
// reads a file, making the design of the kind it hands back, and calling
// Import and Export as the host does. Every call is guarded: an exception
// that leaves a plug-in is reported, counts as nothing done, and makes the
// run end with kExitPluginRaised.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conduix/result.h"
#include "hostrun/entry_table.h"
#include "runtime/plugin.h"

class CDesign;

namespace hostrun {

constexpr int kExitCompleted = 0;
constexpr int kExitAborted = 1;
constexpr int kExitNone = 2;
constexpr int kExitNotAccepted = 3;
// A plug-in's entry point raised an exception (its own guard reported it, or
// hostrun's caught it): whatever the command's result, the run ends with this.
constexpr int kExitPluginRaised = 71;

// Says on stderr that the plug-in has no such entry; false.
bool ReportMissingEntry(const std::string& pluginName, const std::string& entry);

// Whether an entry point of a plug-in has raised in this run.
bool PluginRaised();

// The plug-ins asked about a file, in this order, when none is named.
const std::vector<std::string>& ImportPluginOrder();

const char* ResultWord(int result);
int ExitCodeOf(int result);

struct ImportRun {
    std::unique_ptr<host::PluginLibrary> plugin;  // kept loaded while the design lives
    std::unique_ptr<CDesign> ownedDesign;          // the design made for the import (null when importing into another)
    CDesign* design = nullptr;
    int result = ConduixNone;
    bool accepted = false;  // false: no plug-in accepts the file (exit 3)
};

// Imports path with the named plug-in or the first that accepts it, into
// `into` when given, else into a new design of the kind the plug-in hands back.
ImportRun ImportFile(const std::string& path, const std::string& pluginName, CDesign* into);

// Says on stderr why no plug-in took the file: the system's reason when it
// cannot be opened, else that no plug-in accepts it.
void ReportNotAccepted(const std::string& path);

// Imports path as the open design for a command that works on it; the
// exit code to end with when that fails (the message is printed), else
// nothing.
std::optional<int> ImportOpenDesign(const std::string& path, ImportRun& run);

// Calls NAME's Export entry with the design; nullopt when the plug-in or its entry is missing.
std::optional<int> ExportDesign(const std::string& pluginName, const std::string& path, CDesign* design);

// The usage error of a `command` that calls a known entry in a form it
// does not take (the message names its form); nothing when the form fits or
// hostrun knows no such entry.
std::optional<int> RefuseOtherForm(const std::string& pluginName, const std::string& entry, CommandForm form);

// Calls NAME's command entry ENTRY that works on the open design, as its
// kind is called; false when the plug-in or its entry is missing.
bool CallDesignCommand(const std::string& pluginName, const std::string& entry, CDesign* design);

// Calls NAME's command entry ENTRY that takes no arguments (a command that
// makes its own design); `then` runs while the plug-in is still loaded.
// False when the plug-in or its entry is missing.
bool CallPlainCommand(const std::string& pluginName, const std::string& entry, const std::function<void()>& then);

}  // namespace hostrun
