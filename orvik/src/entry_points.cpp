// The plug-in's entry points, called by the host by their bare names.
#include "design/design.h"
#include "export_router.h"
#include "runtime/module.h"

namespace {

host::PluginModule gModule("orvik");

}  // namespace

HOST_PLUGIN_EXPORT int Export(const CString& path, CObject* document) {
    if (!document || !document->IsKindOf(RUNTIME_CLASS(CPcbDesign))) return ConduixNone;
    orvik::CExportRouter exporter;
    return exporter.Export(path, static_cast<CDesign*>(document));
}
