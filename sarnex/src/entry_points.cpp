// The plug-in's entry point, called by the host by its bare name.
#include "export_gencad.h"
#include "runtime/module.h"
#include "utility/plugin_entry.h"

HOST_PLUGIN_EXPORT void ExportGenCAD(CDesign* design) {
    host::PluginEntry("sarnex's ExportGenCAD", [&] {
        sarnex::CExportGencad writer;
        writer.Export(CString(), design);
    });
}
