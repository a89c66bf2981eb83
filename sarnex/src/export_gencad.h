#pragma once
// CExportGencad: writes the open PCB design as a GenCAD 1.4 file. The run
// collects layers and padstacks once, then writes the sections in file
// order, one member function per section.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "conduix/section_export.h"
#include "design/design.h"
#include "design/user_units.h"
#include "export_dialog.h"
#include "gencad_name_book.h"

namespace host {
class ModuleVersion;
}

namespace sarnex {

// The library's version resource, kept when the library was loaded.
const host::ModuleVersion* ModuleHandle();

// A free-standing copy of a pad style's shape values.
class CPadShape : public CPadStyle {
public:
    explicit CPadShape(const CPadStyleValues& values) : CPadStyle("", values) {}
};

struct CPadStackElement {
    CLayer* layer = nullptr;
    int shape = 0;  // 1-based place in the pad-shape list
};

struct CPadStack {
    int drill = 0;
    CLayer* layer = nullptr;
    CString name;
    std::vector<CPadStackElement> elements;
    CPadStyle* style = nullptr;
};

// One outline of a copper item as $ROUTES writes it.
struct CopperOutline {
    CShape shape;
    CString name;
};

// The outlines of one copper item, named in the order $ROUTES writes them.
struct CopperPlan {
    const CFreeCopper* copper = nullptr;
    std::vector<CopperOutline> outlines;
};

class CExportGencad : public CSectionExport {
public:
    explicit CExportGencad(CWnd* parent = nullptr);
    ~CExportGencad() override;

    void ExportDialog() override;
    void Process() override;
    CExportWriter* GetWriter() override { return &m_Writer; }
    void WriteLength(long value) override;
    void BeginExport() override { OpenReport(); }
    void EndExport() override { CloseReport(); }
    bool Open(const CString& path) override;

    // The writer's run without the options step, with the settings as they
    // stand (for tests and measurements).
    ConduixResult Run(const CString& path, CDesign* design);
    // Keeps the file's text in memory (GetText) instead of writing a file.
    void KeepInMemory() { m_bMemory = true; }
    const std::string& GetText() const { return m_Writer.GetText(); }

    GencadSettings& Settings() { return m_Dialog.m_Settings; }

    // Run pieces that tests reach directly once the run has been prepared.
    CString GencadLayerName(const CLayer* layer) const;
    int LayerNumber(const CLayer* layer) const;
    CString OutputName(const CComponent* component);

    CExportGencadDialog m_Dialog;

private:
    using PadStackKey = std::tuple<const CPadStyle*, const CLayer*, int>;
    enum class ItemKind { PadInstance, FreePad, Via };

    // Preparation.
    void Prepare();
    void CollectLayers();
    // Queues the design's names and the names made for free pads and
    // shapes, and settles them before any other name is made.
    void NameItems();
    // Decides which shape each placed instance is written with.
    void PlanShapes();
    void NamePadShapes();
    // Calls visit for each pad of each component instance's first symbol instance, in design order.
    void ForEachInstancePad(const std::function<void(CPadInstance*)>& visit) const;
    void CollectPadStacks();
    void CollectPadStack(ItemKind kind, CPadStyle* style, CLayer* layer);
    bool LayerTakesItem(const CLayer* single, ItemKind kind, const CLayer* itemLayer) const;
    int AddPadShape(const CPadStyleValues& values);
    void PlanCopper();
    void PlanCopperItem(const CFreeCopper* copper, int& counter);
    void Finish();

    // Sections, in file order.
    void WriteHeader();
    void WriteBoard();
    void WritePads();
    void WritePadStacks();
    void WriteArtworks();
    void WriteShapes();
    void WriteDevices();
    void WriteComponents();
    void WriteSignals();
    void WriteTracks();
    void WriteLayers();
    void WriteRoutes();
    void WriteMech();
    void WriteTestPins();
    void WritePowerPins();

