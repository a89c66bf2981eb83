/*
 * Loads plug-ins, looks their entries up in the table, calls them with exceptions caught, and
 * turns the outcome into result words and exit codes. ImportFile asks candidates in turn whether
 * they read the file, then makes or borrows a design and has the accepting plug-in fill it; the
 * ImportRun keeps that library together with the design. The export and command calls hold their
 * library only until they return. An exception caught here sets a process-wide flag that stays set
 * and that PluginRaised reports at the end.
 */
#include "hostrun/plugin_calls.h"

#include "hostrun/commands.h"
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

// An entry that raised past the plug-in's own guard (or a plug-in without one).
bool gCaughtRaise = false;

// Runs the call and gives onFailure instead of letting an exception out. The failure value has the
// call's own return type, so a call cannot return void; callers wrap void entries in a lambda that
// returns true.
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

// Null when the library does not load. ImportFile passes complain as false while it works through
// the default order, so a plug-in that is not installed is skipped without a message.
std::unique_ptr<host::PluginLibrary> LoadPlugin(const std::string& name, bool complain) {
    std::string error;
    auto plugin = host::PluginLibrary::Load(name, &error);
    if (!plugin && complain) std::fprintf(stderr, "hostrun: cannot load plug-in %s: %s\n", name.c_str(), error.c_str());
    return plugin;
}

// An export entry that takes only the open design: its options dialog
// proposes the document's path with the format's extension, so the
// document is given the output path first; the result is the export run's.
std::optional<int> ExportDesignOnly(host::PluginLibrary& plugin, const std::string& pluginName,
                                    const std::string& path, CDesign* design) {
    const Entry* entry = FindEntryOfKind(pluginName, EntryKind::DesignExport);
    auto* exportFn = EntryFunction<EntryKind::DesignExport>(plugin, entry);
    // A null entry also gives a null function, so past this line entry can be dereferenced.
    if (!exportFn) return std::nullopt;
    if (design) design->SetPathName(path.c_str());
    // The value is dropped on purpose: a run left over from an earlier export must not be taken
    // for this one's result below.
    host::TakeExportRun();
    bool returned = Guarded(pluginName, entry->symbol, [&] { exportFn(design); return true; }, false);
    std::optional<int> run = host::TakeExportRun();
    // An entry that raised, or returned without leaving an export run, counts as None.
    return returned && run ? *run : int(ConduixNone);
}

// True only for something that is there but is no regular file. Any other read error gives false,
// and the path goes on to the plug-ins' own tests.
bool IsNoRegularFile(const std::string& path) {
    const int error = host::RegularFileReadError(path);
    return error == host::ReplacingFile::kNotRegularFile || error == EISDIR;
}

}  // namespace

// Gives false so that a caller can report and fail in one return statement.
bool ReportMissingEntry(const std::string& pluginName, const std::string& entry) {
    std::fprintf(stderr, "hostrun: plug-in %s has no %s\n", pluginName.c_str(), entry.c_str());
    return false;
}

// Joins two sources: exceptions that reached Guarded here, and those counted on the host's side.
bool PluginRaised() { return gCaughtRaise || host::RaisedEntryCount() > 0; }

// The order decides which plug-in gets a file that several would accept, since ImportFile stops at
// the first.
const std::vector<std::string>& ImportPluginOrder() {
    static const std::vector<std::string> order = {"vlmport", "dsnbridge", "tessellan", "ultimate",
                                                   "carvelin", "morvaleport", "linkroll"};
    return order;
}

// Any value other than the two named ones reads as None; ExitCodeOf groups them the same way, so
// word and exit code agree.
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

