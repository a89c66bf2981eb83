// The board file's section handlers (one per keyword) and the line sections
// that boards and schematics share.
#include <cstdlib>
#include <string>

#include "design/transform.h"
#include "figura/geometry.h"
#include "import/import_ulti.h"

namespace ultimate {
namespace {

// Added in double because the offsets are 64-bit and an int sum could overflow before rounding.
CPoint Offset(const CPoint& p, std::int64_t dx, std::int64_t dy) {
    return CPoint(RoundCoordinate(static_cast<double>(p.x) + static_cast<double>(dx)),
                  RoundCoordinate(static_cast<double>(p.y) + static_cast<double>(dy)));
}

}  // namespace

// The keyword has at least two characters, which RunReadingLoop checks. It was only peeked at, so
// each handler starts by reading it again as a token.
void CImportUlti::ReadBoardSection(const CString& keyword) {
    const char second = keyword[1];
    const char third = keyword.GetLength() > 2 ? keyword[2] : '\0';
    switch (second) {
    case 'C': ReadComponentSection(); return;
    case 'N': ReadNetSection(); return;
    case 'S': ReadSymbolSection(keyword); return;
    case 'V': ReadViaSection(); return;
    case 'X': ReadTextSection(); return;
    case 'L':
        if (ReadLineSection(third, false)) return;
        break;
    case 'T':
        switch (third) {
        case '1': ReadPadShapeSection(); return;
        case 'C': ReadBoardOutlineSection(true); return;
        case 'S': ReadBoardOutlineSection(false); return;
        case 'D': ReadPadDrillSection(); return;
        case 'T': ReadTrackStyleSection(); return;
        default: break;
        }
        break;
    default: break;
    }
    // An unknown keyword's record is skipped whole, so the reading loop moves on to the next one.
    EndRecord();
}

// False means that nothing was read, and the caller must still end the record.
bool CImportUlti::ReadLineSection(char third, bool schematic) {
    switch (third) {
    case 'A': ReadArcSection(schematic); return true;
    case 'P': ReadPouredAreaSection(); return true;
    case 'T': ReadLineRunSection(schematic); return true;
    case 'V': ReadVectorSection(schematic); return true;
    default: return false;
    }
}

// The record carries no net number: its position among the net records is the number that tracks,
// vias and areas use.
void CImportUlti::ReadNetSection() {
    CString token;
    NextToken(token, "");
    NextToken(token, "");
    const CString name = token.IsEmpty() ? CString() : token.Mid(1);
    // Counted even when the name is empty; otherwise every later net would be one number off.
    const int number = m_NetRecords++;
    CNet* net = nullptr;
    if (!name.IsEmpty()) {
        // A net whose number came before its record was made unnamed then.
        net = number < kMaxNetNumber ? NetOfNumber(number, false) : nullptr;
        if (net)
            net->SetName(name);
        else
            net = m_pDesign->AddNet(name);
        CString className;
        NextToken(className, "");
        CNetClass* netClass = m_pDesign->FindNetClass(className);
        // A missing class is built from the track style of the same name, or else from the
        // design's first one. Its pad style is the via code's, or null if that style has not been
        // made yet.
        if (!netClass) {
            CTrackStyle* style = m_pDesign->FindTrackStyle(className);
            if (!style) {
                POSITION pos;
                style = m_pDesign->FirstTrackStyle(pos);
            }
            netClass = m_pDesign->AddNetClass(className, 0, style, style, PadStyleOfCode(m_ViaCode, false));
        }
        net->SetNetClass(netClass);
    }
    if (number < kMaxNetNumber) {
        // The table grows for an unnamed record too, but its place keeps whatever it held.
        if (static_cast<std::size_t>(number) >= m_Nets.size()) m_Nets.resize(static_cast<std::size_t>(number) + 1, nullptr);
        if (net) m_Nets[static_cast<std::size_t>(number)] = net;
    } else {
        // The net itself stays in the design; only its number is lost.
        Note("net record " + std::to_string(number) + " cannot be referred to");
    }
    EndRecord();
}

void CImportUlti::ReadPadShapeSection() {
    CString token;
    NextToken(token, "");
    // Sizes missing from a short record stay zero, and a zero width then yields no style.
    int code = 0, e1 = 0, e2 = 0, width = 0, radius = 0;
    ReadInt(code);
    ReadSize(e1);
    ReadSize(e2);
    ReadSize(width);
    ReadSize(radius);
    if (CPadStyle* style = PadStyleFromSizes(code, e1, e2, width, radius, 0)) {
        int clearance = 0;
        if (ReadSize(clearance)) style->SetValue(m_ValueSlot, clearance);
        // The default via style is set as the via code's own shape record goes by.
        if (code == m_ViaCode) m_pDesign->GetDefaults()->SetViaStyle(style);
    }
    EndRecord();
}

void CImportUlti::ReadPadDrillSection() {
    CString token;
    NextToken(token, "");
    int code = 0, drill = 0;
    ReadInt(code);
    // Created if absent, so a drill record may precede the shape record of its code.
    CPadStyle* style = PadStyleOfCode(code, true);
    if (ReadSize(drill) && style) style->SetDrill(drill);
    EndRecord();
}

// The number serves twice: as text it names the style, and as an integer it is the place in
// m_TrackStyles. A style made early by TrackStyleOfNumber is thus found by name and given its real
// width.
void CImportUlti::ReadTrackStyleSection() {
    CString token;
    NextToken(token, "");
    CString number;
    NextToken(number, kListDelimiters);
    int width = 0;
    ReadSize(width);
    if (width != 0 && !number.IsEmpty()) {
        CTrackStyle* style = m_pDesign->FindTrackStyle(number);
        if (style)
            style->SetWidth(width);
        else
            style = m_pDesign->AddTrackStyle(number, width);
        int clearance = 0;
        if (ReadSize(clearance)) style->SetValue(m_ValueSlot, clearance);
        const int index = ParseFileInt(number);
        if (index >= 0 && index < kMaxTrackStyleNumber) {
            if (static_cast<std::size_t>(index) >= m_TrackStyles.size())
                m_TrackStyles.resize(static_cast<std::size_t>(index) + 1, nullptr);
            // Later segments that use this number get the style from here without a search by
            // name.
            m_TrackStyles[static_cast<std::size_t>(index)] = style;
        } else {
            Note("track style number " + std::to_string(index) + " is out of range");
        }
    }
    EndRecord();
}

// Both outline keywords lead here; with clearance, the second of the two sizes becomes the board
// spacing.
void CImportUlti::ReadBoardOutlineSection(bool withClearance) {
    CString token;
    NextToken(token, "");
    if (withClearance) {
        int ignored = 0;
        ReadSize(ignored);
        ReadSize(m_BoardSpacing);
    }
    ReadLine();
    for (;;) {
        CString trimmed = m_Line;
        trimmed.TrimRight();
        if (!trimmed.IsEmpty()) break;
        ReadLine();
    }
    // A line starting with an asterisk is already the next section, so there is no outline to
    // read. Otherwise the outline is read like a symbol, under the name BOARD.
    if (m_Line[0] != '*') ReadSymbolDefinition("BOARD");
}

void CImportUlti::ReadSymbolSection(const CString& keyword) {
    CString token;
    NextToken(token, "");
    // The symbol's name is joined to the keyword: *SDIP14 defines DIP14.
    const CString name = keyword.Mid(2);
    ReadLine();
    ReadSymbolDefinition(name);
}

// One x is shared by the whole record, followed by groups of y, net number and extra numbers. Each
// group is handed to the callback as a point, its net and the first extra; the other extras are
// read only to reach the next group.
void CImportUlti::ReadPointColumn(int extras, const std::function<void(const CPoint&, int, int)>& place) {
    CString token;
    NextToken(token, "");
    int x = 0;
    ReadLength(x);
    // The file's coordinates are relative to the import origin, which is added in double so that
    // the sum cannot overflow an int.
    x = RoundCoordinate(static_cast<double>(x) + m_Origin.x);
    while (LastDelimiter() != ';') {
        int y = 0, netNumber = -1, first = 0, ignored = 0;
        // A group without a readable y ends the column; the points before it have already been
        // placed.
        if (!ReadLength(y)) break;
        y = RoundCoordinate(static_cast<double>(y) + m_Origin.y);
        ReadInt(netNumber);
        for (int i = 0; i < extras; ++i) ReadInt(i == 0 ? first : ignored);
        place(CPoint(x, y), netNumber, first);
    }
    EndRecord();
}

void CImportUlti::ReadViaSection() {
    // Each via: y, net, pad code and five numbers not used.
    ReadPointColumn(6, [&](const CPoint& at, int netNumber, int code) {
        // Neither lookup creates anything, so a via whose net or pad code is not known yet is left
        // out.
        CNet* net = NetOfNumber(netNumber, false);
        CPadStyle* style = PadStyleOfCode(code, false);
        if (net && style) AddVia(net, at, style);
    });
}

// Codes 0 to 2 are fixed layers; another code is looked up by name, as "Inner 3" for 3. Null means
// there is no such layer, and the text is then skipped.
CLayer* CImportUlti::TextLayer(int code) const {
    switch (code) {
    case 0: return m_pDesign->FindLayer(3, SideTop, UsageDocumentation, nullptr);
    case 1: return m_pDesign->FindLayer(3, SideTop, UsageElectrical, nullptr);
    case 2: return m_pDesign->FindLayer(3, SideBottom, UsageElectrical, nullptr);
    default: return m_pDesign->FindLayer(FormatString("Inner %d", code));
    }
}

// The text is placed by a corner, so its middle is brought to the point by moving that corner. A
// box of 100 by 40 around (0, 0) has its corner at (-50, -20); turned by 180 degrees, the corner
// goes to (50, 20).
void CImportUlti::CentreText(CFreeText* text, const CPoint& point, CAngle angle) {
    text->SetPosition(point);
    // The rotation is cleared before measuring, as the offset needs the width and height of the
    // unturned text.
    text->SetRotation(CAngle());
    const CBox box = text->GetExtents();
    const CPoint corner = box.IsEmpty() ? point : Offset(point, -box.Width() / 2, -box.Height() / 2);
    text->SetPosition(host::RotatePoint(corner, angle, point));
    text->SetRotation(angle);
}

void CImportUlti::ReadTextSection() {
    CString token;
    NextToken(token, "");
    CPoint point;
    int size = 0, ignored = 0, layerCode = -1;
    CAngle angle;
    bool positive = false;
    ReadPoint(point);
    ReadLength(size);
    ReadLength(ignored);
    ReadLength(ignored);
    ReadAngle(angle, positive);
    ReadInt(layerCode);
    CLayer* layer = TextLayer(layerCode);
    CString text;
    // The layer is tested first; without one the rest of the line is left for EndRecord to skip.
    if (layer && RestOfLine(text)) {
        CFreeText local(text, point, TextStyleOfSize(size));
        local.SetLayer(layer);
        // Centring comes after the style and layer are set, and works on the text that AddText
        // returns, not on the local one.
        CentreText(m_pDesign->AddText(local), point, angle);
    }
    EndRecord();
}

// The fixed code is 0 on boards but 1 in schematics. Its start value of -1 matches neither, so a
// record without the code gives a segment that is not fixed.
void CImportUlti::ReadVectorSection(bool schematic) {
    CString token;
    NextToken(token, "");
    int layerNumber = 0, netNumber = kNoNet, styleNumber = 0, fixedCode = -1;
    CPoint start, end;
    ReadInt(layerNumber);
    ReadPoint(start);
    ReadPoint(end);
    ReadInt(netNumber);
    ReadInt(styleNumber);
    ReadInt(fixedCode);
    AddFileSegment(layerNumber, netNumber, styleNumber, fixedCode == (schematic ? 1 : 0), start, end, CAngle(), true,
                   schematic);
    EndRecord();
}

// Vectors, arcs and line runs all end here. A segment with a net becomes a track, and one without
// becomes loose copper. Only a schematic may pass a layer number that yields no layer.
void CImportUlti::AddFileSegment(int layerNumber, int netNumber, int styleNumber, bool fixed, const CPoint& start,
                                 const CPoint& end, CAngle angle, bool arc, bool schematic) {
    CLayer* layer = FileLayer(layerNumber);
    if (!layer && !schematic) {
        Note("segment on a layer the file does not list");
        return;
    }
    // A schematic's bus wires gather on net 0 until the closing pass.
    if (schematic && styleNumber == 1) netNumber = 0;
    // Created on demand, because a segment may come before its net's record. An out-of-range
    // number gives null, so that segment is kept as loose copper.
    CNet* net = netNumber == kNoNet ? nullptr : NetOfNumber(netNumber, true);
    CTrackStyle* style = TrackStyleOfNumber(styleNumber, true);
    // No style comes back for a negative or too large number, and the default one stands in.
    if (!style) style = m_pDesign->GetDefaults()->GetTrackStyle();
    if (net)
        AddTrack(net, layer, style, fixed, start, end, angle, arc);
    else
        AddCopperLine(layer, style, start, end, angle, arc);
}

// The first angle places the start on the circle and the second is the sweep from there, not an
// end angle. With centre (0, 0), radius 100 and angles 0 and 180, the arc runs from (100, 0) to
// (-100, 0).
void CImportUlti::ReadArcSection(bool schematic) {
    CString token;
    NextToken(token, "");
    int layerNumber = 0, radius = 0, netNumber = kNoNet, styleNumber = 0, fixedCode = -1;
    CPoint centre;
    CAngle a1, a2;
    bool positive1 = false, positive2 = false;
    ReadInt(layerNumber);
    ReadPoint(centre);
    ReadLength(radius);
    ReadAngle(a1, positive1);
    ReadAngle(a2, positive2);
    ReadInt(netNumber);
    ReadInt(styleNumber);
    ReadInt(fixedCode);
    const CPoint offsetStart = host::RotatePoint(Offset(centre, radius, 0), a1, centre);
    const CPoint end = host::RotatePoint(offsetStart, a2, centre);
    // The sweep's sign gives the turn; the arc flag follows it so that the
    // arc runs from the start to the end it was computed for.
    AddFileSegment(layerNumber, netNumber, styleNumber, fixedCode == (schematic ? 1 : 0), offsetStart, end, a2,
                   a2.ThouDegrees() >= 0, schematic);
    EndRecord();
}

// All lines of a run share the layer and the coordinate c; each adds its own start s and end e
// along its direction. Direction 1 is horizontal at y = c and direction 2 vertical at x = c; the
// others are diagonals.
void CImportUlti::ReadLineRunSection(bool schematic) {
    CString token;
    NextToken(token, "");
    int layerNumber = 0, c = 0;
    ReadInt(layerNumber);
    ReadLength(c);
    while (LastDelimiter() != ';') {
        int s = 0, e = 0, netNumber = kNoNet, styleNumber = 0, fixedCode = -1, direction = 0;
        if (!ReadLength(s) || !ReadLength(e)) break;
        ReadInt(netNumber);
        ReadInt(styleNumber);
        // Schematic runs have no fixed code; reading one there would take the direction instead
        // and shift the numbers after it.
        if (!schematic) ReadInt(fixedCode);
        ReadInt(direction);
        bool minusDiagonal = direction == 4;
        if (schematic) {
            // Schematic directions above 3 repeat 1 to 3, so 5 is vertical like 2. The minus
            // diagonal is 3 here but 4 on boards.
            if (direction > 3) direction -= 3;
            minusDiagonal = direction == 3;
        }
        // Widened to 64 bits so that the sums and differences below cannot overflow.
        const std::int64_t S = s, E = e, C = c;
        std::int64_t sx, sy, ex, ey;
        if (direction == 1) {
            sx = S, sy = C, ex = E, ey = C;
        } else if (direction == 2) {
            sx = C, sy = S, ex = C, ey = E;
        } else if (minusDiagonal) {
            // Here x + y is s and x - y is c: s = 100 and c = 20 give the point (60, 40).
            sx = (S + C) / 2, sy = (S - C) / 2, ex = (E + C) / 2, ey = (E - C) / 2;
        } else {
            // The other diagonal swaps the roles, with x + y as c and x - y as s, so s = 20 and c
            // = 100 give (60, 40).
            sx = (S + C) / 2, sy = (C - S) / 2, ex = (E + C) / 2, ey = (C - E) / 2;
        }
        const CPoint start = Offset(m_Origin, sx, sy);
        const CPoint end = Offset(m_Origin, ex, ey);
        AddFileSegment(layerNumber, netNumber, styleNumber, !schematic && fixedCode == 0, start, end, CAngle(), true,
                       schematic);
    }
    EndRecord();
}

// The caller has already started the shape at its first point. A colon ends this polygon and a
// semicolon the whole record; false means that a point could not be read.
bool CImportUlti::ReadPolygon(CShape& shape) {
    bool complete = true;
    while (LastDelimiter() != ':' && LastDelimiter() != ';') {
        CPoint p;
        if (!ReadPoint(p)) {
            complete = false;
            break;
        }
        shape.InsertSegmentAfterEnd(p);
    }
    // Done for a broken polygon too, so what was read of it is still closed.
    if (shape.GetCount() >= 2) shape.Close();
    return complete;
}

// The header is followed by the area's outline and then by its poured pieces, a colon after a
// piece announcing another. The pieces become filled copper that belongs to the area and shares
// its style, layer, clearance and net.
void CImportUlti::ReadPouredAreaSection() {
    CString token;
    NextToken(token, "");
    int layerNumber = 0, netNumber = -1, ignored = 0, styleNumber = 0, clearance = 0;
    ReadInt(layerNumber);
    ReadInt(netNumber);
    ReadInt(ignored);
    ReadLength(ignored);
    ReadInt(styleNumber);
    // The net is not created here; if its number is unknown, the area and its copper stay without
    // one.
    CNet* net = NetOfNumber(netNumber, false);
    CLayer* layer = FileLayer(layerNumber);
    CTrackStyle* trackStyle = TrackStyleOfNumber(styleNumber, true);
    if (!trackStyle) trackStyle = m_pDesign->GetDefaults()->GetTrackStyle();
    // Areas take a line style, so one is kept under the track style's name with its width, and
    // later areas find it again.
    CLineStyle* lineStyle = m_pDesign->FindLineStyle(trackStyle->GetName());
    if (!lineStyle) lineStyle = m_pDesign->AddLineStyle(trackStyle->GetName(), trackStyle->GetWidth());
    ReadLength(clearance);
    ReadLine();
    CPoint first;
    // Checked before the area is added, so a record without an outline leaves nothing in the
    // design.
    if (!ReadPoint(first)) {
        EndRecord();
        return;
    }
    CArea* area = m_pDesign->AddArea();
    area->SetValue(m_ValueSlot, clearance);
    area->SetKind(AreaTemplate);
    area->SetStyle(lineStyle);
    area->SetLayer(layer);
    if (net) area->SetNet(net);
    area->GetShape().Start(first);
    ReadPolygon(area->GetShape());
    ReadLine();
    // The token is not used; the peek is for the delimiter, which still stands at the outline's
    // end and would otherwise decide the loop below.
    PeekToken(token, kListDelimiters);
    while (LastDelimiter() != ';') {
        CPoint start;
        if (!ReadPoint(start)) break;
        bool covered = false;
        POSITION pos;
        // A polygon that starts inside copper of the same style and layer is not added again. The
        // walk covers the whole design's copper, including pieces of earlier areas.
        for (CFreeCopper* c = m_pDesign->FirstCopper(pos); c && !covered; c = m_pDesign->NextCopper(pos))
            covered = c->GetStyle() == lineStyle && c->GetLayer() == layer && c->GetShape().Contains(start, true, false);
        bool complete;
        if (covered) {
            // The polygon must still be read to its end, or the next piece would start in the
            // middle of its points.
            CShape dropped;
            dropped.Start(start);
            complete = ReadPolygon(dropped);
        } else {
            CFreeCopper* copper = m_pDesign->AddCopper();
            copper->SetType(1);
            copper->SetFilled(true);
            copper->SetValue(m_ValueSlot, clearance);
            copper->SetStyle(lineStyle);
            copper->SetLayer(layer);
            area->AddCopper(copper);
            if (net) {
                copper->SetNet(net);
                // The terminal at the polygon's start ties the copper into the net, and its node
                // is entered in the index as well.
                if (CNode* node = net->AddNode(copper->AddTerminal(start))) m_Index.AddNode(node);
            }
            copper->GetShape().Start(start);
            complete = ReadPolygon(copper->GetShape());
        }
        // After an unreadable point the position in the record is uncertain, so no further piece
        // is tried.
        if (!complete) break;
        if (LastDelimiter() == ':') {
            ReadLine();
            PeekToken(token, kListDelimiters);
        }
    }
    EndRecord();
}

}  // namespace ultimate
