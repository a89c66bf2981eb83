// The run of the GenCAD writer: options, settings applied, preparation, the
// sections in file order, and the text forms every section shares.
#include "export_gencad.h"

#include <cmath>
#include <string>

#include "design/workspace.h"
#include "gencad_names.h"
#include "utility/app_error.h"

namespace sarnex {

CExportGencad::CExportGencad(CWnd* parent) : CSectionExport(parent) { m_TitleId = kMsgTitle; }

CExportGencad::~CExportGencad() {
    if (m_Slot != -1) CWorkspace::Free(m_Slot);
}

void CExportGencad::ExportDialog() {
    // A schematic has no copper layers to write; say so instead of writing nonsense.
    if (!m_pDesign || !m_pDesign->IsKindOf(RUNTIME_CLASS(CPcbDesign))) {
        CAppError::ReportError(kMsgNotPcb);
        m_Result = ConduixNone;
        return;
    }
    // Without the dialog, the run uses m_Dialog.m_Settings as they stand. The stored settings are
    // loaded in the dialog's OnInitDialog, so they are not read on this way.
    if (!m_bWithoutDialog) {
        m_Dialog.SetDesign(m_pDesign);
        // Cancelling leaves before the path is taken over and before the export's own DoModal
        // starts.
        if (m_Dialog.DoModal() != IDOK) return;
        m_PathName = m_Dialog.m_OutputPath;
    }
    DoModal();
}

// Exports without asking for options. The flag is cleared again afterwards, so a later Export on
// the same object shows the dialog.
ConduixResult CExportGencad::Run(const CString& path, CDesign* design) {
    m_bWithoutDialog = true;
    const ConduixResult result = Export(path, design);
    m_bWithoutDialog = false;
    return result;
}

// In memory mode the path is ignored: the writer opens a memory target, and BeginExport is called
// here because the base class's Open is skipped.
bool CExportGencad::Open(const CString& path) {
    if (!m_bMemory) return CSectionExport::Open(path);
    GetWriter()->OpenMemory();
    BeginExport();
    return true;
}

void CExportGencad::Process() {
    SetWindowTextA(kMsgTitle);
    // 17 steps: one for Prepare, one for each of the 15 sections and one before Finish. A section
    // added to the table needs a higher number here.
    SetRange(17, 0, 0, 1);
    Prepare();
    StepIt();
    using Section = void (CExportGencad::*)();
    static constexpr Section kSections[] = {
        &CExportGencad::WriteHeader,     &CExportGencad::WriteBoard,      &CExportGencad::WritePads,
        &CExportGencad::WritePadStacks,  &CExportGencad::WriteArtworks,   &CExportGencad::WriteShapes,
        &CExportGencad::WriteDevices,    &CExportGencad::WriteComponents, &CExportGencad::WriteSignals,
        &CExportGencad::WriteTracks,     &CExportGencad::WriteLayers,     &CExportGencad::WriteRoutes,
        &CExportGencad::WriteMech,       &CExportGencad::WriteTestPins,   &CExportGencad::WritePowerPins,
    };
    for (Section section : kSections) {
        (this->*section)();
        StepIt();
    }
    StepIt();
    Finish();
    m_Result = ConduixCompleted;
}

// The order matters. The slot must exist before the free pads are numbered, the units must be
// settled before any length becomes part of a name, and NameItems reads the pad numbers back.
void CExportGencad::Prepare() {
    m_Slot = CWorkspace::Allocate(nullptr, 0);
    const GencadSettings& settings = m_Dialog.m_Settings;
    m_Origin = settings.UseDesignOrigin ? m_pDesign->GetOrigin() : CPoint(0, 0);
    if (settings.UseDesignUnits)
        m_Units = CUnits(m_pDesign->GetUnits(), m_pDesign->GetPrecision());
    else
        m_Units = CUnits(settings.UnitsType, settings.UnitsPrecision);
    // A mil and a thou are the same length, a thousandth of an inch. Folding them into one type
    // before the keyword is looked up leaves a single case for the keyword and for each length.
    if (m_Units.GetType() == UnitsMil) m_Units.SetType(UnitsThou);
    m_UnitsKeyword = UnitsKeyword(m_Units.GetType());

    // Free pads are named by their place among the design's free pads.
    int number = 0;
    POSITION pos = nullptr;
    for (CFreePad* pad = m_pDesign->FirstPad(pos); pad; pad = m_pDesign->NextPad(pos)) pad->SetValue(m_Slot, ++number);

    CollectLayers();
    NameItems();
    CollectPadStacks();
    NamePadShapes();
    PlanCopper();
}

// Registers a name for each item first, settles them together, and only then reads final names
// back. Nets without a route and the through-hole span get none.
void CExportGencad::NameItems() {
    POSITION pos = nullptr;
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos))
        if (NetHasRoute(net)) m_Names.Design(NameKind::Signal, net, net->GetName(), "$$NET_%d");
    for (CComponentInstance* instance = m_pDesign->FirstComponentInstance(pos); instance;
         instance = m_pDesign->NextComponentInstance(pos))
        m_Names.Design(NameKind::Component, instance, instance->GetName(), "$$COMP_%d");
    // OutputName is called here in the design's component order, so this loop decides which of
    // several equal substitute names stays without a suffix.
    for (CComponent* component = m_pDesign->FirstComponent(pos); component; component = m_pDesign->NextComponent(pos))
        m_Names.Design(NameKind::Device, component, OutputName(component), "$$DEVICE_%d");
    for (CLayerSpan* span = m_pDesign->FirstLayerSpan(pos); span; span = m_pDesign->NextLayerSpan(pos))
        if (!span->IsThroughHoleSpan()) m_Names.Design(NameKind::LayerSet, span, span->GetName(), "$$LAYERSET_%d");
    PlanShapes();
    for (CFreePad* pad = m_pDesign->FirstPad(pos); pad; pad = m_pDesign->NextPad(pos)) {
        // Prepare stored the pad's number in the workspace slot. It is written in hexadecimal, so
        // the tenth pad becomes $$PAD_A and the 26th $$PAD_1A.
        int number = 0;
        pad->GetValue(m_Slot, number);
        m_Names.Made(NameKind::FreePad, pad, FormatString("$$%s_%X", "PAD", static_cast<unsigned>(number)).GetString());
    }
    // Shape names are copied out through Of just below, so they must be final by then. Instances
    // with the same owner end up with the same shape name.
    m_Names.Settle();
    for (const auto& [instance, owner] : m_ShapeOwners)
        m_InstanceShapes[instance] = m_Names.Of(NameKind::Shape, owner);
}