// Callers must check accepted first and then design: a file can be accepted and still leave design
// null, when the plug-in hands back no template that makes a CDesign. With into given, that design
// is filled and ownedDesign stays empty.
ImportRun ImportFile(const std::string& path, const std::string& pluginName, CDesign* into) {
    ImportRun run;
    // No plug-in is asked about a fifo, a device or a folder: its test of
    // the file would wait on the fifo for ever, read the device without end,
    // or take the folder for an empty file.
    if (IsNoRegularFile(path)) return run;
    const CString cpath(path);
    std::vector<std::string> candidates = pluginName.empty() ? ImportPluginOrder() : std::vector<std::string>{pluginName};
    CDocTemplate* docTemplate = nullptr;
    std::string acceptedBy;
    for (const std::string& name : candidates) {
        auto plugin = LoadPlugin(name, !pluginName.empty());
        if (!plugin) continue;
        auto* isValid = EntryFunction<EntryKind::FileTest>(*plugin, name, "IsValidImportFile");
        if (!isValid) {
            if (!pluginName.empty()) std::fprintf(stderr, "hostrun: plug-in %s has no IsValidImportFile\n", name.c_str());
            continue;
        }
        // Cleared for each candidate, because a plug-in that refused the file may have set it, and
        // that plug-in's library is let go at the end of its turn.
        docTemplate = nullptr;
        bool valid = Guarded(name, "IsValidImportFile", [&] { return isValid(cpath, &docTemplate); }, false);
        if (!valid) continue;
        // The library has to stay loaded past the loop: the template, the design made from it and
        // the Import function all come from it.
        run.plugin = std::move(plugin);
        run.accepted = true;
        acceptedBy = name;
        break;
    }
    if (!run.accepted) return run;

    if (into) {
        run.design = into;
    } else {
        CDocument* document = docTemplate ? docTemplate->CreateNewDocument() : nullptr;
        // The cast gives null for a missing document and for one of another class. In the second
        // case nothing owns the document yet, so it is deleted below; deleting null does nothing.
        run.ownedDesign.reset(dynamic_cast<CDesign*>(document));
        if (!run.ownedDesign) {
            delete document;
            std::fprintf(stderr, "hostrun: the plug-in that accepts %s handed back no design template\n", path.c_str());
            return run;
        }
        // Set before Import runs. A borrowed design keeps the path it already has.
        run.ownedDesign->SetPathName(path.c_str());
        run.design = run.ownedDesign.get();
    }
    auto* import = EntryFunction<EntryKind::Import>(*run.plugin, acceptedBy, "Import");
    if (!import) {
        std::fprintf(stderr, "hostrun: the plug-in that accepts %s has no Import\n", path.c_str());
        return run;
    }
    // After an exception the result is None, but run keeps whatever the plug-in had put into the
    // design.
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

// Gives an exit code when the command should end and nothing when the design is ready. Only the
// default plug-in order is tried.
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

// Tries the three export signatures in turn; the table row's kind lets at most one through. For
// example, dsnbridge takes the first, vlmport the second, and sarnex, which has no entry named
// Export, the third. No value means there was nothing to call, while an export that raised gives
// None as its result.
std::optional<int> ExportDesign(const std::string& pluginName, const std::string& path, CDesign* design) {
    auto plugin = LoadPlugin(pluginName, true);
    if (!plugin) return std::nullopt;
    const CString cpath(path);
    if (auto* exportWithArgs = EntryFunction<EntryKind::ExportWithArguments>(*plugin, pluginName, "Export")) {
        CString arguments;
        int result = Guarded(pluginName, "Export", [&] { return exportWithArgs(cpath, design, arguments); }, int(ConduixNone));
        // Goes to stderr so that stdout carries only the result word.
        if (!arguments.IsEmpty()) std::fprintf(stderr, "export arguments: %s\n", arguments.GetString());
        return result;
    }
    if (auto* exportFn = EntryFunction<EntryKind::Export>(*plugin, pluginName, "Export"))
        return Guarded(pluginName, "Export", [&] { return exportFn(cpath, design); }, int(ConduixNone));
    if (std::optional<int> result = ExportDesignOnly(*plugin, pluginName, path, design)) return result;
    std::fprintf(stderr, "hostrun: plug-in %s has no Export\n", pluginName.c_str());
    return std::nullopt;
}

namespace {

// A tool runner's Process takes the document and the argument string its
// export handed on: the board file beside the document, named after it.
bool CallToolProcess(host::PluginLibrary& plugin, const std::string& pluginName, const Entry& entry, CDesign* design) {
    auto* process = EntryFunction<EntryKind::ToolProcess>(plugin, &entry);
    if (!process) return ReportMissingEntry(pluginName, entry.symbol);
    CFilePath board(design ? design->GetPathName() : CString());
    board.SetExtension("brd");
    const std::string boardPath(board.GetPath().GetString());
    // The argument starts with a space either way: /t/a.brd becomes " /t/a.brd", while a path
    // holding a space is quoted first.
    const CString args =
        (" " + (boardPath.find(' ') == std::string::npos ? boardPath : host::QuoteCommandArgument(boardPath))).c_str();
    // Starts false, so a tool that leaves it alone is reported as still going on. That is still a
    // success; only a false return or an exception fails the call.
    bool done = false;
    if (!Guarded(pluginName, entry.symbol, [&] { return process(design, args, &done); }, false)) return false;
    std::fprintf(stderr, "process %s\n", done ? "done" : "goes on");
    return true;
}

bool CallDesignEntry(host::PluginLibrary& plugin, const std::string& pluginName, const Entry& entry, CDesign* design) {
    switch (entry.kind) {
        case EntryKind::ToolProcess: return CallToolProcess(plugin, pluginName, entry, design);
        case EntryKind::RouteAllNets:
        case EntryKind::RouterProcess:
            // The guard covers all of CallRouterCommand, not just the plug-in's function.
            return Guarded(pluginName, entry.symbol, [&] { return CallRouterCommand(plugin, pluginName, entry, design); },
                           false);
        default: break;
    }
    // A design command, or an export that takes only the design, called as the menu calls it.
    auto* command = entry.kind == EntryKind::DesignExport ? EntryFunction<EntryKind::DesignExport>(plugin, &entry)
                                                          : EntryFunction<EntryKind::DesignCommand>(plugin, &entry);
    // Also catches a kind that fits neither signature, because EntryFunction refuses a row of
    // another kind.
    if (!command) return ReportMissingEntry(pluginName, entry.symbol);
    return Guarded(pluginName, entry.symbol, [&] { command(design); return true; }, false);
}

}  // namespace

// Needs only the table, not the library. An unknown entry is let through, so the later call
// reports it as missing; vlmport's Import asked for as a design command has form None, so its
// proper command line is printed and the exit code is 64.
std::optional<int> RefuseOtherForm(const std::string& pluginName, const std::string& entry, CommandForm form) {
    const Entry* row = FindEntry(pluginName, entry);
    if (row == nullptr || CommandFormOf(row->kind) == form) return std::nullopt;
    std::fprintf(stderr, "hostrun: %s's %s %s\n", pluginName.c_str(), entry.c_str(), DescribeForm(*row).c_str());
    return kExitUsage;
}

bool CallDesignCommand(const std::string& pluginName, const std::string& entry, CDesign* design) {
    auto plugin = LoadPlugin(pluginName, true);
    if (!plugin) return false;
    const Entry* row = FindEntry(pluginName, entry);
    // The form is checked here too, so a caller that skipped RefuseOtherForm cannot get an import
    // or zip entry called with a design.
    if (row == nullptr || CommandFormOf(row->kind) != CommandForm::OnOpenDesign) return ReportMissingEntry(pluginName, entry);
    return CallDesignEntry(*plugin, pluginName, *row, design);
}

bool CallPlainCommand(const std::string& pluginName, const std::string& entry, const std::function<void()>& then) {
    auto plugin = LoadPlugin(pluginName, true);
    if (!plugin) return false;
    auto* command = EntryFunction<EntryKind::PlainCommand>(*plugin, pluginName, entry);
    if (!command) return ReportMissingEntry(pluginName, entry);
    // The outcome is dropped: an exception still lets then run and the call return true, and shows
    // up through PluginRaised.
    Guarded(pluginName, entry.c_str(), [&] { command(); return true; }, false);
    // Runs while the plug-in is still loaded, so designs the command left open can be used and
    // closed with their code in place.
    if (then) then();
    return true;
}

}  // namespace hostrun
