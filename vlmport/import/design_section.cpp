// The "__design" section: texts, free pads (one-pad components in a
// schematic), board outlines and areas, free copper, and the schematic's
// junction styles; with the anchor shift and the positive quadrant rule.
#include <cstdint>
#include <limits>

#include "design/design.h"
#include "import_vlm.h"
#include "pad_codes.h"
#include "utility/app_error.h"

namespace vlmport {

namespace {

// Items whose extents reach below 0 start one inch in.
constexpr std::int64_t kQuadrantStart = 254000;
constexpr const char* kOnePadPrefix = "Tiedot";
constexpr const char* kOnePadPackage = "TIE";
// Layer numbers of the outline lines that make a board whatever the name.
constexpr int kBoardLayerNumbers[] = {8, 13};

bool FitsCoordinate(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// A name made for a pad style by this run: the prefix, the style's name and
// the "_" added while the name was taken.
bool IsOnePadName(const CString& name, const CString& styleName) {
    // Case is ignored. For a style named "R40", "tiedotr40__" matches and "TiedotR40A" does not.
    const CString stem = CString(kOnePadPrefix) + styleName;
    if (name.GetLength() < stem.GetLength() || name.Left(stem.GetLength()).CompareNoCase(stem) != 0) return false;
    for (int i = stem.GetLength(); i < name.GetLength(); ++i)
        if (name[i] != '_') return false;
    return true;
}

}  // namespace

void CImportVLM::AnchorShift(CPoint& point, int height, CAngle rotation, bool mirrored) const {
    if (!m_bTranslated) return;
    // Each axis moves by half the text height, with signs that depend on the rotation; mirroring
    // flips the terms that hold s. A height of 300 at 90 degrees turns (1000, 1000) into (1150,
    // 850), or into (1150, 1150) when mirrored. Angles other than quarter turns are treated as 0.
    // The sums are made in 64 bits so that a result outside the 32-bit range is noticed instead of
    // wrapping.
    const std::int64_t h = height / 2;
    const std::int64_t s = mirrored ? -1 : 1;
    std::int64_t x = point.x;
    std::int64_t y = point.y;
    switch (CAngle::AngleNormalize(rotation.ThouDegrees())) {
        case 90000: x += h; y -= s * h; break;
        case 180000: x += s * h; y += h; break;
        case 270000: x -= h; y += s * h; break;
        default: x -= s * h; y -= h; break;
    }
    if (!FitsCoordinate(x) || !FitsCoordinate(y)) Invalid();
    point = CPoint(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
}

template <class Item>
void CImportVLM::PositiveQuadrant(Item* item) {
    const CBox box = item->GetExtents();
    if (box.IsEmpty()) return;
    // A left edge at -1000 gives 255000, which brings that edge to 254000. An edge at 0 or above
    // leaves its axis alone.
    const std::int64_t dx = box.Left() < 0 ? kQuadrantStart - box.Left() : 0;
    const std::int64_t dy = box.Bottom() < 0 ? kQuadrantStart - box.Bottom() : 0;
    if (dx == 0 && dy == 0) return;
    const CPoint at = item->GetPosition();
    if (!FitsCoordinate(at.x + dx) || !FitsCoordinate(at.y + dy)) Invalid();
    item->Shift(CPoint(static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy)));
}

// The order matters: nets come before the copper because CopperSection looks its nets up by name,
// and SchematicJunctions comes last since it goes over the nets' nodes and then deletes the free
// pads.
void CImportVLM::DesignSection() {
    NextLine();
    if (PeekIs("__text")) Texts();
    References();
    if (m_Result != ConduixNone) return;
    if (PeekIs("__freepads")) FreePads();
    if (m_Result != ConduixNone) return;
    Nets(true);
    if (m_Result != ConduixNone) return;
    if (m_pDesign->IsPcb()) {
        if (PeekIs("__outlines")) Outlines();
        if (PeekIs("__coppertracks")) Tracks(true);
        if (PeekIs("__polygons")) CopperSection();
        if (PeekIs("__silktracks")) CopperSection();
    } else {
        if (PeekIs("__tracks")) Tracks(true);
        SchematicJunctions();
    }
}

CFreeText CImportVLM::ReadTextRecord() {
    CPoint position = ReadPoint();
    CLayer* layer = ReadLayer();
    const int height = ReadLength();
    const int lineWidth = ReadLength();
    CTextStyle* style = m_VLMDesign.FindTextStyle(height, lineWidth);
    const CAngle rotation = ReadRotation();
    const bool mirrored = ReadInt() == 1;
    // The text is the rest of the line, so it may hold blanks and has to be read after the other
    // fields.
    CFreeText text(RestOfLine(), position, style);
    // Mirroring comes before the rotation and position are set, so that the file's values stand
    // whatever Mirror changes.
    if (mirrored) text.Mirror();
    text.SetRotation(rotation);
    text.SetLayer(layer);
    AnchorShift(position, height, text.GetRotation(), mirrored);
    text.SetPosition(position);
    return text;
}

void CImportVLM::Texts() {
    NextToken();
    const int count = ReadInt();
    for (int i = 0; i < count && m_Result == ConduixNone; ++i) {
        NextLine();
        CFreeText* text = m_pDesign->AddText(ReadTextRecord());
        if (text) PositiveQuadrant(text);
    }
    NextLine();
}

void CImportVLM::FreePads() {
    NextToken();
    const int count = ReadInt();
    for (int i = 0; i < count && m_Result == ConduixNone; ++i) {
        NextLine();
        const CPoint position = ReadPoint();
        CPadStyle* style = ReadPadStyle();
        // Read in a schematic too, where it is not used, because the rotation stands behind it on
        // the line.
        CLayer* layer = ReadLayer();
        const CAngle angle = ReadRotation() - CAngle(kPadTurnInFile);
        if (!m_pDesign->IsPcb()) {
            SchematicFreePad(style, position, angle);
            continue;
        }
        CFreePad* pad = m_pDesign->AddPad(style, position, nullptr);
        if (!pad) {
            CAppError::ReportLastError();
            m_Result = ConduixAborted;
            break;
        }
        pad->SetLayer(layer);
        pad->Rotate(angle);
        // Done last, because the turn can change the extents that decide the move.
        PositiveQuadrant(pad);
    }
    NextLine();
}

void CImportVLM::SchematicFreePad(CPadStyle* style, const CPoint& point, CAngle angle) {
    CComponent* component = OnePadComponent(style);
    CString name;
    // The counter is kept between calls, so the search goes on from the last name tried: if T4 is
    // taken, T5 is next.
    do {
        name.Format("T%d", m_TiedotCounter++);
    } while (m_pDesign->FindComponentInstance(name));
    CComponentInstance* instance =
        component ? m_pDesign->AddComponentInstance(name, component->GetName(), kOnePadPackage, "", false, false, false)
                  : nullptr;
    CSymbolInstance* symbolInstance = nullptr;
    if (instance) {
        instance->SetPlaced(true);
        POSITION pos = nullptr;
        symbolInstance = instance->FirstSymbolInstance(pos);
    }
    // A missing style, a failed instance and an instance without a symbol all arrive here as null,
    // so one test ends the import for each of them.
    if (!symbolInstance) {
        CAppError::ReportLastError();
        m_Result = ConduixAborted;
        return;
    }
    symbolInstance->Rotate(angle);
    symbolInstance->Shift(point);
    symbolInstance->SetValueDisplayed(ValuePinName, false);
    symbolInstance->SetValueDisplayed(ValuePinNumber, false);
}

CComponent* CImportVLM::OnePadComponent(CPadStyle* style) {
    if (!style) return nullptr;
    POSITION pos = nullptr;
    // Pads of one style share a component. The walk visits just the objects that hold a value in
    // m_TiedotWorkspace, so a component of the same name that was not made here is left alone. The
    // design is compared because the workspace may span several.
    for (CWorkspace* holder = CWorkspace::First(m_TiedotWorkspace, pos); holder;
         holder = CWorkspace::Next(m_TiedotWorkspace, pos)) {
        auto* made = dynamic_cast<CComponent*>(holder);
        if (made && made->GetDesign() == m_pDesign && IsOnePadName(made->GetName(), style->GetName())) return made;
    }
    CString name = CString(kOnePadPrefix) + style->GetName();
    while (m_pDesign->FindSymbol(name)) name += '_';
    CSymbol* symbol = m_pDesign->AddSymbol(name);
    symbol->AddPad(style, CPoint(0, 0), nullptr);
    while (m_pDesign->FindComponent(name, kOnePadPackage)) name += '_';
    CComponent* component = m_pDesign->AddComponent(name, kOnePadPackage);
    // The component's name may have gained more "_" than the symbol's, so the symbol is asked for
    // its own.
    component->AddGate(0, "", symbol->GetName(), 1);
    // This value is what the walk above finds; without it, the next pad of the style would get
    // another component.
    component->SetValue(m_TiedotWorkspace, 1);
    return component;
}

// Adds the segments after the first, which the caller has put in. Start point, width and layer are
// read only to reach the sweep, as the shape runs on from its last end. It stops on the last
// segment's line, and the caller moves on.
void CImportVLM::ReadShapeLines(CShape& shape, int remaining) {
    for (int i = 0; i < remaining; ++i) {
        NextLine();
        ReadPoint();
        const CPoint end = ReadPoint();
        ReadLength();
        NextToken();
        const ArcSweep sweep = ReadArcSweep();
        shape.InsertSegmentAfterEnd(end, sweep.sweep, sweep.direction);
    }
}

void CImportVLM::Outlines() {
    NextLine();
    while (PeekIs("__segments") && m_Result == ConduixNone) {
        // The name is read only from its own line, so that a block written
        // without one does not take the next block's keyword.
        const bool named = m_Reader.TokensOnLine() >= 3;
        NextToken();
        const int count = ReadInt();
        const CString name = named ? NextToken() : CString();
        if (count != 0) {
            NextLine();
            const CPoint start = ReadPoint();
            const CPoint end = ReadPoint();
            const int width = ReadLength();
            const int layerNumber = ReadInt();
            const ArcSweep sweep = ReadArcSweep();
            ReadInt();
            ReadInt();
            CShapeItem* item = nullptr;
            bool board = name == "OUTLINE";
            // Layer 13 makes a board without any name, and "OUTLINE" does so on other layers.
            // Layer 4 named "KEEP" makes an area, as does a board that AddBoard does not return.
            for (int number : kBoardLayerNumbers) board = board || layerNumber == number;
            if (board) item = m_pDesign->AddBoard();
            if (!item) {
                CArea* area = m_pDesign->AddArea();
                area->SetLayer(LayerOfToken("1"));
                item = area;
            }
            item->SetStyle(m_VLMDesign.FindLineStyle(width));
            item->GetShape().Start(start);
            item->GetShape().InsertSegmentAfterEnd(end, sweep.sweep, sweep.direction);
            ReadShapeLines(item->GetShape(), count - 1);
        }
        NextLine();
    }
}

void CImportVLM::CopperSection() {
    NextLine();
    while (PeekIs("__segments") && m_Result == ConduixNone) {
        const bool named = m_Reader.TokensOnLine() >= 3;
        NextToken();
        const int count = ReadInt();
        if (count != 0) {
            const CString name = named ? NextToken() : CString();
            NextLine();
            const CPoint start = ReadPoint();
            const CPoint end = ReadPoint();
            const int width = ReadLength();
            CLayer* layer = ReadLayer();
            const ArcSweep sweep = ReadArcSweep();
            ReadInt();
            ReadInt();
            CFreeCopper* copper = m_pDesign->AddCopper();
            copper->SetStyle(m_VLMDesign.FindLineStyle(width));
            copper->SetLayer(layer);
            copper->GetShape().Start(start);
            copper->GetShape().InsertSegmentAfterEnd(end, sweep.sweep, sweep.direction);
            ReadShapeLines(copper->GetShape(), count - 1);
            // Silk lines come through here too; the layer test keeps them from getting a net or a
            // fill.
            if (layer && layer->IsElectrical()) {
                if (CNet* net = m_VLMDesign.FindNetByFileName(name)) {
                    copper->SetNet(net);
                    net->AddNode(copper->AddTerminal(copper->GetShape().GetStart()));
                }
                // Tested once the last segment is in, since that one may close the shape. Closed
                // copper is filled even when no net was found; an open shape is not.
                if (copper->GetShape().IsClosed()) copper->SetFilled(true);
            }
        }
        NextLine();
    }
}

void CImportVLM::SchematicJunctions() {
    CPadStyle* junctionStyle = m_pDesign->GetDefaults()->GetJunctionStyle();
    POSITION pos = nullptr;
    CFreePad* firstPad = m_pDesign->FirstPad(pos);
    // The first free pad lends its style to connect points with two or more connections. The
    // others get the default junction style, as do all points when there is no free pad.
    CPadStyle* padStyle = firstPad ? firstPad->GetStyle() : nullptr;
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) {
        POSITION nodePos = nullptr;
        for (CNode* node = net->FirstNode(nodePos); node; node = net->NextNode(nodePos)) {
            auto* point = dynamic_cast<CConnectPoint*>(node->GetItem());
            if (!point) continue;
            point->SetStyle(padStyle && node->CountConnections() >= 2 ? padStyle : junctionStyle);
        }
    }
    // Collected first, since deleting a pad during the walk could spoil the position it goes on
    // from.
    std::vector<CFreePad*> pads;
    for (CFreePad* pad = m_pDesign->FirstPad(pos); pad; pad = m_pDesign->NextPad(pos)) pads.push_back(pad);
    for (CFreePad* pad : pads) m_pDesign->DeletePad(pad);
    m_FreePadsCounted = -1;
}

// The template's body is in this source file, so other files can link only to the types
// instantiated here; a further item type used elsewhere needs its own line.
template void CImportVLM::PositiveQuadrant<CFreeText>(CFreeText*);
template void CImportVLM::PositiveQuadrant<CFreePad>(CFreePad*);

}  // namespace vlmport