// The number in the name is the shape's place, counted from 1, and the names are stored in the
// same order, which PadShapeName relies on. Blanks become underscores and the decimal point is
// dropped: a fifth shape whose size reads 0.060 starts with PSH_5_ and ends in _0060.
void CExportGencad::NamePadShapes() {
    for (std::size_t i = 0; i < m_PadShapes.size(); ++i) {
        const CPadShape& shape = *m_PadShapes[i];
        CString shapeName(CPadStyle::GetShapeName(shape.GetShape()));
        shapeName.Replace(' ', '_');
        CString size = LengthText(shape.GetSize());
        size.Remove('.');
        m_PadShapeNames.push_back(m_Names.Fresh(
            FormatString("PSH_%d_%s_%s", static_cast<int>(i + 1), shapeName.GetString(), size.GetString()).GetString()));
    }
}

void CExportGencad::Finish() {
    m_AltShapes.clear();
    m_AltShapeOwners.clear();
    if (m_Slot != -1) CWorkspace::Free(m_Slot);
}

// --- layers ------------------------------------------------------------------

void CExportGencad::CollectLayers() {
    m_pAllLayers = m_pDesign->FindLayer(1, SideAll, 0, nullptr);
    m_pBottomLayer = m_pDesign->FindLayer(3, SideBottom, UsageElectrical, nullptr);
    m_pBottomRef = m_pDesign->FindLayer(3, SideBottom, UsageCopper, nullptr);
    m_pTopLayer = m_pDesign->FindLayer(3, SideTop, UsageElectrical, nullptr);
    if (!m_pTopLayer) m_pTopLayer = &m_OwnTopLayer;
    m_pTopRef = m_pDesign->FindLayer(3, SideTop, UsageCopper, nullptr);

    POSITION pos = nullptr;
    for (CLayer* layer = m_pDesign->FirstLayer(pos); layer; layer = m_pDesign->NextLayer(pos)) {
        const int usage = layer->GetUsage();
        // Counted before the filter below, so this is the number of all electrical layers.
        // LayerNumber gives it to the bottom side.
        if (usage == UsageElectrical) ++m_ElectricalLayers;
        // A single layer has a GenCAD name exactly when it is electrical or documentation.
        if (!layer->IsSingleLayer() || (usage != UsageElectrical && usage != UsageDocumentation)) continue;
        m_LayerTable.push_back(layer);
        // The size is taken after the push, so positions start at 1. Electrical and documentation
        // layers share the one count.
        m_LayerPosition[layer] = static_cast<int>(m_LayerTable.size());
    }

    int spanPlace = 0;
    for (CLayerSpan* span = m_pDesign->FirstLayerSpan(pos); span; span = m_pDesign->NextLayerSpan(pos))
        m_SpanPosition[span] = spanPlace++;
}

