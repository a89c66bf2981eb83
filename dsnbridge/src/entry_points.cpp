// The plug-in's entry points, called by the host by their bare names, and
// the plug-in's start-up in the host's chain.
#include "afx/file.h"
#include "design/design.h"
#include "dsnbridge/restore_specctra.h"
#include "runtime/module.h"

namespace {

host::PluginModule gModule("dsnbridge");

}  // namespace

HOST_PLUGIN_EXPORT bool IsValidImportFile(const CString& path, CDocTemplate** docTemplate) {
    CRestoreSpecctra reader;
    CDocTemplate* found = nullptr;
    // Any file that is not a session or routes file is simply not ours.
    const bool valid = reader.IsValidFile(path, found);
    if (docTemplate) *docTemplate = valid ? found : nullptr;
    return valid;
}

HOST_PLUGIN_EXPORT int Import(const CString& path, CDesign* design) {
    CRestoreSpecctra reader;
    return reader.Restore(path, design);
}
