// The builder's start, layers, styles, free pads and symbols.
#include <cmath>

#include "afx/user_exception.h"
#include "bm_design.h"
#include "bm_messages.h"
#include "bm_pad_finder.h"
#include "design/design.h"
#include "panelkit/progress_dialog.h"
#include "utility/messages.h"

namespace carvelin {

namespace {

std::string Message(unsigned id, const std::vector<std::string>& inserts = {}) {
    return host::InsertArguments(host::MessageText(id), inserts);
}

// BoardMaker pad shapes to the host's, and whether the shape keeps its drill.
constexpr int kHostShape[9] = {0, 1, 2, 2, 4, 0, 0, 1, 3};
// Both tables are indexed by the BoardMaker shape, 0 to 8. Shapes 0 and 5 both become host shape
// 0, as 1 and 7 both become 1, but only 5 and 7 keep their drill.
constexpr bool kKeepsDrill[9] = {false, false, false, false, false, true, true, true, true};
constexpr int kHostBullet = 4;

}  // namespace

TBMakerDesign::TBMakerDesign() = default;
TBMakerDesign::~TBMakerDesign() = default;

// Called once per record by the loops. Does nothing without a progress dialog; with one it moves
// the bar and may not return, since CheckCancel throws on a cancel.
void TBMakerDesign::Tick() {
    if (!m_pProgress) return;
    m_pProgress->StepIt();
    CheckCancel();
}

// Build does not catch this exception, so a cancel leaves it half way, with what was added so far
// still in the design. The caller has to deal with both.
void TBMakerDesign::CheckCancel() {
    if (m_pProgress && m_pProgress->CheckForCancel()) CUserException::Throw();
}

// The return value is true whenever Build returns at all; a cancel leaves by exception. m_bPcb
// says what kind the file is, while the IsKindOf tests in the steps ask what kind the design is,
// so the two must not be swapped for each other.
bool TBMakerDesign::Build(CDesign* design, const CString& path) {
    m_pDesign = design;
    m_bPcb = CString(m_Header.kind.c_str()).CompareNoCase("pcb") == 0;
    m_pDesign->m_ImportMarker = kDesignImportMarker;
    m_pDesign->SetDesignSource(static_cast<int>(kMsgDesignSource));
    m_pDesign->SetSourceFile(path);
    if (m_pProgress) {
        // The length of the bar, from the record counts. With 10 references and 5 definitions,
        // components only, it is 10 + 15 + 4 = 29; texts, pads, tracks and nets count only in a
        // full build, which is when their steps run. A step that ticks more or less often needs
        // its term changed here.
        const std::size_t n =
            m_bComponentsOnly ? m_References.size() + 3 * m_Definitions.size() + 4
                              : m_Texts.size() + m_Pads.size() + m_Tracks.size() + m_References.size() +
                                    2 * m_Nets.size() + 3 * m_Definitions.size() + 9;
        m_pProgress->SetMessage(kMsgBuilding);
        m_pProgress->SetRange(static_cast<int>(n), 0, 0, 1);
        m_pProgress->SetPos(0);
    }
    // Has to come first: it fills the layer table, the through layer and the text limit that the
    // pad and symbol steps read.
    BuildStart();
    if (!m_bComponentsOnly) BuildFreePads();
    BuildSymbols();
    BuildComponents();
    if (!m_bComponentsOnly) {
        if (m_bPcb) BuildNets();
        BuildTracks();
        AttachOpenCopper();
        CleanUpNets();
        BuildTexts();
        // Free pads are built for both kinds of file. For one that is not a PCB this call comes
        // only after the track and net steps, which therefore still run with the pads in the
        // design.
        if (m_bPcb) RemoveThermals();
        else DeleteFreePads();
    }
    if (m_pProgress) m_pProgress->SetMessage(kMsgBuildingSymbols);
    RenumberSymbolPads();
    RenumberComponents();
    RenumberInstances();
    // Last, after the steps that put items on layers: BuildLayers adds all ten board layers
    // whether or not the file uses them.
    DeleteUnusedLayers();
    return true;
}

void TBMakerDesign::BuildStart() {
    if (m_pDesign->IsKindOf(RUNTIME_CLASS(CPcbDesign))) BuildLayers();
    // The name style is changed only when both sizes are known; otherwise the design keeps its
    // own. The stored values are first turned into thou, then into the design's units.
    if (m_LargestNameSize > 0 && m_LargestNameLineWidth > 0) {
        CTextStyle* style = m_pDesign->GetSymbolNameTextStyle();
        style->SetWidth(CDesign::ThouToDsu(NameSizeThou(m_LargestNameSize)));
        style->SetLineWidth(CDesign::ThouToDsu(NameLineWidthThou(m_LargestNameLineWidth)));
    }
    m_pDesign->SetPrecision(2);
    m_pDesign->GetDesignColours()->SetVisible(37, false);
    // Looked up after BuildLayers, so that the layers added there are already in place. Pads that
    // are not surface pads go on this layer.
    m_pThroughLayer = m_pDesign->FindLayer(3, SideAll, UsageCopper, nullptr);
    // 16000 thou is 16 inches. BuildSymbols leaves out texts that lie this far or farther from the
    // symbol's origin in x or y.
    m_Limit = CDesign::ThouToDsu(16000);
}

// Fills m_LayerTable so that the index is the file's layer number: 0 top silk screen, 1 top
// copper, 2 to 7 inner copper, 8 bottom copper, 9 bottom silk screen. Pads and vias are enabled on
// the electrical type and disabled on the silk type.
void TBMakerDesign::BuildLayers() {
    const std::string electricalName = Message(kMsgElectrical);
    const std::string silkName = Message(kMsgSilkScreen);
    CLayerType* electrical = m_pDesign->AddLayerType(electricalName.c_str(), UsageElectrical);
    electrical->SetAllLayerPadsEnabled(true);
    electrical->SetSurfacePadsEnabled(true);
    electrical->SetViasEnabled(true);
    electrical->SetAllLayerPadInstancesEnabled(true);
    electrical->SetSurfacePadInstancesEnabled(true);
    CLayerType* silk = m_pDesign->AddLayerType(silkName.c_str(), UsageDocumentation);
    silk->SetAllLayerPadsEnabled(false);
    silk->SetSurfacePadsEnabled(false);
    silk->SetViasEnabled(false);
    silk->SetAllLayerPadInstancesEnabled(false);
    silk->SetSurfacePadInstancesEnabled(false);
    auto add = [&](int index, const std::string& name, CLayerType* type, int usage, int side) {
        m_LayerTable[index] = m_pDesign->AddLayer(name.c_str(), type, usage, side, nullptr);
    };
    add(0, Message(kMsgTopLayer, {silkName}), silk, UsageDocumentation, SideTop);
    add(1, Message(kMsgTopLayer, {electricalName}), electrical, UsageElectrical, SideTop);
    for (int n = 2; n <= 7; ++n)
        add(n, Message(kMsgCopperLayer, {std::to_string(n)}), electrical, UsageElectrical, SideInner);
    add(8, Message(kMsgBottomLayer, {electricalName}), electrical, UsageElectrical, SideBottom);
    add(9, Message(kMsgBottomLayer, {silkName}), silk, UsageDocumentation, SideBottom);
}

// A number outside 0 to 9 gives null, so callers must be ready for a pad or text without a layer.
CLayer* TBMakerDesign::LayerOf(int fileLayer) const {
    return fileLayer >= 0 && fileLayer < 10 ? m_LayerTable[fileLayer] : nullptr;
}

// Layer for a line of a symbol's drawing; null when the design is not a PCB. Numbers 0 and 9 use
// the board's silk layers. Any other number gets a documentation layer of its own, so a line drawn
// on file layer 1 does not land on the electrical top layer.
CLayer* TBMakerDesign::SymbolShapeLayer(int fileLayer) {
    if (!m_pDesign->IsKindOf(RUNTIME_CLASS(CPcbDesign))) return nullptr;
    if (fileLayer == 0 || fileLayer == 9) return m_LayerTable[fileLayer];
    const std::string name = Message(kMsgSymshapeLayer, {std::to_string(fileLayer)});
    // The layer is found again by its name, so further symbols share the one made for the first.
    if (CLayer* layer = m_pDesign->FindLayer(name.c_str())) return layer;
    const std::string typeName = Message(kMsgSymshapeType);
    CLayerType* type = m_pDesign->FindLayerType(typeName.c_str());
    if (!type) type = m_pDesign->AddLayerType(typeName.c_str(), UsageDocumentation);
    CLayer* layer = m_pDesign->AddLayer(name.c_str(), type, UsageDocumentation, SideInner, nullptr);
    m_pDesign->SetLayerInOrder(layer, -1);
    return layer;
}

// A style is reused when the design has one of this width, so equal widths in the file do not add
// a second style.
CTrackStyle* TBMakerDesign::TrackStyle(int width) {
    if (CTrackStyle* style = m_pDesign->FindTrackStyle(width)) return style;
    const std::string name = Message(kMsgTrackStyle, {m_pDesign->DsuToString(width).str()});
    return m_pDesign->AddTrackStyle(name.c_str(), width);
}

CLineStyle* TBMakerDesign::LineStyle(int width) {
    if (CLineStyle* style = m_pDesign->FindLineStyle(width)) return style;
    const std::string name = Message(kMsgLineStyle, {m_pDesign->DsuToString(width).str()});
    return m_pDesign->AddLineStyle(name.c_str(), width);
}

CTextStyle* TBMakerDesign::TextStyle(int height, int lineWidth) {
    if (CTextStyle* style = m_pDesign->FindTextStyle(height, lineWidth, false, nullptr, nullptr)) return style;
    const std::string name = Message(kMsgTextStyle, {m_pDesign->DsuToString(height).str()});
    return m_pDesign->AddTextStyle(name.c_str(), height, lineWidth, false, nullptr);
}

// Finds or adds the host style for a pad. A shape outside 0 to 8 is treated as host shape 0
// without a drill, and a schematic never gets a drill. bulletShift is set for every shape, but
// StylePad uses it only for the bullet.
CPadStyle* TBMakerDesign::PadStyleFor(int bmShape, int size, int length, int drill, unsigned nameFormat,
                                      int& bulletShift) {
    if (m_pDesign->IsKindOf(RUNTIME_CLASS(CScmDesign))) drill = 0;
    const int shape = bmShape >= 0 && bmShape < 9 ? kHostShape[bmShape] : 0;
    if (bmShape < 0 || bmShape >= 9 || !kKeepsDrill[bmShape]) drill = 0;
    // A bullet's round end stands out past the given length.
    bulletShift = (size + 1) / 4 + (length + 1) / 2;
    // Must follow the shift, which is worked out from the given length. For size 60 and length 100
    // the shift is 15 + 50 = 65 and the style's length 100 + 30 = 130, so the shift is half the
    // lengthened pad.
    if (shape == kHostBullet) length += (size + 1) / 2;
    // The search uses the adjusted length and drill, the same values the style would be added
    // with; searching with the raw ones would miss styles made earlier.
    if (CPadStyle* style = m_pDesign->FindPadStyle(shape, size, length, 0, 0, drill, 0, true, 0, 0, 0, false))
        return style;
    const std::string shapeName = CPadStyle::GetShapeName(shape);
    const std::string sizeText = m_pDesign->DsuToString(size).str();
    const std::string drillText = m_pDesign->DsuToString(drill).str();
    // Only shapes with a second dimension have the length in their name, and only they use the
    // caller's nameFormat.
    const std::string name =
        CPadStyle::HasSecondDimension(shape)
            ? Message(nameFormat, {shapeName, sizeText, m_pDesign->DsuToString(length).str(), drillText})
            : Message(kMsgPadStyle, {shapeName, sizeText, drillText});
    return m_pDesign->AddPadStyle(name.c_str(), shape, size, length, 0, 0, drill, 0, true, 0, 0, 0, false);
}

// The pad's position must be set before this call: the bullet is shifted from where it stands, and
// a later SetPosition would undo that.
void TBMakerDesign::StylePad(CPadItem& pad, int bmShape, int size, int length, int drill, int angle) {
    int bulletShift = 0;
    pad.SetStyle(PadStyleFor(bmShape, size, length, drill, kMsgPadStyleLong, bulletShift));
    pad.Rotate(CAngle(static_cast<double>(angle)));
    if (bmShape != 4) return;
    // The BoardMaker bullet is placed by its round end's centre.
    switch (((angle % 360) + 360) % 360) {
        // The shift turns with the pad: up at 0, to the left at 90. The angle is first brought
        // into 0 to 359, so -90 is handled as 270.
        case 0: pad.Shift(CPoint(0, bulletShift)); break;
        case 90: pad.Shift(CPoint(-bulletShift, 0)); break;
        case 180: pad.Shift(CPoint(0, -bulletShift)); break;
        case 270: pad.Shift(CPoint(bulletShift, 0)); break;
        default: break;
    }
}

void TBMakerDesign::BuildFreePads() {
    if (m_pProgress) m_pProgress->SetMessage(kMsgBuildingPads);
    for (const TPad& record : m_Pads) {
        Tick();
        CFreePad pad;
        pad.SetPosition(CPoint(BmToDsu(record.X()), BmToDsu(record.Y())));
        StylePad(pad, record.shape, BmToDsu(record.size), BmToDsu(record.length), BmToDsu(record.drill),
                 record.angle);
        pad.SetLayer(record.Surface() ? LayerOf(record.Layer()) : m_pThroughLayer);
        m_pDesign->AddPad(pad, false);
    }
}

// Adds one symbol per definition, in file order, so m_SymbolTable has the same index as
// m_Definitions. Skipping a definition here would shift the entries after it.
void TBMakerDesign::BuildSymbols() {
    if (m_pProgress) m_pProgress->SetMessage(kMsgBuildingSymbols);
    const bool schematic = m_pDesign->IsKindOf(RUNTIME_CLASS(CScmDesign));
    const bool pcbDesign = m_pDesign->IsKindOf(RUNTIME_CLASS(CPcbDesign));
    m_SymbolTable.clear();
    for (const TDef& def : m_Definitions) {
        Tick();
        CSymbol* symbol = m_pDesign->AddSymbol(def.name.c_str());
        m_SymbolTable.push_back(symbol);
        for (const TDefTrack& track : def.tracks) {
            // front() is read below and must not be called on an empty list.
            if (track.nodes.empty()) continue;
            CLineStyle* style = LineStyle(BmToDsu(track.nodes.front().Width()));
            auto point = [](const TDefTNode& node) { return CPoint(BmToDsu(node.x), BmToDsu(node.y)); };
            CShape shape;
            shape.Start(point(track.nodes.front()));
            CLayer* layer = SymbolShapeLayer(track.nodes.front().Layer());
            // Captures by reference, so it takes shape and layer as they are at the call. It
            // therefore has to run before either is set for the next piece.
            auto addCopper = [&]() {
                CFreeCopper copper;
                copper.SetShape(shape);
                copper.SetStyle(style);
                copper.SetLayer(layer);
                symbol->AddCopper(copper);
            };
            for (std::size_t i = 1; i < track.nodes.size(); ++i) {
                shape.InsertSegmentAfterEnd(point(track.nodes[i]));
                CLayer* nodeLayer = SymbolShapeLayer(track.nodes[i].Layer());
                // A track is cut where the layer changes. With nodes A, B on layer 0 and C, D on
                // layer 1, the piece A-B-C goes on layer 0 and C-D on layer 1. Without layers, as
                // in a schematic, the track stays in one piece.
                if (layer && nodeLayer != layer) {
                    addCopper();
                    shape.Start(point(track.nodes[i]));
                    layer = nodeLayer;
                }
            }
            addCopper();
        }
        for (const TDefPad& record : def.pads) {
            CFreePad pad;
            pad.SetPosition(CPoint(BmToDsu(record.x), BmToDsu(record.y)));
            StylePad(pad, record.shape, BmToDsu(record.size), BmToDsu(record.length), BmToDsu(record.drill),
                     record.angle);
            if (pcbDesign) {
                if (!record.surface) {
                    pad.SetLayer(m_pThroughLayer);
                } else if (CLayer* entry = LayerOf(record.layer)) {
                    // Only the side is taken from the file's layer, so a surface pad on 0 or 1
                    // goes on the top copper alike. A number outside the table leaves the pad's
                    // layer unset.
                    pad.SetLayer(m_pDesign->FindLayer(3, entry->GetSide(), UsageCopper, nullptr));
                }
            }
            pad.SetNumber(record.number);
            CFreePad* added = symbol->AddPad(pad);
            // Set on the pad that AddPad returned, since the local one ends with this pass.
            added->SetValueDisplayed(ValuePinNumber, true);
            added->SetValueDisplayed(ValuePinName, true);
        }
        // Texts go into schematic symbols only.
        if (!schematic) continue;
        for (const TDefText& record : def.texts) {
            if (record.kind != DefTextPlain) continue;
            const int h = CDesign::ThouToDsu(TextSizeThou(record.SizeIndex()));
            // Moves the text left by a third and down by half of its height: with h = 300, by 100
            // and 150. The limit below is tested on the moved point.
            const CPoint at(BmToDsu(record.x) - h / 3, BmToDsu(record.y) - h / 2);
            if (std::abs(at.x) >= m_Limit || std::abs(at.y) >= m_Limit) continue;
            CFreeText text(record.text.c_str(), at);
            // Whether a through layer was found decides if the text is given a layer at all.
            if (m_pThroughLayer) text.SetLayer(LayerOf(record.Layer()));
            text.SetStyle(TextStyle(h, CDesign::ThouToDsu(TextLineWidthThou(record.LineWidthIndex()))));
            if (record.Mirrored()) text.Mirror();
            text.Rotate(CAngle(static_cast<double>(record.QuarterTurns() * 90)));
            symbol->AddText(text);
        }
    }
}

}  // namespace carvelin
