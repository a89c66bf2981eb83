// The forms after the structure: placement, library, network and wiring.
// Their writers join this file's callers one by one; until then the file
// ends after the structure form, which a router reads as a bare board.
#include "dsnbridge/export_specctra.h"

void CExportSpecctra::PrepareSymbols() {}

void CExportSpecctra::WritePlacementForm() {}

void CExportSpecctra::WriteLibraryForm() {}

void CExportSpecctra::WriteNetworkForm() {}

void CExportSpecctra::WriteWiringForm() {}

void CExportSpecctra::WriteNetClasses() {}
