#pragma once
// The router files of a Wirelink run: a private folder of the run's own,
// in which every file is named after the document ("board.dsn",
// "board.do", ...), beside the names the router fixes itself ("autosave.rte",
// "bestsave.rte", the quit file "~quit"). The export prepares the folder
// and the process call that follows takes it over (routerrun's exported runs).
#include <memory>
#include <string>

#include "afx/string.h"
#include "run_files.h"  // the routing run core's

class CDesign;

namespace wirelink {

// The router's fixed file names in the run's folder.
inline constexpr const char* kAutosaveFile = "autosave.rte";
inline constexpr const char* kBestsaveFile = "bestsave.rte";
inline constexpr const char* kQuitFile = "~quit";

// The base name of the router files: the file name of the document's path
// without its extension ("untitled" for a document never saved).
std::string RouterFileBase(CDesign* design);

// A new run folder for the design's router files; null (system error kept)
// when no folder can be made.
std::unique_ptr<routerrun::RunFiles> NewRunFiles(CDesign* design);

}  // namespace wirelink
