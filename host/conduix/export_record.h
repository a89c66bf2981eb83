#pragma once
// The result of the latest export run (CExport::Export), kept for the host
// program: entry points such as ExportGenCAD return nothing, yet the host
// shows whether the file was written.
#include <optional>

namespace host {

void NoteExportRun(int result);
// The result noted since the last call, if any run ended since then.
std::optional<int> TakeExportRun();

}  // namespace host
