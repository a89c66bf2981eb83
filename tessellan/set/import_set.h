#pragma once
// The multi-file import: a list of Gerber, NC drill and BOM files read into
// one PCB design. The drill files are read first into one drill point list,
// which is aligned to the flashes of the first tracks file; every Gerber file
// is then imported with the aligned holes at hand, the BOM files fill the
// parts list, and the finale tidies the design and moves it onto the grid.
#include <functional>
#include <optional>
#include <vector>

#include "conduix/result.h"
#include "set/alignment.h"
#include "set/finale.h"

class CDesign;

namespace tessellan {

class CTSIDataFile;
class CTSIBOMFile;
class CTSIGerberFile;

// The parts of the run that belong to the bill-of-materials import.
struct ImportSetParts {
    // Reads one BOM file into the design's parts list.
    std::function<ConduixResult(CTSIBOMFile& entry, CDesign* design)> importBOM;
    // Places the collected parts (the finale's second step).
    std::function<void(CDesign& design)> placeParts;
};

struct ImportSetResult {
    // Each file's result in list order of its kind's pass (drill, Gerber, BOM).
    std::vector<std::pair<const CTSIDataFile*, ConduixResult>> m_Files;
    std::size_t m_Holes = 0;    // drill points read
    std::size_t m_Flashes = 0;  // flashes of the alignment file
    // The Gerber file the drill data was aligned to: the first tracks file read (null: none).
    const CTSIGerberFile* m_pAlignmentFile = nullptr;
    std::optional<AlignmentResult> m_Alignment;
    std::optional<FinaleResult> m_Finale;
};

// The bill-of-materials steps as the command runs them: each BOM file read
// into the design's parts list, and at the end the listed parts added to
// the design (the list is then deleted and "PlacementChanged" sent).
ImportSetParts BillOfMaterialsParts();
void PlacePartsList(CDesign& design);

// The Gerber entries whose flashes the drill data may be aligned to, those
// whose draws are imported as tracks, in list order: the first of them that
// can be read is used.
std::vector<CTSIGerberFile*> AlignmentFiles(const std::vector<CTSIDataFile*>& files);
// The first of them, or null.
CTSIGerberFile* FindAlignmentFile(const std::vector<CTSIDataFile*>& files);

// Imports the files into the design (the finale is skipped without one).
ImportSetResult ImportFileSet(const std::vector<CTSIDataFile*>& files, CDesign* design, const ImportSetParts& parts);

}  // namespace tessellan
