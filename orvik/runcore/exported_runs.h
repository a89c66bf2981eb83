#pragma once
// What a driver's export leaves for the process call that follows it, kept
// per design: the host calls the two entry points one after the other, and
// an export of another design in between must not change what this one
// routes. The command's undo level is opened before the export's options
// step and stays open until the run has ended, so that a run that brings
// nothing back takes the options step's unrouting back as well.
#include <memory>
#include <optional>

#include "afx/string.h"
#include "run_files.h"

class CDesign;

namespace routerrun {

struct ExportedRun {
    // The run's folder, when the export wrote into one.
    std::unique_ptr<RunFiles> files;
    // The file the export wrote, and the time stamp taken for it.
    CString designFile;
    long stamp = 0;
    // The design's undo depth with the command's level open (0: no level is open).
    int undoDepth = 0;
};

// Opens the command's undo level before its export; the depth that marks it.
int OpenCommandLevel(CDesign* design, int undoLevel);
// Ends the command's level after an export that wrote nothing: what a
// save-and-close stored stays; otherwise everything the command changed
// (the options step's unrouting above all) is taken back.
void CloseUnexportedLevel(CDesign* design, int undoLevel, bool keepChanges);
// True when the level marked by `undoDepth` is still the design's newest.
bool CommandLevelIsOpen(const CDesign* design, int undoDepth);

// Keeps what the export wrote for the design's next process call.
void KeepExportedRun(CDesign* design, ExportedRun run);
// Hands over what the last export wrote for the design; nothing when none waits.
std::optional<ExportedRun> TakeExportedRun(CDesign* design);
// Before a new export: a run never processed gives way, its command level
// ended with what it did (the export completed).
void DropExportedRun(CDesign* design, int undoLevel);

}  // namespace routerrun
