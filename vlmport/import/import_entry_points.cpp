// The plug-in's import entry points, called by the host by their bare
// names, and the plug-in's start-up in the host's chain.
#include "afx/file.h"
#include "design/design.h"
#include "import/import_entry_points.h"
#include "import/import_vlm.h"
#include "utility/plugin_entry.h"

namespace {

// Registers the plug-in and gives the host two calls, one to test a file and one to import it,
// each with a worker of its own that lives only for that call.
host::PluginModule gModule("vlmport");

}  // namespace

HOST_PLUGIN_EXPORT bool IsValidImportFile(const CString& path, CDocTemplate** docTemplate) {
    if (docTemplate) *docTemplate = nullptr;
    return host::PluginEntry("vlmport's IsValidImportFile", false, [&] {
        vlmport::CImportVLM worker;
        CDocTemplate* found = nullptr;
        const bool valid = worker.IsValid(path, found);
        // The header check can set a template and still refuse the file for its version, so the
        // template is passed on only for a valid file.
        if (docTemplate) *docTemplate = valid ? found : nullptr;
        return valid;
    });
}

HOST_PLUGIN_EXPORT int Import(const CString& path, CDesign* design) {
    return host::PluginEntry("vlmport's Import", int(ConduixNone), [&] {
        vlmport::CImportVLM worker;
        // The body loop runs only while the result is ConduixNone.
        worker.m_Result = ConduixNone;
        worker.SetDesign(design);
        worker.SetPath(path);
        try {
            worker.DoModal();
        } catch (const CFileException&) {
            worker.m_Result = ConduixNone;
        }
        return worker.m_Result;
    });
}
