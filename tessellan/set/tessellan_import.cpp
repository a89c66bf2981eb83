// TessellanImport: the host command that builds a new PCB design from a set
// of Gerber, NC drill and BOM files chosen in the file list dialog.
#include "set/tessellan_import.h"

#include "utility/plugin_entry.h"
#include "set/import_set.h"
#include "set/tsi_data.h"
#include "set/tsi_dialog.h"

HOST_PLUGIN_EXPORT void TessellanImport() {
    host::PluginEntry("tessellan's TessellanImport", [&] {
        using namespace tessellan;
        CTSIData data;
        {
            CTSIDialog dialog(data, nullptr);
            if (dialog.DoModal() != IDOK) return;
        }
        ImportFileSet(data.Files(), data.m_pDesign, BillOfMaterialsParts());
    });
}
