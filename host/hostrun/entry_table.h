#pragma once
// Every entry point of the suite's plug-ins that hostrun may call, with the
// kind that fixes its signature. A symbol becomes a function only through a
// row of this table and only as the row's kind: an entry called through a
// signature it does not have reads or jumps through whatever lies in the
// registers (a crash, or worse, a run that seems to succeed).
#include <string>

#include "runtime/plugin.h"

class CDesign;
class CDesignDrawing;
class CDocTemplate;
class CDocument;
class CObject;
class CString;

namespace hostrun {

enum class EntryKind {
    FileTest,             // does the plug-in read this file
    Import,               // reads the file into the design
    Export,               // writes the open document to the path
    ExportWithArguments,  // the same, handing back an argument string for the host's next step
    DesignExport,         // an export that takes only the open design and asks for its path
    DesignCommand,        // a menu command on the open design
    RouteAllNets,         // routes the design: drawing and a silent flag besides
    RouterProcess,        // the router run after the router driver's export
    ToolProcess,          // a tool run on the document with the board file's path
    PlainCommand,         // a command that makes its own design
    ImportOption,         // sets an import option: its number and value
    PathOnly,             // takes a plain path; called by the suite's own programs
    ZipAdd,
    ZipExtract,
    ZipTest,
    ZipRemove,
};

template <EntryKind K>
struct EntrySignature;
template <> struct EntrySignature<EntryKind::FileTest> { using Type = bool(const CString&, CDocTemplate**); };
template <> struct EntrySignature<EntryKind::Import> { using Type = int(const CString&, CDesign*); };
template <> struct EntrySignature<EntryKind::Export> { using Type = int(const CString&, CObject*); };
template <> struct EntrySignature<EntryKind::ExportWithArguments> { using Type = int(const CString&, CObject*, CString&); };
template <> struct EntrySignature<EntryKind::DesignExport> { using Type = void(CDesign*); };
template <> struct EntrySignature<EntryKind::DesignCommand> { using Type = void(CDesign*); };
template <> struct EntrySignature<EntryKind::RouteAllNets> { using Type = bool(CDesign*, CDesignDrawing*, bool); };
template <> struct EntrySignature<EntryKind::RouterProcess> { using Type = bool(CDocument*, const CString&, bool*); };
template <> struct EntrySignature<EntryKind::ToolProcess> { using Type = bool(CDocument*, const CString&, bool*); };
template <> struct EntrySignature<EntryKind::PlainCommand> { using Type = void(); };
template <> struct EntrySignature<EntryKind::ImportOption> { using Type = void(int, int); };
template <> struct EntrySignature<EntryKind::PathOnly> { using Type = void(const char*); };
template <> struct EntrySignature<EntryKind::ZipAdd> { using Type = bool(const CString&, const CString&, const CString&); };
template <> struct EntrySignature<EntryKind::ZipExtract> { using Type = bool(const CString&, const CString&, const CString&); };
template <> struct EntrySignature<EntryKind::ZipTest> { using Type = bool(const CString&, const CString&); };
template <> struct EntrySignature<EntryKind::ZipRemove> { using Type = bool(const CString&, const CString&); };

struct Entry {
    const char* plugin;
    const char* symbol;
    EntryKind kind;
};

// The row of the plug-in's entry of that name; null when hostrun knows none.
const Entry* FindEntry(const std::string& plugin, const std::string& symbol);

// The plug-in's first entry of that kind; null when it has none.
const Entry* FindEntryOfKind(const std::string& plugin, EntryKind kind);

// Which `hostrun command` form calls an entry of this kind.
enum class CommandForm { OnOpenDesign, WithoutFile, None };
CommandForm CommandFormOf(EntryKind kind);

// What the entry takes and the hostrun command line that calls it, for the
// usage error of a call in the wrong form.
std::string DescribeForm(const Entry& entry);

// The plug-in's function for the row, taken as the signature of the row's
// kind; null when the row is of another kind or the plug-in lacks the symbol.
template <EntryKind K>
typename EntrySignature<K>::Type* EntryFunction(const host::PluginLibrary& plugin, const Entry* entry) {
    if (entry == nullptr || entry->kind != K) return nullptr;
    return plugin.Function<typename EntrySignature<K>::Type>(entry->symbol);
}

template <EntryKind K>
typename EntrySignature<K>::Type* EntryFunction(const host::PluginLibrary& plugin, const std::string& pluginName,
                                                const std::string& symbol) {
    return EntryFunction<K>(plugin, FindEntry(pluginName, symbol));
}

}  // namespace hostrun
