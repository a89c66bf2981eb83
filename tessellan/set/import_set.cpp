#include "set/import_set.h"

#include "design/design.h"
#include "drill/drill_points.h"
#include "drill/import_nc_drill.h"
#include "gerber/import_gerber.h"
#include "set/file_entries.h"

namespace tessellan {

namespace {

template <class Entry>
CPoint OffsetOf(const Entry& entry) {
    return CPoint(entry.m_OffsetX, entry.m_OffsetY);
}

CLayer* FlashLayerOf(const CTSIGerberFile& entry) { return entry.m_bImportFlash ? entry.m_pFlashLayer : nullptr; }

}  // namespace

CTSIGerberFile* FindAlignmentFile(const std::vector<CTSIDataFile*>& files) {
    for (CTSIDataFile* file : files) {
        auto* gerber = dynamic_cast<CTSIGerberFile*>(file);
        if (gerber && file->m_Kind == CTSIDataFile::Gerber && gerber->m_bImportDraw &&
            gerber->m_ImportDrawAs == CTSIGerberFile::Tracks)
            return gerber;
    }
    return nullptr;
}

ImportSetResult ImportFileSet(const std::vector<CTSIDataFile*>& files, CDesign* design, const ImportSetParts& parts) {
    ImportSetResult result;
    CDrillPoints drills;
    for (CTSIDataFile* file : files) {
        auto* entry = dynamic_cast<CTSINCDrillFile*>(file);
        if (!entry || file->m_Kind != CTSIDataFile::NCDrill) continue;
        CImportNCDrill importer(drills);
        result.m_Files.emplace_back(file,
                                    importer.ImportDrillFile(entry->m_Path, design, *entry, entry->m_pLayer, OffsetOf(*entry)));
    }
    result.m_Holes = drills.GetCount();

    CTSIGerberFile* alignment = FindAlignmentFile(files);
    if (alignment && !drills.IsEmpty()) {
        CDrillPoints flashes;
        flashes.m_pLayer = alignment->m_pFlashLayer;
        CImportGerber importer;
        importer.m_pDrillPoints = &flashes;
        importer.ImportGerberFile(alignment->m_Path, design, *alignment, alignment->m_pDrawLayer,
                                  FlashLayerOf(*alignment), OffsetOf(*alignment), ImportAsDrillPoints);
        result.m_Flashes = flashes.GetCount();
        if (!flashes.IsEmpty()) result.m_Alignment = AlignDrillPoints(drills, flashes);
    }

    for (CTSIDataFile* file : files) {
        auto* entry = dynamic_cast<CTSIGerberFile*>(file);
        if (!entry || file->m_Kind != CTSIDataFile::Gerber) continue;
        CImportGerber importer;
        importer.m_pDrillPoints = &drills;
        // A file whose draws are not wanted draws nothing: copper without a layer is no item.
        CLayer* drawLayer = entry->m_bImportDraw ? entry->m_pDrawLayer : nullptr;
        const int drawAs = entry->m_bImportDraw ? entry->m_ImportDrawAs : static_cast<int>(ImportAsCopper);
        result.m_Files.emplace_back(file, importer.ImportGerberFile(entry->m_Path, design, *entry, drawLayer,
                                                                    FlashLayerOf(*entry), OffsetOf(*entry), drawAs));
    }

    for (CTSIDataFile* file : files) {
        auto* entry = dynamic_cast<CTSIBOMFile*>(file);
        if (!entry || file->m_Kind != CTSIDataFile::BOM) continue;
        result.m_Files.emplace_back(file, parts.importBOM ? parts.importBOM(*entry, design) : ConduixNone);
    }

    if (design) result.m_Finale = RunFinale(*design, parts.placeParts);
    return result;
}

}  // namespace tessellan
