// The plug-in's entry points, called by the host by their bare names, and
// its message table.
#include "afx/document.h"
#include "afx/string.h"
#include "bm_messages.h"
#include "conduix/result.h"
#include "design/design.h"
#include "import_bmaker.h"
#include "runtime/module.h"
#include "utility/plugin_entry.h"

namespace {

host::PluginModule gModule("carvelin", carvelin::kMessageTable, carvelin::kMessageCount);


// The option set by ImportParams, taken by the next import only.
bool gComponentsOnly = false;

}  // namespace

HOST_PLUGIN_EXPORT int Import(const CString& path, CDesign* design) {
    return host::PluginEntry("carvelin's Import", int(ConduixNone), [&]() -> int {
        carvelin::CImportBMaker worker;
        worker.m_bComponentsOnly = gComponentsOnly;
        // Cleared before the dialog runs, so that an import that fails or is cancelled still uses
        // the option up.
        gComponentsOnly = false;
        worker.m_pDesign = design;
        worker.m_Path = path;
        worker.m_Result = 0;
        // The dialog's work step, OnProcess, sets m_Result; what DoModal itself returns is not
        // used.
        worker.DoModal();
        return worker.m_Result ? ConduixCompleted : ConduixNone;
    });
}

// Option 0 with value 0 asks for components only, and any other value of it takes that back. Other
// option numbers change nothing.
HOST_PLUGIN_EXPORT void ImportParams(int which, int value) {
    host::PluginEntry("carvelin's ImportParams", [&] {
        if (which == 0) gComponentsOnly = value == 0;
    });
}

HOST_PLUGIN_EXPORT bool IsValidImportFile(const CString& path, CDocTemplate** docTemplate) {
    // Cleared ahead of the check, so the caller finds null here even if the check ends in an
    // exception.
    if (docTemplate) *docTemplate = nullptr;
    return host::PluginEntry("carvelin's IsValidImportFile", false, [&]() -> bool {
        carvelin::CImportBMaker worker;
        const bool valid = worker.ReadFile(path, true);
        if (docTemplate) *docTemplate = valid ? worker.m_pDocTemplate : nullptr;
        return valid;
    });
}