    // Pieces.
    void Line(std::initializer_list<const char*> items);
    void EndSection(const char* keyword);
    void WriteName(const char* name) { Write(QuotedName(name)); }
    static CString QuotedName(const char* name);
    void WritePoint(const CPoint& point) { Write(point); }
    void WriteAngle(CAngle angle);
    // A circle as one CIRCLE line, else one line per segment; moved by `shift`.
    void WriteOutline(const CShape& shape, const CPoint& shift);
    void WriteSegment(const CSegment& segment, const CPoint& shift);
    void WriteRoute(CNet* net);
    void WriteCopperLines(const CFreeCopper* copper);
    void WriteTestPin(CDesignItem* item);

    CString LengthText(long value) const;
    CString PadShapeName(int position) const;
    CString TrackName(int width);
    CString FreePadName(const CFreePad* pad) const;
    // The written name of a net, instance, component, layer span...
    CString NameOf(NameKind kind, const void* object) const { return CString(m_Names.Of(kind, object)); }
    CString SideName(const CLayer* layer) const;
    CLayer* PadLayer(const CPadInstance* pad) const;
    CPadStack* FindPadStack(const CPadStyle* style, const CLayer* layer) const;
    // The shape an instance is written with ("" when it has none).
    std::string InstanceShapeName(const CComponentInstance* instance) const;
    static int SegmentWidth(const CTrack& track, const CTrackSegment& segment);
    bool NetHasRoute(const CNet* net) const;

    CExportWriter m_Writer;
    bool m_bMemory = false;
    bool m_bWithoutDialog = false;

    CPoint m_Origin;
    CUnits m_Units;
    CString m_UnitsKeyword;

    std::vector<std::unique_ptr<CPadShape>> m_PadShapes;
    std::map<CPadStyleValues, int> m_PadShapeIndex;
    std::vector<std::unique_ptr<CPadStack>> m_PadStacks;
    std::map<PadStackKey, CPadStack*> m_PadStackIndex;

    std::vector<CLayer*> m_LayerTable;
    std::unordered_map<const CLayer*, int> m_LayerPosition;
    std::unordered_map<const CLayer*, int> m_SpanPosition;
    int m_ElectricalLayers = 0;
    CLayer* m_pAllLayers = nullptr;
    CLayer* m_pBottomLayer = nullptr;
    CLayer* m_pBottomRef = nullptr;
    CLayer* m_pTopLayer = nullptr;
    CLayer* m_pTopRef = nullptr;
    CLayer m_OwnTopLayer{"", nullptr, UsageElectrical, SideTop};

    NameBook m_Names;
    std::vector<std::string> m_PadShapeNames;
    std::map<int, std::string> m_TrackNames;

    // Shapes: instances needing an alternative shape, found by symbol and
    // pad styles; a shape is named for its symbol or for the first instance
    // that needed it as an alternative.
    using AltKey = std::pair<const CSymbol*, std::vector<const CPadStyle*>>;
    std::vector<CComponentInstance*> m_AltShapes;
    std::map<AltKey, const CComponentInstance*> m_AltShapeOwners;
    std::vector<std::pair<CComponentInstance*, const void*>> m_ShapeOwners;
    std::set<std::string> m_WrittenShapes;
    // The pin names each written shape gives its pads, by pad place.
    std::map<std::string, std::vector<std::optional<std::string>>> m_ShapePins;
    std::unordered_map<const CComponentInstance*, std::string> m_InstanceShapes;

    std::map<const CComponent*, std::string> m_OutputNames;
    std::set<std::string> m_UsedNames;

    std::vector<CopperPlan> m_CopperPlans;
    std::unordered_map<const CFreeCopper*, std::size_t> m_CopperPlanIndex;
    int m_CutoutCounter = 0;
    int m_ViaCounter = 0;
    int m_TestPinCounter = 0;
    int m_Slot = -1;
};

}  // namespace sarnex
