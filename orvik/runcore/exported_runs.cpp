/*
 * Holds at most one waiting run per design, in a map keyed by the design's address that lasts as
 * long as the process. Taking a run removes its entry, so it cannot be processed twice.
 */
#include "exported_runs.h"

#include <map>

#include "design/design.h"

namespace routerrun {

namespace {

std::map<const CDesign*, ExportedRun>& ExportedRuns() {
    static std::map<const CDesign*, ExportedRun> runs;
    return runs;
}

}  // namespace

int OpenCommandLevel(CDesign* design, int undoLevel) {
    design->StartUndoLevel(undoLevel);
    return design->GetUndoDepth();
}

void CloseUnexportedLevel(CDesign* design, int undoLevel, bool keepChanges) {
    if (keepChanges)
        design->EndUndoLevel(undoLevel);
    else
        design->UndoCurrentLevel();
}

bool CommandLevelIsOpen(const CDesign* design, int undoDepth) {
    return undoDepth > 0 && design->GetUndoDepth() == undoDepth;
}

// Overwriting an entry destroys the older run but leaves its undo level as it is; DropExportedRun
// ends that level.
void KeepExportedRun(CDesign* design, ExportedRun run) { ExportedRuns()[design] = std::move(run); }

std::optional<ExportedRun> TakeExportedRun(CDesign* design) {
    auto& runs = ExportedRuns();
    auto at = runs.find(design);
    if (at == runs.end()) return std::nullopt;
    ExportedRun run = std::move(at->second);
    runs.erase(at);
    return run;
}

void DropExportedRun(CDesign* design, int undoLevel) {
    std::optional<ExportedRun> old = TakeExportedRun(design);
    // With a recorded depth of 3, a current depth of 2 or 4 leaves the levels alone.
    if (old && CommandLevelIsOpen(design, old->undoDepth)) design->EndUndoLevel(undoLevel);
}

}  // namespace routerrun
