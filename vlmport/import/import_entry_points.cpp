// The plug-in's import entry points, called by the host by their bare
// names, and the plug-in's start-up in the host's chain.
#include "afx/file.h"
#include "design/design.h"
#include "import/import_entry_points.h"
#include "import/import_vlm.h"

namespace {

host::PluginModule gModule("vlmport");

}  // namespace

HOST_PLUGIN_EXPORT bool IsValidImportFile(const CString& path, CDocTemplate** docTemplate) {
    vlmport::CImportVLM worker;
    CDocTemplate* found = nullptr;
    const bool valid = worker.IsValid(path, found);
    if (docTemplate) *docTemplate = valid ? found : nullptr;
    return valid;
}

HOST_PLUGIN_EXPORT int Import(const CString& path, CDesign* design) {
    vlmport::CImportVLM worker;
    worker.m_Result = ConduixNone;
    worker.SetDesign(design);
    worker.SetPath(path);
    try {
        worker.DoModal();
    } catch (const CFileException&) {
        worker.m_Result = ConduixNone;
    }
    return worker.m_Result;
}