// The tests run from special to general. The through-hole span is 0, and another span is minus its
// place, so the one at place 2 gives -2. Anything that cannot be placed gives 1, as does a null
// layer.
int CExportGencad::LayerNumber(const CLayer* layer) const {
    if (layer && layer->IsSpan()) {
        if (static_cast<const CLayerSpan*>(layer)->IsThroughHoleSpan()) return 0;
        auto found = m_SpanPosition.find(layer);
        return found == m_SpanPosition.end() ? 1 : -found->second;
    }
    if (!layer) return 1;
    // The side is tested before the table, so a documentation layer on the top is 1 as well,
    // whatever its table position. On a board with four electrical layers each bottom layer is 4.
    if (layer == m_pTopRef || layer->GetSide() == SideTop) return 1;
    if (layer == m_pBottomRef || layer->GetSide() == SideBottom) return m_ElectricalLayers;
    if (layer->IsSingleLayer()) {
        auto found = m_LayerPosition.find(layer);
        return found == m_LayerPosition.end() ? 1 : found->second;
    }
    if (layer->GetSide() == SideAll) return 0;
    return 1;
}

// Electrical layers are named by side, documentation layers by words in their own name. A null
// layer stands for all layers, while usages without a GenCAD name give an empty string.
CString CExportGencad::GencadLayerName(const CLayer* layer) const {
    if (!layer) return CString("ALL");
    switch (layer->GetUsage()) {
        case UsageElectrical:
            // A power plane is recognised before its side is looked at, so a plane on the top or
            // bottom is also named GROUND with its number.
            if (layer->GetPowerPlane()) return FormatString("GROUND%d", LayerNumber(layer));
            switch (layer->GetSide()) {
                case SideTop: return CString("TOP");
                case SideBottom: return CString("BOTTOM");
                case SideInner: return FormatString("INNER%d", LayerNumber(layer));
                default: return CString("ALL");
            }
        case UsageDocumentation: {
            CString name = layer->GetName();
            // Lowering the name makes the search ignore case. The first match wins, so a name with
            // both "paste" and "mask" in it counts as solder paste.
            name.MakeLower();
            const char* prefix = nullptr;
            if (name.Find("silk") >= 0)
                prefix = "SILKSCREEN_";
            else if (name.Find("paste") >= 0)
                prefix = "SOLDERPASTE_";
            else if (name.Find("resist") >= 0 || name.Find("mask") >= 0)
                prefix = "SOLDERMASK_";
            if (!prefix) return FormatString("INNER%d", LayerNumber(layer));
            // There are only two endings, so a matching layer that is not on the top side is named
            // as a bottom one.
            return FormatString("%s%s", prefix, layer->GetSide() != SideTop ? "BOTTOM" : "TOP");
        }
        case UsageSpan:
            if (layer == m_pDesign->GetThroughHoleSpan()) return CString("ALL");
            return CString();
        default: return CString();
    }
}

// Looks only at the side. Unlike GencadLayerName, it gives TOP for a power plane or a silkscreen
// on the top.
CString CExportGencad::SideName(const CLayer* layer) const {
    if (!layer) return CString("ALL");
    switch (layer->GetSide()) {
        case SideTop: return CString("TOP");
        case SideBottom: return CString("BOTTOM");
        case SideInner: return FormatString("INNER%d", LayerNumber(layer));
        default: return CString("ALL");
    }
}

// --- names -------------------------------------------------------------------

CString CExportGencad::LengthText(long value) const {
    return CDesign::DsuToString(static_cast<int>(value), m_Units.GetType(), m_Units.GetPrecision(), 0);
}

void CExportGencad::WriteLength(long value) { Write(LengthText(value)); }

CString CExportGencad::QuotedName(const char* name) { return QuoteName(name); }

CString CExportGencad::PadShapeName(int position) const {
    // Positions count from 1; 0, negative ones and those past the end give an empty name.
    if (position < 1 || position > static_cast<int>(m_PadShapeNames.size())) return CString();
    return CString(m_PadShapeNames[static_cast<std::size_t>(position - 1)]);
}

