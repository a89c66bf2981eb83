#include "hostrun/plugin_calls.h"
#include "hostrun/router_commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "afx/document.h"
#include "afx/string.h"
#include "conduix/export_record.h"
#include "design/design.h"
#include "utility/plugin_entry.h"
#include "utility/file_path.h"
#include "utility/process.h"
#include "utility/regular_file.h"
#include "utility/replacing_file.h"

namespace hostrun {

namespace {

using IsValidImportFileFn = bool(const CString&, CDocTemplate**);
using ImportFn = int(const CString&, CDesign*);
using ExportFn = int(const CString&, CObject*);
using ExportWithArgsFn = int(const CString&, CObject*, CString&);
using DesignCommandFn = void(CDesign*);
using PlainCommandFn = void();
using ToolProcessFn = bool(CDocument*, const CString&, bool*);

// Plug-ins whose Export also hands back an argument string for the host's next step.
bool ExportTakesArguments(const std::string& name) { return name == "dsnbridge" || name == "morvaleport"; }

// An entry that raised past the plug-in's own guard (or a plug-in without one).
bool gCaughtRaise = false;

template <class Call>
auto Guarded(const std::string& plugin, const char* entry, Call call, decltype(call()) onFailure) {
    try {
        return call();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hostrun: %s's %s raised: %s\n", plugin.c_str(), entry, e.what());
    } catch (...) {
        std::fprintf(stderr, "hostrun: %s's %s raised an exception\n", plugin.c_str(), entry);
    }
    gCaughtRaise = true;
    return onFailure;
}

std::unique_ptr<host::PluginLibrary> LoadPlugin(const std::string& name, bool complain) {
    std::string error;
    auto plugin = host::PluginLibrary::Load(name, &error);
    if (!plugin && complain) std::fprintf(stderr, "hostrun: cannot load plug-in %s: %s\n", name.c_str(), error.c_str());
    return plugin;
}

// Export entries that take only the open design: their options dialog
// proposes the document's path with the format's extension, so the
// document is given the output path first; the result is the export run's.
const char* const kDesignOnlyExports[] = {"ExportGenCAD"};

std::optional<int> ExportDesignOnly(host::PluginLibrary& plugin, const std::string& pluginName,
                                    const std::string& path, CDesign* design) {
    for (const char* entry : kDesignOnlyExports) {
        auto* exportFn = plugin.Function<DesignCommandFn>(entry);
        if (!exportFn) continue;
        if (design) design->SetPathName(path.c_str());
        host::TakeExportRun();
        bool returned = Guarded(pluginName, entry, [&] { exportFn(design); return true; }, false);
        std::optional<int> run = host::TakeExportRun();
        return returned && run ? *run : int(ConduixNone);
    }
    return std::nullopt;
}

bool IsNoRegularFile(const std::string& path) {
    const int error = host::RegularFileReadError(path);
    return error == host::ReplacingFile::kNotRegularFile || error == EISDIR;
}

}  // namespace

bool PluginRaised() { return gCaughtRaise || host::RaisedEntryCount() > 0; }

const std::vector<std::string>& ImportPluginOrder() {
    static const std::vector<std::string> order = {"vlmport", "dsnbridge", "tessellan", "ultimate",
                                                   "carvelin", "morvaleport", "linkroll"};
    return order;
}

const char* ResultWord(int result) {
    switch (result) {
        case ConduixCompleted: return "Completed";
        case ConduixAborted: return "Aborted";
        default: return "None";
    }
}

int ExitCodeOf(int result) {
    switch (result) {
        case ConduixCompleted: return kExitCompleted;
        case ConduixAborted: return kExitAborted;
        default: return kExitNone;
    }
}

ImportRun ImportFile(const std::string& path, const std::string& pluginName, CDesign* into) {
    ImportRun run;
    // No plug-in is asked about a fifo, a device or a folder: its test of
    // the file would wait on the fifo for ever, read the device without end,
    // or take the folder for an empty file.
    if (IsNoRegularFile(path)) return run;
    const CString cpath(path);
    std::vector<std::string> candidates = pluginName.empty() ? ImportPluginOrder() : std::vector<std::string>{pluginName};
    CDocTemplate* docTemplate = nullptr;
    for (const std::string& name : candidates) {
        auto plugin = LoadPlugin(name, !pluginName.empty());
        if (!plugin) continue;
        auto* isValid = plugin->Function<IsValidImportFileFn>("IsValidImportFile");
        if (!isValid) {
            if (!pluginName.empty()) std::fprintf(stderr, "hostrun: plug-in %s has no IsValidImportFile\n", name.c_str());
            continue;
        }
        docTemplate = nullptr;
        bool valid = Guarded(name, "IsValidImportFile", [&] { return isValid(cpath, &docTemplate); }, false);
        if (!valid) continue;
        run.plugin = std::move(plugin);
        run.accepted = true;
        break;
    }
    if (!run.accepted) return run;

    if (into) {
        run.design = into;
    } else {
        CDocument* document = docTemplate ? docTemplate->CreateNewDocument() : nullptr;
        run.ownedDesign.reset(dynamic_cast<CDesign*>(document));
        if (!run.ownedDesign) {
            delete document;
            std::fprintf(stderr, "hostrun: the plug-in that accepts %s handed back no design template\n", path.c_str());
            return run;
        }
        run.ownedDesign->SetPathName(path.c_str());
        run.design = run.ownedDesign.get();
    }
    auto* import = run.plugin->Function<ImportFn>("Import");
    if (!import) {
        std::fprintf(stderr, "hostrun: the plug-in that accepts %s has no Import\n", path.c_str());
        return run;
    }
    run.result = Guarded(run.plugin->Path(), "Import", [&] { return import(cpath, run.design); }, int(ConduixNone));
    return run;
}

void ReportNotAccepted(const std::string& path) {
    // A file that cannot be read is no file of any kind: the user is told
    // why it cannot be read, not that no plug-in knows its kind.
    const int error = host::RegularFileReadError(path);
    if (error != 0)
        std::fprintf(stderr, "hostrun: cannot open %s: %s\n", path.c_str(), host::ReplacingFile::ErrorText(error).c_str());
    else
        std::fprintf(stderr, "hostrun: no plug-in accepts %s\n", path.c_str());
}

std::optional<int> ImportOpenDesign(const std::string& path, ImportRun& run) {
    run = ImportFile(path, "", nullptr);
    if (!run.accepted) {
        ReportNotAccepted(path);
        return kExitNotAccepted;
    }
    if (run.result != ConduixCompleted) {
        std::fprintf(stderr, "hostrun: importing %s ended %s\n", path.c_str(), ResultWord(run.result));
        std::printf("%s\n", ResultWord(run.result));
        return ExitCodeOf(run.result);
    }
    return std::nullopt;
}

std::optional<int> ExportDesign(const std::string& pluginName, const std::string& path, CDesign* design) {
    auto plugin = LoadPlugin(pluginName, true);
    if (!plugin) return std::nullopt;
    const CString cpath(path);
    if (ExportTakesArguments(pluginName)) {
        auto* exportWithArgs = plugin->Function<ExportWithArgsFn>("Export");
        if (!exportWithArgs) return std::nullopt;
        CString arguments;
        int result = Guarded(pluginName, "Export", [&] { return exportWithArgs(cpath, design, arguments); }, int(ConduixNone));
        if (!arguments.IsEmpty()) std::fprintf(stderr, "export arguments: %s\n", arguments.GetString());
        return result;
    }
    auto* exportFn = plugin->Function<ExportFn>("Export");
    if (!exportFn) {
        if (std::optional<int> result = ExportDesignOnly(*plugin, pluginName, path, design)) return result;
        std::fprintf(stderr, "hostrun: plug-in %s has no Export\n", pluginName.c_str());
        return std::nullopt;
    }
    return Guarded(pluginName, "Export", [&] { return exportFn(cpath, design); }, int(ConduixNone));
}

// The autorouter drivers, whose Process and RouteAllNets take the host's tool road.
bool IsRouterDriver(const std::string& pluginName) { return pluginName == "orvik" || pluginName == "wirelink"; }

bool CallDesignCommand(const std::string& pluginName, const std::string& entry, CDesign* design) {
    auto plugin = LoadPlugin(pluginName, true);
    if (!plugin) return false;
    // A tool runner's Process takes the document and the argument string its
    // export handed on: the board file beside the document, named after it.
    if (entry == "Process" && !IsRouterDriver(pluginName)) {
        if (auto* process = plugin->Function<ToolProcessFn>("Process")) {
            CFilePath board(design ? design->GetPathName() : CString());
            board.SetExtension("brd");
            const std::string boardPath(board.GetPath().GetString());
            const CString args = (" " + (boardPath.find(' ') == std::string::npos ? boardPath
                                                                                    : host::QuoteCommandArgument(boardPath)))
                                     .c_str();
            bool done = false;
            if (!Guarded(pluginName, "Process", [&] { return process(design, args, &done); }, false)) return false;
            std::fprintf(stderr, "process %s\n", done ? "done" : "goes on");
            return true;
        }
    }
    if (IsRouterDriver(pluginName)) {
        const std::optional<bool> called = Guarded(
            pluginName, entry.c_str(), [&] { return CallRouterCommand(*plugin, pluginName, entry, design); },
            std::optional<bool>(false));
        if (called) return *called;
    }
    auto* command = plugin->Function<DesignCommandFn>(entry.c_str());
    if (!command) {
        std::fprintf(stderr, "hostrun: plug-in %s has no %s\n", pluginName.c_str(), entry.c_str());
        return false;
    }
    return Guarded(pluginName, entry.c_str(), [&] { command(design); return true; }, false);
}

bool CallPlainCommand(const std::string& pluginName, const std::string& entry, const std::function<void()>& then) {
    auto plugin = LoadPlugin(pluginName, true);
    if (!plugin) return false;
    auto* command = plugin->Function<PlainCommandFn>(entry.c_str());
    if (!command) {
        std::fprintf(stderr, "hostrun: plug-in %s has no %s\n", pluginName.c_str(), entry.c_str());
        return false;
    }
    Guarded(pluginName, entry.c_str(), [&] { command(); return true; }, false);
    if (then) then();
    return true;
}

}  // namespace hostrun
