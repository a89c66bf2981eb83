#include "set/import_set.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bom/import_bom.h"
#include "design/design.h"
#include "layoutkit/parts_list.h"
#include "utility/events.h"
#include "drill/drill_points.h"
#include "drill/import_nc_drill.h"
#include "gerber/import_gerber.h"
#include "set/file_entries.h"
#include "set/skipped_files.h"
#include "set/tsi_messages.h"
#include "utility/app_error.h"

namespace tessellan {

namespace {

template <class Entry>
CPoint OffsetOf(const Entry& entry) {
    return CPoint(entry.m_OffsetX, entry.m_OffsetY);
}

bool IsCopper(const CLayer* layer) {
    const int usage = layer->GetUsage();
    return usage == UsageElectrical || usage == UsageCopper || layer->IsSpan();
}

// The layer of the entry's flashes. A file on a layer that is not copper (a
// solder mask, a paste layer) flashes openings over the pads, not pads: its
// flashes stay on its own layer, where they meet no copper pad to restyle.
CLayer* FlashLayerOf(const CTSIGerberFile& entry) {
    if (!entry.m_bImportFlash) return nullptr;
    CLayer* own = entry.m_pDrawLayer;
    if (own && entry.m_pFlashLayer && !IsCopper(own) && IsCopper(entry.m_pFlashLayer)) return own;
    return entry.m_pFlashLayer;
}

CLayer* FindLayerOrSpan(const CDesign& design, const std::string& name) {
    if (CLayer* layer = design.FindLayer(name.c_str())) return layer;
    POSITION pos;
    for (CLayerSpan* span = design.FirstLayerSpan(pos); span; span = design.NextLayerSpan(pos))
        if (name == span->GetName().GetString()) return span;
    return nullptr;
}

// The layers the entries and the drill data point at, kept by name: a file
// whose run is undone puts the design back as it was, and the layers the
// entries held are then found again by their names.
class LayerKeeper {
public:
    void Keep(CLayer*& slot) {
        if (slot) m_Names[slot] = slot->GetName().GetString();
        m_Slots.push_back(&slot);
    }

