// The schematic reader.
#include "import/import_ulti.h"

namespace ultimate {

void CImportUlti::ReadSchematic() {
    InitUnits();
    RunReadingLoop(true);
}

void CImportUlti::ReadSchematicSection(const CString&) { EndRecord(); }

}  // namespace ultimate
