/*
 * Builds the tab-separated list line of each entry and copies settings between entries. The
 * derived descriptions let the base one overwrite the caller's string first, then append their own
 * columns to it. Layer columns use the live layer's name and fall back on the name stored beside
 * the pointer.
 */
#include "set/file_entries.h"

#include <string>

#include "design/design.h"
#include "design/layer.h"
#include "set/tsi_messages.h"

namespace tessellan {

IMPLEMENT_RUNTIME_CLASS(CTSIDataFile, CObject)
IMPLEMENT_RUNTIME_CLASS(CTSIGerberFile, CTSIDataFile)
IMPLEMENT_RUNTIME_CLASS(CTSINCDrillFile, CTSIDataFile)
IMPLEMENT_RUNTIME_CLASS(CTSIBOMFile, CTSIDataFile)

void UseThroughFlashLayer(const CDesign* design, CTSIGerberFile& entry) {
    CLayer* through = design ? design->FindLayer(3, SideAll, UsageCopper, nullptr) : nullptr;
    if (!through) return;
    // Pointer and name change together, since the name stands in whenever the pointer is null.
    entry.m_pFlashLayer = through;
    entry.m_FlashLayerName = through->GetName();
}

void CTSIDataFile::Assign(const CTSIDataFile& entry) {
    m_Path = entry.m_Path;
    m_Kind = entry.m_Kind;
}

void CTSIGerberFile::Assign(const CTSIDataFile& entry) {
    // An entry of the same class is copied whole, its layer pointers still naming the same layers.
    // From another class only path and kind come over, so m_Kind can then differ from the object's
    // class.
    if (const auto* gerber = dynamic_cast<const CTSIGerberFile*>(&entry)) *this = *gerber;
    else CTSIDataFile::Assign(entry);
}

void CTSINCDrillFile::Assign(const CTSIDataFile& entry) {
    if (const auto* drill = dynamic_cast<const CTSINCDrillFile*>(&entry)) *this = *drill;
    else CTSIDataFile::Assign(entry);
}

void CTSIBOMFile::Assign(const CTSIDataFile& entry) {
    if (const auto* bom = dynamic_cast<const CTSIBOMFile*>(&entry)) *this = *bom;
    else CTSIDataFile::Assign(entry);
}

namespace {

CString FileNameOf(const CString& path) {
    const std::string& text = path.str();
    // Either slash ends the folder part: "jobs\a/top.gbr" gives "top.gbr", and a path ending in a
    // slash gives an empty name.
    const size_t cut = text.find_last_of("/\\");
    return CString(cut == std::string::npos ? text : text.substr(cut + 1));
}

// A tab, the units' name, a tab and the digits ("2.4").
CString FormatColumns(const CNumberFormat& format) {
    return "\t" + UnitsName(format.m_Units) + "\t" + CString(std::to_string(format.m_Integer)) + "." +
           CString(std::to_string(format.m_Decimal));
}

// The layer's name, or the name kept for it when the layer is not at hand.
CString LayerName(const CLayer* layer, const CString& kept) { return layer ? layer->GetName() : kept; }

}  // namespace

CString CTSIDataFile::GetDescription(CString& line) const {
    line = KindName(m_Kind) + "\t" + FileNameOf(m_Path);
    return line;
}

CString CTSIGerberFile::GetDescription(CString& line) const {
    CTSIDataFile::GetDescription(line);
    const CString draw = LayerName(m_pDrawLayer, m_DrawLayerName);
    const CString flash = LayerName(m_pFlashLayer, m_FlashLayerName);
    // The draw layer wins; the flash layer shows only when draws are off or their layer has no
    // name. With neither, the column is dropped and the units move one tab left.
    if (m_bImportDraw && !draw.IsEmpty()) line += "\t" + draw;
    else if (m_bImportFlash && !flash.IsEmpty()) line += "\t" + flash;
    line += FormatColumns(m_Format);
    return line;
}

CString CTSINCDrillFile::GetDescription(CString& line) const {
    CTSIDataFile::GetDescription(line);
    const CString layer = LayerName(m_pLayer, m_LayerName);
    if (!layer.IsEmpty()) line += "\t" + layer;
    line += FormatColumns(m_Format);
    return line;
}

CString CTSIBOMFile::GetDescription(CString& line) const { return CTSIDataFile::GetDescription(line); }

}  // namespace tessellan