// Names a track width on first use and remembers it, so each width asks for a fresh name once and
// later calls return the same one. A width that reads 0.250 asks for TS0250.
CString CExportGencad::TrackName(int width) {
    auto known = m_TrackNames.find(width);
    if (known != m_TrackNames.end()) return CString(known->second);
    CString text = LengthText(width);
    text.Remove('.');
    const std::string name = m_Names.Fresh(std::string("TS") + text.GetString());
    m_TrackNames.emplace(width, name);
    return CString(name);
}

CString CExportGencad::FreePadName(const CFreePad* pad) const { return NameOf(NameKind::FreePad, pad); }

CString CExportGencad::OutputName(const CComponent* component) {
    if (!component) return CString();
    if (m_Dialog.m_Settings.SubstPartName) {
        // A component already named gets its former answer. Without this a second call would find
        // its own name in m_UsedNames and add a suffix.
        auto kept = m_OutputNames.find(component);
        if (kept != m_OutputNames.end()) return CString(kept->second);
        const CAttribute* attribute = component->FindAttribute(m_Dialog.m_Settings.SubstPartNameAttributeName);
        if (attribute && !attribute->GetValue().IsEmpty()) {
            // The suffix goes on the bare value: quoting is done where the name is written.
            std::string name = attribute->GetValue().GetString();
            while (m_UsedNames.count(name)) name += "_1";
            m_UsedNames.insert(name);
            m_OutputNames[component] = name;
            return CString(name);
        }
    }
    // Reached when substitution is off, and also when the attribute is missing or empty.
    return component->GetName();
}

// --- pieces ------------------------------------------------------------------

void CExportGencad::Line(std::initializer_list<const char*> items) {
    for (const char* item : items) Write(item);
    WriteLine();
}

void CExportGencad::EndSection(const char* keyword) {
    // Skips the keyword's first character, the dollar sign, and puts $END in its place: $BOARD
    // closes with $ENDBOARD. The second line end leaves a blank line between sections.
    std::string end = std::string("$END") + (keyword + 1);
    Line({end.c_str()});
    WriteLine();
}

void CExportGencad::WriteAngle(CAngle angle) { Write(CAngle(CAngle::AngleNormalize(angle.ThouDegrees()))); }

// A circle is written whole, from the centre and rounded radius of its first segment; any other
// outline goes out one segment at a time. The shift is subtracted from each point but not from the
// radius.
void CExportGencad::WriteOutline(const CShape& shape, const CPoint& shift) {
    if (shape.IsCircle()) {
        const CSegment& first = shape.GetSegment(0);
        Write("CIRCLE");
        WritePoint(first.Centre() - shift);
        WriteLength(std::lround(first.Radius()));
        WriteLine();
        return;
    }
    for (const CSegment& segment : shape.Segments()) WriteSegment(segment, shift);
}

void CExportGencad::WriteSegment(const CSegment& segment, const CPoint& shift) {
    if (!segment.IsArc()) {
        Write("LINE ");  // the keyword keeps its blank: two blanks before the start point
        WritePoint(segment.GetStart() - shift);
        WritePoint(segment.GetEnd() - shift);
        WriteLine();
        return;
    }
    Write("ARC");
    // GenCAD arcs run counter-clockwise from their first point.
    const bool counterClockwise = segment.GetDirection();
    // A clockwise arc from A to B is the same curve as a counter-clockwise one from B to A, so its
    // ends are swapped and the centre stays.
    WritePoint((counterClockwise ? segment.GetStart() : segment.GetEnd()) - shift);
    WritePoint((counterClockwise ? segment.GetEnd() : segment.GetStart()) - shift);
    WritePoint(segment.Centre() - shift);
    WriteLine();
}

CLayer* CExportGencad::PadLayer(const CPadInstance* pad) const {
    CLayer* layer = pad->GetLayer();
    const CSymbolInstance* symbolInstance = pad->GetSymbolInstance();
    // A pad on the bottom copper layer of a mirrored symbol is reported on the top one. The test
    // for a null layer matters: a design without a bottom copper layer has a null m_pBottomRef,
    // which a pad without a layer would otherwise match.
    if (symbolInstance && symbolInstance->IsMirrored() && layer && layer == m_pBottomRef) return m_pTopRef;
    return layer;
}

}  // namespace sarnex
