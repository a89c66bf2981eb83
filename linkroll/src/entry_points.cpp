// The plug-in's entry points, called by the host by their bare names.
// Files named *.csv go to the placement import, every other file to the
// netlist reader.
#include "afx/file.h"
#include "design/design.h"
#include "import_component_csv.h"
#include "layoutkit/project_collate.h"
#include "netlist_in.h"
#include "netlist_out.h"
#include "runtime/module.h"
#include "utility/plugin_entry.h"
#include "utility/file_path.h"

namespace {

// Import and IsValidImportFile both choose their reader through this test, so a file is checked by
// the same class that later reads it.
bool IsPlacementFile(const CString& path) { return CFilePath(path).EqualExtension("csv"); }

// DoModal runs the export and its own return value is dropped; the outcome is read from m_Result,
// which starts as ConduixNone.
int WriteNetlist(const CString& path, CDesign* design) {
    linkroll::CVLMNetlistOut writer;
    writer.m_Result = ConduixNone;
    writer.m_PathName = path;
    writer.m_pDesign = design;
    writer.DoModal();
    return writer.m_Result;
}

}  // namespace

// A PCB design is written as it stands, while a schematic or a project is first collated into one
// schematic design. A null document, another type or a failed collation gives ConduixNone.
HOST_PLUGIN_EXPORT int Export(const CString& path, CObject* document) {
    return host::PluginEntry("linkroll's Export", int(ConduixNone), [&]() -> int {
        if (!document) return ConduixNone;
        if (document->IsKindOf(RUNTIME_CLASS(CPcbDesign))) return WriteNetlist(path, static_cast<CDesign*>(document));
        if (document->IsKindOf(RUNTIME_CLASS(CScmDesign)) || document->IsKindOf(RUNTIME_CLASS(CProject))) {
            CProjectCollate collate;
            collate.Set(static_cast<CDocument*>(document));
            CScmDesign* design = collate.LoadScmDesign(nullptr);
            return design ? WriteNetlist(path, design) : ConduixNone;
        }
        return ConduixNone;
    });
}

// Only a PCB design is accepted; the null test must come before IsKindOf, which needs an object.
HOST_PLUGIN_EXPORT int Import(const CString& path, CDesign* design) {
    return host::PluginEntry("linkroll's Import", int(ConduixNone), [&]() -> int {
        if (!design || !design->IsKindOf(RUNTIME_CLASS(CPcbDesign))) return ConduixNone;
        if (IsPlacementFile(path)) {
            linkroll::CImportComponentCSV worker;
            return worker.Import(path, design);
        }
        linkroll::CVLMNetlistIn worker;
        return worker.Import(path, design);
    });
}

// The caller may pass a null docTemplate. Otherwise it is cleared before the guarded call, so it
// is already null if that call ends early.
HOST_PLUGIN_EXPORT bool IsValidImportFile(const CString& path, CDocTemplate** docTemplate) {
    if (docTemplate) *docTemplate = nullptr;
    return host::PluginEntry("linkroll's IsValidImportFile", false, [&]() -> bool {
        CDocTemplate* found = nullptr;
        bool valid = false;
        if (IsPlacementFile(path)) {
            linkroll::CImportComponentCSV worker;
            valid = worker.IsValidFile(path, found);
        } else {
            linkroll::CVLMNetlistIn worker;
            valid = worker.IsValidFile(path, found);
        }
        // A template is handed on only for a valid file: CImportComponentCSV::Open, for one, sets
        // its template before it has checked the header.
        if (docTemplate) *docTemplate = valid ? found : nullptr;
        return valid;
    });
}
