/*
 * Finds the plug-in entries hostrun may call in one fixed table and turns an entry's kind into the
 * command form that calls it or into help text. Both lookups first reduce a library path to the
 * plug-in's name, then scan the rows from the top and hand back a pointer into the static table,
 * which stays valid for the whole run and is not the caller's to free. An unknown entry gives
 * null, which EntryFunction turns into a null function. No library is loaded here and no state
 * changes.
 */
#include "hostrun/entry_table.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace hostrun {

namespace {

using enum EntryKind;

// Zipper's and relicon's functions are C++ symbols, found under their names
// with the argument types encoded.
constexpr Entry kEntries[] = {
    {"vlmport", "IsValidImportFile", FileTest},
    {"vlmport", "Import", Import},
    {"vlmport", "Export", Export},
    {"vlmport", "ChangeRouterSettings", DesignCommand},
    {"dsnbridge", "IsValidImportFile", FileTest},
    {"dsnbridge", "Import", Import},
    {"dsnbridge", "Export", ExportWithArguments},
    {"dsnbridge", "LaunchSpecctra", DesignCommand},
    {"dsnbridge", "RestoreSpecctra", DesignCommand},
    {"dsnbridge", "WriteSpecctraDSN", DesignCommand},
    {"orvik", "Export", Export},
    {"orvik", "Process", RouterProcess},
    {"orvik", "RouteAllNets", RouteAllNets},
    {"wirelink", "Export", Export},
    {"wirelink", "Process", RouterProcess},
    {"wirelink", "WirelinkRouteSelected", DesignCommand},
    {"tessellan", "IsValidImportFile", FileTest},
    {"tessellan", "Import", Import},
    {"tessellan", "TessellanImport", PlainCommand},
    {"ultimate", "IsValidImportFile", FileTest},
    {"ultimate", "Import", Import},
    {"carvelin", "IsValidImportFile", FileTest},
    {"carvelin", "Import", Import},
    {"carvelin", "ImportParams", ImportOption},
    {"sarnex", "ExportGenCAD", DesignExport},
    {"linkroll", "IsValidImportFile", FileTest},
    {"linkroll", "Import", Import},
    {"linkroll", "Export", Export},
    {"morvaleport", "IsValidImportFile", FileTest},
    {"morvaleport", "Import", Import},
    {"morvaleport", "Export", ExportWithArguments},
    {"morvale", "Process", ToolProcess},
    {"zipper", "_Z8AddToZipRK7CStringS1_S1_", ZipAdd},
    {"zipper", "_Z14ExtractFromZipRK7CStringS1_S1_", ZipExtract},
    {"zipper", "_Z7IsInZipRK7CStringS1_", ZipTest},
    {"zipper", "_Z13RemoveFromZipRK7CStringS1_", ZipRemove},
    {"relicon", "_Z7getVELMPKc", PathOnly},
    // Libkeeper's library is named libkeeper.so, so the loader finds it as "keeper".
    {"keeper", "_Z9makeIndexPc", PathOnly},
    // The host's test plug-in, in a folder hostrun reads only when
    // SUITE_PLUGIN_DIR names it.
    {"test_import", "IsValidImportFile", FileTest},
    {"test_import", "Import", Import},
    {"test_import", "RaiseUnguarded", PlainCommand},
};

// A plug-in named by its library's path ("…/libvlmport.so") is the one of
// that name, as the loader names its libraries.
std::string_view PluginName(std::string_view plugin) {
    const std::size_t slash = plugin.rfind('/');
    if (slash == std::string_view::npos) return plugin;
    std::string_view file = plugin.substr(slash + 1);
    // The prefix and suffix take six characters together, so "/p/libvlmport.so" has the
    // 13-character file name "libvlmport.so" and gives substr(3, 7), "vlmport". A file named just
    // "lib.so" would leave an empty name, so it fails the size test and the whole path comes back.
    // The result is a view into the caller's string and must not outlive it.
    if (file.starts_with("lib") && file.ends_with(".so") && file.size() > 6) return file.substr(3, file.size() - 6);
    return plugin;
}

}  // namespace

const Entry* FindEntry(const std::string& plugin, const std::string& symbol) {
    const std::string_view name = PluginName(plugin);
    // The rows hold C strings, but each comparison has a string_view or std::string on its other
    // side, so it compares characters and not addresses.
    const auto found = std::find_if(std::begin(kEntries), std::end(kEntries),
                                    [&](const Entry& entry) { return entry.plugin == name && entry.symbol == symbol; });
    return found == std::end(kEntries) ? nullptr : found;
}

// The first matching row wins, so row order matters where a plug-in has several entries of a kind:
// dsnbridge with DesignCommand gives LaunchSpecctra.
const Entry* FindEntryOfKind(const std::string& plugin, EntryKind kind) {
    const std::string_view name = PluginName(plugin);
    const auto found = std::find_if(std::begin(kEntries), std::end(kEntries),
                                    [&](const Entry& entry) { return entry.plugin == name && entry.kind == kind; });
    return found == std::end(kEntries) ? nullptr : found;
}

CommandForm CommandFormOf(EntryKind kind) {
    switch (kind) {
        case DesignExport:
        case DesignCommand:
        case RouteAllNets:
        case RouterProcess:
        case ToolProcess: return CommandForm::OnOpenDesign;
        case PlainCommand: return CommandForm::WithoutFile;
        // A kind added to the enum lands here until it is listed above, so the command forms
        // refuse it. A kind listed under OnOpenDesign must also have a signature that
        // CallDesignEntry knows how to call.
        default: return CommandForm::None;
    }
}

// RefuseOtherForm prints the text straight after "PLUGIN's ENTRY", so each phrase has to begin
// with a verb. The names come from the table row, so a plug-in given by its path is shown by its
// short name.
std::string DescribeForm(const Entry& entry) {
    const std::string plugin = entry.plugin;
    const std::string symbol = entry.symbol;
    switch (entry.kind) {
        case FileTest:
        case Import: return "is an import entry: hostrun import FILE --plugin " + plugin;
        case Export:
        case ExportWithArguments: return "is an export entry: hostrun export --plugin " + plugin + " IN OUT";
        case DesignExport:
        case DesignCommand:
        case RouteAllNets:
        case RouterProcess:
        case ToolProcess: return "works on an open design: hostrun command --plugin " + plugin + " " + symbol + " FILE";
        case PlainCommand: return "makes its own design and takes no file: hostrun command --plugin " + plugin + " " + symbol;
        case ImportOption: return "takes an import option's number and value, which no hostrun command gives";
        case PathOnly: return "takes a plain path and is called by the suite's own programs, not by hostrun";
        case ZipAdd: return "is a zip service entry: hostrun zip add ARCHIVE FILE [NAME]";
        case ZipExtract: return "is a zip service entry: hostrun zip extract ARCHIVE NAME";
        case ZipTest: return "is a zip service entry: hostrun zip test ARCHIVE NAME";
        case ZipRemove: return "is a zip service entry: hostrun zip remove ARCHIVE NAME";
    }
    // Every enumerator returns above; leaving out a default lets the compiler's switch warnings
    // point at a new kind without a text.
    return {};
}

}  // namespace hostrun
