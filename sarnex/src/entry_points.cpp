// The plug-in's entry point, called by the host by its bare name.
#include "export_gencad.h"
#include "runtime/module.h"

HOST_PLUGIN_EXPORT void ExportGenCAD(CDesign* design) {
    sarnex::CExportGencad writer;
    writer.Export(CString(), design);
}
