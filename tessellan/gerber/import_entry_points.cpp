/*
 * Connects the host to the Gerber importer through two exported calls, one that tests a file and
 * one that imports it. Each call builds its own CImportGerber and fills it from the registry
 * section "GerberImport" before handing over the path, so no importer state passes from one call
 * to the next. ImportGerberFile writes that same section after a run, which is how a multi-file
 * import sets the defaults for the next single file. The message table and the plug-in module
 * object are also defined here.
 */
#include "gerber/import_entry_points.h"

#include <charconv>
#include <string>

#include "afx/file.h"
#include "design/design.h"
#include "bom/import_bom.h"
#include "drill/import_nc_drill.h"
#include "gerber/import_gerber.h"
#include "utility/plugin_entry.h"
#include "set/finale.h"
#include "utility/settings.h"

namespace {

const host::MessageEntry kMessages[] = {
    {tessellan::MsgMalformedCommand, "Line %1: the command cannot be read."},
    {tessellan::MsgClearPolarity, "The file draws with clear polarity; those parts are left out."},
    {tessellan::MsgReadingFile, "Reading Gerber file %1"},
    {tessellan::MsgDrillImportTitle, "NC drill import"},
    {tessellan::MsgDrillLineUnreadable, "%1, line %2: the line cannot be read."},
    {tessellan::MsgDrillCoordinateRange, "%1, line %2: the coordinate lies outside the design's range."},
    {tessellan::MsgUnboundMacro, "Aperture macro %1 is not defined."},
    {tessellan::MsgMacroPrimitive, "Aperture %1 is drawn as a pad of its size."},
    {tessellan::MsgImportTitle, "Gerber import"},
    {tessellan::MsgLineProgress, "Line %1"},
    {tessellan::MsgItemRefused, "The design refused an item made from the file."},
    {tessellan::MsgHoleOverPad, "%1: its tools gave %2 pads of %3 a drill hole larger than the pad, the first on line %4."},
    {tessellan::MsgDrillData, "The drill data"},
    {tessellan::MsgShortDraws,
     "%1: %2 draws shorter than one step of the file's coordinates were left out, the first on line %3."},
    {tessellan::MsgBOMImportTitle, "BOM import"},
    {tessellan::MsgFinaleUndo, "Gerber import: finishing"},
    {tessellan::MsgNoGridStep, "The working grid has no step: the design is not moved onto the grid."},
    {tessellan::MsgBOMQuantity, "Line %1: the quantity %2 is more than a parts list line can hold (200)."},
};

host::PluginModule gModule("tessellan", kMessages);

// "x,y" in design units.
bool ParsePoint(const CString& text, CPoint& point) {
    const char* begin = text.GetString();
    const char* end = begin + text.GetLength();
    std::int32_t x = 0, y = 0;
    auto [afterX, errX] = std::from_chars(begin, end, x);
    // The test against end must come before the read of *afterX, because a text such as "100"
    // leaves afterX at the end. from_chars takes a minus sign but skips no blanks: "100,-250"
    // gives (100, -250), while "100, 250" fails. Empty or overflowing numbers fail too, and point
    // then keeps its old value.
    if (errX != std::errc() || afterX == end || *afterX != ',') return false;
    auto [afterY, errY] = std::from_chars(afterX + 1, end, y);
    if (errY != std::errc() || afterY != end) return false;
    point = CPoint(x, y);
    return true;
}

}  // namespace

namespace tessellan {

void ApplySingleFileSettings(CImportGerber& importer, CDesign* design) {
    const CAppRegistry section("GerberImport");
    int importAs = ImportAsTracks;
    // A stored value outside 0 to 3, say 7, is ignored and the importer keeps the mode it was
    // constructed with.
    if (section.GetValue("ImportAs", importAs) && importAs >= ImportAsBoard && importAs <= ImportAsDrillPoints)
        importer.m_ImportAs = importAs;
    CString origin;
    CPoint offset;
    if (section.GetValue("Origin", origin) && ParsePoint(origin, offset)) importer.m_Offset = offset;
    importer.m_pFormat->LoadSettings(section);
    // The validity test passes no design. The number format is loaded above this return so that
    // the test and the import read a file with the same settings.
    if (!design) return;
    CString name;
    CLayer* shapeLayer = section.GetValue("ShapeLayer", name) ? design->FindLayer(name) : nullptr;
    CLayer* padLayer = section.GetValue("PadLayer", name) ? design->FindLayer(name) : nullptr;
    // A new PCB design holds the top side's copper layer; an electrical top layer is preferred for tracks.
    CLayer* topCopper = design->FindLayer(3, SideTop, UsageCopper, nullptr);
    CLayer* topElectrical = design->FindLayer(3, SideTop, UsageElectrical, nullptr);
    // With no usable stored names, a design that has both top layers gets its tracks on the
    // electrical one and its pads on the copper one.
    importer.m_pShapeLayer = shapeLayer ? shapeLayer : (topElectrical ? topElectrical : topCopper);
    importer.m_pPadLayer = padLayer ? padLayer : topCopper;
}

}  // namespace tessellan

HOST_PLUGIN_EXPORT bool IsValidImportFile(const CString& path, CDocTemplate** docTemplate) {
    // Cleared before the work starts, so the caller never reads a stale template.
    if (docTemplate) *docTemplate = nullptr;
    return host::PluginEntry("tessellan's IsValidImportFile", false, [&]() -> bool {
        tessellan::CImportGerber importer;
        tessellan::ApplySingleFileSettings(importer, nullptr);
        CDocTemplate* found = nullptr;
        const bool valid = importer.IsValidFile(path, found);
        // A template found for a rejected file is not passed on.
        if (docTemplate) *docTemplate = valid ? found : nullptr;
        return valid;
    });
}

HOST_PLUGIN_EXPORT int Import(const CString& path, CDesign* design) {
    return host::PluginEntry("tessellan's Import", int(ConduixNone), [&]() -> int {
        // The null test must stay first, since IsKindOf is called through the pointer.
        if (!design || !design->IsKindOf(RUNTIME_CLASS(CPcbDesign))) return ConduixNone;
        tessellan::CImportGerber importer;
        tessellan::ApplySingleFileSettings(importer, design);
        return importer.Import(path, design);
    });
}