    void Refresh(const CDesign& design, CDrillPoints& drills) {
        // Old pointers serve only as keys here: what they pointed at is gone.
        auto found = [&](CLayer* old) -> CLayer* {
            const auto name = m_Names.find(old);
            return old && name != m_Names.end() ? FindLayerOrSpan(design, name->second) : nullptr;
        };
        std::unordered_map<const CLayer*, std::string> names;
        for (CLayer** slot : m_Slots) {
            const auto name = m_Names.find(*slot);
            CLayer* now = found(*slot);
            if (now) names[now] = name->second;
            *slot = now;
        }
        drills.RemapLayers(found);
        m_Names = std::move(names);
    }

private:
    std::unordered_map<const CLayer*, std::string> m_Names;
    std::vector<CLayer**> m_Slots;
};

void ReportNoAlignment(const CTSIGerberFile& file, const AlignmentResult& alignment, std::size_t holes,
                       std::size_t flashes) {
    // Under 8 holes or flashes the threshold is below 2, and a shift needs two holes on flashes.
    std::string reason;
    if (alignment.m_Threshold < 2) {
        reason = holes <= flashes ? "too few holes to align (" + std::to_string(holes) + ")"
                                  : "too few flashes to align (" + std::to_string(flashes) + ")";
        reason += ": no shift brings two of the holes onto flashes";
    } else {
        reason = "no shift brings enough of them onto flashes (" + std::to_string(alignment.m_Best) + " of the " +
                 std::to_string(alignment.m_Threshold) + " pairs needed)";
    }
    CAppError::ReportError(MsgNoAlignment, file.m_Path, reason.c_str());
}

// How the alignment scaled the drill data, as the user is told it: "by 0.1",
// "by 100"; empty when the data is at the scale read.
std::string ScalingOf(const std::optional<AlignmentResult>& alignment) {
    if (!alignment || !alignment->m_bScaled) return {};
    if (alignment->m_Shrinks > 0) return "by 0." + std::string(static_cast<std::size_t>(alignment->m_Shrinks - 1), '0') + "1";
    return "by 1" + std::string(static_cast<std::size_t>(alignment->m_Grows), '0');
}

// Hits that no flash took as its hole, per drill file: a hole where no pad
// is (a mounting hole under a mask opening only) is not in the design, and
// the user is told how many and where the first of them lies.
// Of data the alignment scaled, the place is given as the file gives it.
void ReportHitsWithoutPad(const std::vector<CTSIDataFile*>& files, const CDrillPoints& drills, const CDesign* design,
                          const std::string& scaling) {
    struct Unmet {
        int count = 0;
        const CDrillPoint* first = nullptr;
    };
    std::unordered_map<std::string, Unmet> unmet;
    for (std::size_t i = 0; i < drills.GetCount(); ++i) {
        const CDrillPoint& hit = drills.GetAt(i);
        if (hit.m_bMetPad || !hit.m_pWidth) continue;
        // A second hit on a hole that a pad took meets that pad too.
        const CDrillPoint* same = drills.Match(hit.m_Point, hit.m_pWidth->m_pLayer, 0);
        if (same && same->m_bMetPad) continue;
        Unmet& file = unmet[hit.m_pWidth->m_File];
        ++file.count;
        if (!file.first || hit.m_Line < file.first->m_Line) file.first = &hit;
    }
    auto at = [design](std::int32_t value) {
        return design ? design->DsuToString(value, true).str() : std::to_string(value);
    };
    for (const CTSIDataFile* file : files) {
        if (file->m_Kind != CTSIDataFile::NCDrill) continue;
        const auto found = unmet.find(file->m_Path.str());
        if (found == unmet.end()) continue;
        const CDrillPoint& first = *found->second.first;
        const CPoint place = scaling.empty() ? first.m_Point : first.m_Read;
        std::string which = std::to_string(found->second.count) + " of them, the first at (" + at(place.x) + ", " +
                            at(place.y) + ")";
        if (!scaling.empty()) which += " as the file gives it, the data scaled " + scaling + " to align it,";
        which += " on line " + std::to_string(first.m_Line);
        CAppError::ReportError(MsgHitsWithoutPad, file->m_Path, which.c_str());
        unmet.erase(found);  // a file listed twice is told once
    }
}

}  // namespace

void PlacePartsList(CDesign& design) {
    CPartsList* list = CPartsList::GetPartsList(&design, true);
    if (!list) return;
    list->AddPartsToDesign();
    delete list;
    CEvt::Send("PlacementChanged", &design, 0);
}

ImportSetParts BillOfMaterialsParts() {
    ImportSetParts parts;
    parts.importBOM = [](CTSIBOMFile& entry, CDesign* design) {
        CImportBOM importer;
        return importer.ImportBOMFile(entry.m_Path, design, entry);
    };
    parts.placeParts = PlacePartsList;
    return parts;
}

std::vector<CTSIGerberFile*> AlignmentFiles(const std::vector<CTSIDataFile*>& files) {
    std::vector<CTSIGerberFile*> found;
    for (CTSIDataFile* file : files) {
        auto* gerber = dynamic_cast<CTSIGerberFile*>(file);
        if (gerber && file->m_Kind == CTSIDataFile::Gerber && gerber->m_bImportDraw &&
            gerber->m_ImportDrawAs == CTSIGerberFile::Tracks)
            found.push_back(gerber);
    }
    return found;
}

CTSIGerberFile* FindAlignmentFile(const std::vector<CTSIDataFile*>& files) {
    const std::vector<CTSIGerberFile*> found = AlignmentFiles(files);
    return found.empty() ? nullptr : found.front();
}

ImportSetResult ImportFileSet(const std::vector<CTSIDataFile*>& files, CDesign* design, const ImportSetParts& parts) {
    ImportSetResult result;
    CDrillPoints drills;
    LayerKeeper layers;
    for (CTSIDataFile* file : files) {
        if (auto* gerber = dynamic_cast<CTSIGerberFile*>(file)) {
            layers.Keep(gerber->m_pDrawLayer);
            layers.Keep(gerber->m_pFlashLayer);
        } else if (auto* drill = dynamic_cast<CTSINCDrillFile*>(file)) {
            layers.Keep(drill->m_pLayer);
        }
    }
    // After a file that did not complete, the design is as it was before it.
    // A file that was not read at all is told, with the line where its test
    // stopped (`line`, 0 when unknown; negative: not a file the run tried).
    auto ran = [&](CTSIDataFile* file, ConduixResult fileResult, int line) {
        result.m_Files.emplace_back(file, fileResult);
        if (fileResult == ConduixNone && line >= 0) ReportSkippedFile(file->m_Path, file->m_Kind, line);
        if (fileResult != ConduixCompleted && design) layers.Refresh(*design, drills);
    };

    for (CTSIDataFile* file : files) {
        auto* entry = dynamic_cast<CTSINCDrillFile*>(file);
        if (!entry || file->m_Kind != CTSIDataFile::NCDrill) continue;
        CImportNCDrill importer(drills);
        const ConduixResult read =
            importer.ImportDrillFile(entry->m_Path, design, *entry, entry->m_pLayer, OffsetOf(*entry));
        ran(file, read, importer.GetLineNumber());
    }
    result.m_Holes = drills.GetCount();

    const std::vector<CTSIGerberFile*> alignmentFiles = AlignmentFiles(files);
    if (!alignmentFiles.empty() && !drills.IsEmpty()) {
        // The first of them that is read: a file skipped here would leave the holes unaligned unseen.
        for (CTSIGerberFile* alignment : alignmentFiles) {
            CDrillPoints flashes;
            flashes.m_pLayer = alignment->m_pFlashLayer;
            CImportGerber importer;
            importer.m_pDrillPoints = &flashes;
            const ConduixResult collected =
                importer.ImportGerberFile(alignment->m_Path, design, *alignment, alignment->m_pDrawLayer,
                                          FlashLayerOf(*alignment), OffsetOf(*alignment), ImportAsDrillPoints);
            if (collected != ConduixCompleted && design) layers.Refresh(*design, drills);
            if (collected != ConduixCompleted) continue;
            result.m_pAlignmentFile = alignment;
            result.m_Flashes = flashes.GetCount();
            if (!flashes.IsEmpty()) {
                result.m_Alignment = AlignDrillPoints(drills, flashes);
                if (!result.m_Alignment->m_bMoved)
                    ReportNoAlignment(*alignment, *result.m_Alignment, result.m_Holes, result.m_Flashes);
            } else {
                // Nothing to align to: the holes stay as read, which the user is told.
                CAppError::ReportError(MsgNoAlignmentFlashes, alignment->m_Path);
            }
            break;
        }
        if (!result.m_pAlignmentFile) CAppError::ReportError(MsgNoAlignmentFile, alignmentFiles.front()->m_Path);
    }
    // With drill files in the list, the list put every Gerber file's flashes
    // on the through layer to find their holes: holes come from drill data only.
    const bool holesFromDrillFiles = std::any_of(files.begin(), files.end(), [](const CTSIDataFile* file) {
        return file->m_Kind == CTSIDataFile::NCDrill && dynamic_cast<const CTSINCDrillFile*>(file);
    });

    for (CTSIDataFile* file : files) {
        auto* entry = dynamic_cast<CTSIGerberFile*>(file);
        if (!entry || file->m_Kind != CTSIDataFile::Gerber) continue;
        CImportGerber importer;
        importer.m_pDrillPoints = &drills;
        importer.m_bHolesOnlyFromDrillData = holesFromDrillFiles;
        // A file whose draws are not wanted draws nothing: copper without a layer is no item.
        CLayer* drawLayer = entry->m_bImportDraw ? entry->m_pDrawLayer : nullptr;
        const int drawAs = entry->m_bImportDraw ? entry->m_ImportDrawAs : static_cast<int>(ImportAsCopper);
        const std::vector<bool> metBefore = drills.MetPads();
        const ConduixResult read = importer.ImportGerberFile(entry->m_Path, design, *entry, drawLayer,
                                                             FlashLayerOf(*entry), OffsetOf(*entry), drawAs);
        // An undone file's pads are gone: the holes they took met no pad after all.
        if (read != ConduixCompleted) drills.SetMetPads(metBefore);
        ran(file, read, importer.GetLineNumber());
    }
    ReportHitsWithoutPad(files, drills, design, ScalingOf(result.m_Alignment));

    for (CTSIDataFile* file : files) {
        auto* entry = dynamic_cast<CTSIBOMFile*>(file);
        if (!entry || file->m_Kind != CTSIDataFile::BOM) continue;
        ran(file, parts.importBOM ? parts.importBOM(*entry, design) : ConduixNone, parts.importBOM ? 0 : -1);
    }

    if (design) result.m_Finale = RunFinale(*design, parts.placeParts);
    return result;
}

}  // namespace tessellan
