// The Gerber importer as one file of the multi-file import.
#include <string>

#include "design/layer.h"
#include "drill/drill_points.h"
#include "gerber/import_gerber.h"
#include "set/file_entries.h"
#include "utility/settings.h"

namespace tessellan {

namespace {

std::string NameOf(const CLayer* layer) { return layer ? std::string(layer->GetName().GetString()) : std::string(); }

// The layers are given by name: a run that was undone took the layers it was given with it.
void SaveRunSettings(const CImportGerber& importer, const std::string& shapeLayer, const std::string& padLayer) {
    CAppRegistry section("GerberImport");
    const std::string origin = std::to_string(importer.m_Offset.x) + "," + std::to_string(importer.m_Offset.y);
    section.SetValue("Origin", origin.c_str());
    section.SetValue("ShapeLayer", shapeLayer.c_str());
    section.SetValue("PadLayer", padLayer.c_str());
    section.SetValue("AutoShift", 1);
    section.SetValue("ImportAs", importer.m_ImportAs);
    importer.m_pFormat->SaveSettings(section);
}

}  // namespace

ConduixResult CImportGerber::ImportGerberFile(const CString& path, CDesign* design, CTSIGerberFile& entry,
                                              CLayer* shapeLayer, CLayer* padLayer, const CPoint& offset,
                                              int importAs) {
    m_pFormat = &entry.m_Format;
    FormatChanged();
    m_pShapeLayer = shapeLayer;
    m_pPadLayer = padLayer;
    m_Offset = offset;
    m_ImportAs = importAs;
    const bool collecting = importAs == ImportAsDrillPoints && m_pDrillPoints;
    const std::size_t points = collecting ? m_pDrillPoints->GetCount() : 0;
    const std::size_t widths = collecting ? m_pDrillPoints->GetWidthCount() : 0;
    const std::string shapeName = NameOf(shapeLayer), padName = NameOf(padLayer);
    m_bRan = false;
    ConduixResult result = Import(path, design);
    // A run that was cancelled or stopped by an error undid its changes: it did not succeed.
    if (m_bRan && result != ConduixCompleted) result = ConduixAborted;
    if (collecting && result != ConduixCompleted) m_pDrillPoints->Truncate(points, widths);
    // A file that could not be opened ran nothing: its settings are not remembered.
    if (m_bRan) SaveRunSettings(*this, shapeName, padName);
    return result;
}

}  // namespace tessellan
