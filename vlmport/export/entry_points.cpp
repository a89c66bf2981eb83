// The plug-in's export entry points, called by the host by their bare names.
#include "design/design.h"
#include "export/export_vlm.h"
#include "export/router_dialog.h"
#include "runtime/module.h"
#include "utility/plugin_entry.h"

HOST_PLUGIN_EXPORT int Export(const CString& path, CObject* document) {
    return host::PluginEntry("vlmport's Export", int(ConduixNone), [&]() -> int {
        if (!document ||
            !(document->IsKindOf(RUNTIME_CLASS(CPcbDesign)) || document->IsKindOf(RUNTIME_CLASS(CScmDesign))))
            return ConduixNone;
        vlmport::CExportVLM worker;
        return worker.Export(path, static_cast<CDesign*>(document));
    });
}

HOST_PLUGIN_EXPORT void ChangeRouterSettings(CDesign* design) {
    host::PluginEntry("vlmport's ChangeRouterSettings", [&] {
        if (!design) return;
        design->StartUndoLevel(vlmport::kUndoRouterSettings);
        vlmport::CRouterDialog dialog(nullptr);
        dialog.SetDesign(design, -1);
        dialog.DoModal();
        // A plain Cancel takes back what a refused OK had already stored.
        if (dialog.ClosedWithSave())
            design->EndUndoLevel(vlmport::kUndoRouterSettings);
        else
            design->UndoCurrentLevel();
    });
}
