// The schematic reader: its header, its section table, junctions, texts
// and labels.
#include <algorithm>

#include "design/transform.h"
#include "figura/geometry.h"
#include "import/import_ulti.h"

namespace ultimate {
namespace {

// Each '^' of a text stands for a bar, written as two bar characters.
CString WithBars(const CString& text, char bar) {
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == '^') {
            out += bar;
            out += bar;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

// Snapshot and restore must cover the same five members: position, line, cursor and the pushed
// value with its flag. One left out would mix two places in the input.
ReaderState CImportUlti::SaveState() const { return ReaderState{m_Position, m_Line, m_Cursor, m_Pushed, m_bPushed}; }

void CImportUlti::RestoreState(const ReaderState& state) {
    m_Position = state.position;
    m_Line = state.line;
    m_Cursor = state.cursor;
    m_Pushed = state.pushed;
    m_bPushed = state.bPushed;
}

void CImportUlti::ReadSchematic() {
    InitUnits();
    // The header settles scale, origin and track styles before the sections are read; the closing
    // pass then needs the nets and texts complete.
    ReadSchematicHeader();
    RunReadingLoop(true);
    CloseSchematic();
    ComponentsFromSymbols();
}

void CImportUlti::ReadSchematicHeader() {
    ReadLine();
    ReadLine();
    ReadLine();
    int x1 = 0, y1 = 0;
    // A small extent switches to two thou per file unit. The tolerance is derived from the scale,
    // so both change together; from 100000 up the values set earlier stay.
    if (ReadExtent(x1, y1) < 100000) {
        m_CoordScale = CDesign::ThouToDsu(2);
        m_CloseTolerance = RoundCoordinate(2 * m_CoordScale);
    }
    const CBox& sheet = m_pDesign->GetAreaBox();
    if (!sheet.IsEmpty()) {
        // The origin moves by the shortfall alone, right or up: with the sheet's left at 0 and the
        // drawing's at -500, an origin of 100 becomes 600. The sums are 64-bit since a scaled
        // corner plus the origin can pass the 32-bit range.
        const long long left = RoundCoordinate(x1 * m_CoordScale) + static_cast<long long>(m_Origin.x);
        const long long bottom = RoundCoordinate(y1 * m_CoordScale) + static_cast<long long>(m_Origin.y);
        if (left < sheet.Left()) m_Origin.x = RoundCoordinate(static_cast<double>(m_Origin.x) + (sheet.Left() - left));
        if (bottom < sheet.Bottom())
            m_Origin.y = RoundCoordinate(static_cast<double>(m_Origin.y) + (sheet.Bottom() - bottom));
    }
    int grid = 0;
    if (ReadLength(grid) && grid > 0) m_pDesign->GetWorkingGrid()->SetStep(grid);

    CDefaults* defaults = m_pDesign->GetDefaults();
    if (!defaults->GetNetClass()) {
        CNetClass* netClass = m_pDesign->FindNetClass("1");
        if (!netClass) netClass = m_pDesign->AddNetClass("1", 0, nullptr, nullptr, nullptr);
        defaults->SetNetClass(netClass);
    }
    if (!m_pDesign->FindLineStyle("PinStyle")) m_pDesign->AddLineStyle("PinStyle", CDesign::ThouToDsu(6));
    defaults->GetTrackStyle()->SetWidth(CDesign::ThouToDsu(6));
    CTrackStyle* bus = m_pDesign->FindTrackStyle("2");
    if (!bus) bus = m_pDesign->AddTrackStyle("2", CDesign::ThouToDsu(40));
    // Index 1 is the bus style: ExtractBuses tells bus wires from others by it.
    m_TrackStyles.assign({defaults->GetTrackStyle(), bus});
    defaults->GetLineStyle()->SetWidth(CDesign::ThouToDsu(40));
    defaults->GetJunctionStyle()->SetShape(PadSquare);
    defaults->GetJunctionStyle()->SetSize(CDesign::ThouToDsu(40));
    m_pDesign->GetDesignColours()->SetVisible(27, false);
}

void CImportUlti::ReadSchematicSection(const CString& keyword) {
    const char third = keyword.GetLength() > 2 ? keyword[2] : '\0';
    switch (keyword[1]) {
    case '*':
        m_Result = ConduixCompleted;
        return;
    case 'A': ReadLabelSection(); return;
    case 'C': ReadGateSection(); return;
    case 'S': ReadSchematicSymbolSection(); return;
    case 'V': ReadJunctionSection(); return;
    case 'X': ReadSchematicTextSection(); return;
    case 'L':
        // A line section that is not taken falls through to EndRecord, as an unknown keyword does.
        if (ReadLineSection(third, true)) return;
        break;
    default: break;
    }
    EndRecord();
}

// Returns false without a position, flags or an '=' in the rest of the line; r may then be partly
// filled.
bool CImportUlti::ReadTextRecord(TextRecord& r) {
    if (!ReadPoint(r.position)) return false;
    int ignored = 0;
    ReadInt(ignored);
    ReadInt(ignored);
    ReadLength(r.size);
    ReadLength(ignored);
    // Flags 0x95, for example: 0x80 makes the text visible, 0x10 gives the angle 90000, and the
    // low four bits, 5, give vertical 5 / 3 = 1 and remainder 2, so horizontal 1.
    if (!ReadInt(r.flags)) return false;
    r.angle = CAngle((r.flags & 0x10) ? 90000 : 0);
    r.visible = (r.flags & 0x80) != 0;
    const int h = r.flags & 0xF;
    r.verticalAlignment = h / 3 == 1 ? 1 : h / 3 == 2 ? 2 : 0;
    // With 0x20 set and 0x10 clear, the horizontal values 0 and 1 change places; 2 stays.
    const bool upright = (r.flags & 0x30) == 0x20;
    switch (h % 3) {
    case 1: r.horizontalAlignment = 2; break;
    case 2: r.horizontalAlignment = upright ? 0 : 1; break;
    default: r.horizontalAlignment = upright ? 1 : 0; break;
    }
    r.style = TextStyleOfSize(r.size);
    CString rest;
    if (!RestOfLine(rest)) return false;
    // The first '=' divides, so "a=b=c" has the name "a" and the value "b=c".
    const int equals = rest.Find('=');
    if (equals < 0) return false;
    r.name = rest.Left(equals);
    r.name.Trim();
    r.value = WithBars(rest.Mid(equals + 1), m_pDesign->GetBarChar());
    return true;
}

// The shift that brings the wanted edge or middle of the text onto its position. For a box 100 by
// 20, horizontal 2 and vertical 2 give (-50, -20), which is then turned with the text. Horizontal
// 0, vertical 0 and vertical 1 add nothing.
CPoint CImportUlti::AlignmentOffset(const CBox& extents, int horizontal, int vertical, CAngle angle) {
    std::int64_t dx = 0, dy = 0;
    if (!extents.IsEmpty()) {
        if (horizontal == 1) dx = -extents.Width();
        if (horizontal == 2) dx = -extents.Width() / 2;
        if (vertical == 2) dy = -extents.Height();
    }
    const CPoint offset(static_cast<std::int32_t>(std::clamp<std::int64_t>(dx, INT32_MIN, INT32_MAX)),
                        static_cast<std::int32_t>(std::clamp<std::int64_t>(dy, INT32_MIN, INT32_MAX)));
    return host::RotatePoint(offset, angle, CPoint(0, 0));
}

CFreeText* CImportUlti::AddAlignedText(const CString& text, CTextStyle* style, const CPoint& position, CAngle angle,
                                       int horizontal, int vertical, CSymbol* symbol) {
    CFreeText local(text, position, style);
    // The extents are taken before the rotation is set, because AlignmentOffset turns the offset
    // itself; a box already turned by 90 degrees would have width and height exchanged.
    const CPoint offset = AlignmentOffset(local.GetExtents(), horizontal, vertical, angle);
    local.SetPosition(CPoint(RoundCoordinate(static_cast<double>(position.x) + offset.x),
                             RoundCoordinate(static_cast<double>(position.y) + offset.y)));
    local.SetRotation(angle);
    return symbol ? symbol->AddText(local) : m_pDesign->AddText(local);
}

void CImportUlti::ReadJunctionSection() {
    // Each junction: y, net and two numbers not used.
    ReadPointColumn(2, [&](const CPoint& at, int netNumber, int) {
        if (CNet* net = NetOfNumber(netNumber, false)) AddJunction(net, at, m_pDesign->GetDefaults()->GetJunctionStyle());
    });
}

void CImportUlti::ReadSchematicTextSection() {
    CString token;
    NextToken(token, "");
    CPoint point;
    int size = 0, ignored = 0, flags = 0;
    ReadPoint(point);
    ReadLength(size);
    ReadInt(ignored);
    ReadInt(ignored);
    ReadInt(flags);
    const CAngle angle((flags & 0x10) ? 90000 : 0);
    // As in ReadTextRecord but without the 0x20 exchange: 7 gives vertical 2 and horizontal 2.
    const int h = flags & 0xF;
    const int vertical = h / 3 == 1 ? 1 : h / 3 == 2 ? 2 : 0;
    const int horizontal = h % 3 == 1 ? 2 : h % 3 == 2 ? 1 : 0;
    CString text;
    if (RestOfLine(text))
        AddAlignedText(WithBars(text, m_pDesign->GetBarChar()), TextStyleOfSize(size), point, angle, horizontal, vertical,
                       nullptr);
    EndRecord();
}

void CImportUlti::ReadLabelSection() {
    CString token;
    NextToken(token, "");
    TextRecord r;
    if (ReadTextRecord(r)) {
        CFreeText* text = AddAlignedText(r.value, r.style, r.position, r.angle, r.horizontalAlignment,
                                         r.verticalAlignment, nullptr);
        // The 0 in this slot is how NameNetsFromLabels recognises a label; other names leave plain
        // text.
        if (r.name.CompareNoCase("label") == 0) text->SetValue(m_ValueSlot, 0);
    }
    EndRecord();
}

}  // namespace ultimate
