// The plug-in's entry points, called by the host by their bare names.
#include <string>

#include "board_writer.h"
#include "result_import.h"
#include "utility/documents.h"
#include "design/design.h"
#include "runtime/module.h"
#include "utility/plugin_entry.h"

// Three exported calls, each with its body run through host::PluginEntry, join the host to the
// writer and the reader. Export and Import return ConduixNone at once when the document is not a
// CPcbDesign. IsValidImportFile fills docTemplate, if given, before it looks at the file, so it is
// set for a refused file too. It and Import both go through ResultsPath, so the file tested is the
// one read.
HOST_PLUGIN_EXPORT int Export(const CString& path, CObject* document, CString& args) {
    return host::PluginEntry("morvaleport's Export", int(ConduixNone), [&]() -> int {
        auto* design = dynamic_cast<CPcbDesign*>(document);
        if (!design) return ConduixNone;
        morvaleport::CMorvaleOut writer;
        return writer.Run(path, design, args);
    });
}

HOST_PLUGIN_EXPORT bool IsValidImportFile(const CString& path, CDocTemplate** docTemplate) {
    return host::PluginEntry("morvaleport's IsValidImportFile", false, [&]() -> bool {
        if (docTemplate) *docTemplate = GetTypedDocTemplate(RUNTIME_CLASS(CPcbDesign));
        std::string text;
        return morvaleport::ReadResultsFile(morvaleport::ResultsPath(path), text) && morvaleport::StartsWithElements(text);
    });
}

HOST_PLUGIN_EXPORT int Import(const CString& path, CDesign* design) {
    return host::PluginEntry("morvaleport's Import", int(ConduixNone), [&]() -> int {
        if (!dynamic_cast<CPcbDesign*>(design)) return ConduixNone;
        morvaleport::CMorvaleIn reader;
        reader.m_pDesign = design;
        reader.m_Path = morvaleport::ResultsPath(path);
        reader.DoModal();
        return reader.m_Result;
    });
}
