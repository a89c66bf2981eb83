// Symbol definitions (name, outline list, pads, arcs) and the board outline,
// which the file writes in the same form under the name "BOARD".
#include <cstdlib>

#include "design/transform.h"
#include "figura/geometry.h"
#include "import/import_ulti.h"
#include "import/pad_codes.h"

namespace ultimate {
namespace {

// Reads symbol definitions and the board outline with one routine, since both hold an outline
// list, pads and arcs in that order. A small factory decides whether a figure becomes a board item
// or copper of the symbol, so the parsing itself need not know. ReadOutlineList also serves the
// schematic symbols, which pass no style and let the file give the widths. It depends on
// ReadPoint, which sets m_bOddX with each point and so tells where a figure starts.
bool WithinTolerance(const CPoint& a, const CPoint& b, int tolerance) {
    return std::llabs(static_cast<long long>(a.x) - b.x) <= tolerance &&
           std::llabs(static_cast<long long>(a.y) - b.y) <= tolerance;
}

}  // namespace

void CImportUlti::CloseFigure(CShape& shape) const {
    // Coordinates are rounded when scaled, so a last point within the tolerance of the first
    // counts as meeting it. A single point is left alone.
    if (shape.GetCount() >= 2 && !shape.IsClosed() && WithinTolerance(shape.GetEnd(), shape.GetStart(), m_CloseTolerance))
        shape.Close();
}

void CImportUlti::ReadOutlineList(CLineStyle* style, const std::function<CShapeItem*(CLineStyle*)>& makeItem) {
    if (LastDelimiter() == ';') return;
    CShapeItem* current = nullptr;
    bool widthNext = false;
    for (;;) {
        CPoint p;
        if (!ReadPoint(p)) break;
        // Tested before m_bOddX, so the point after a width always starts the figure, whether its
        // x is odd or even.
        if (widthNext) {
            // The figure's first point told its width; this one starts it.
            current->GetShape().Start(p);
            widthNext = false;
        } else if (!current || m_bOddX) {
            // The previous figure is complete only now, when the next one begins; the last one is
            // closed after the loop.
            if (current) CloseFigure(current->GetShape());
            if (style) {
                current = makeItem(style);
                current->GetShape().Start(p);
            } else {
                // ReadPoint has added the origin to y, but a width is no position, so the origin
                // is taken off again.
                long long width = static_cast<long long>(p.y) - m_Origin.y;
                const long long base = RoundCoordinate(4096 * m_CoordScale);
                const long long step = RoundCoordinate(8 * m_CoordScale);
                if (width >= base) width -= base;
                // A step that rounds to nothing cannot reduce the width.
                if (step > 0 && width >= step) width %= step;
                current = makeItem(LineStyleOfWidth(static_cast<int>(width < 0 ? 0 : width)));
                widthNext = true;
            }
        } else {
            current->GetShape().InsertSegmentAfterEnd(p);
        }
        if (LastDelimiter() == ';') break;
    }
    if (current) CloseFigure(current->GetShape());
}

void CImportUlti::ReadSymbolDefinition(const CString& name) {
    const bool board = name.CompareNoCase("BOARD") == 0;
    CSymbol* symbol = nullptr;
    CLayer* docLayer = m_pDesign->FindLayer(3, SideTop, UsageDocumentation, nullptr);
    CLineStyle* lineStyle = m_pDesign->GetDefaults()->GetLineStyle();
    if (!board) {
        symbol = m_pDesign->AddSymbol(name);
        symbol->SetOrigin(m_Origin);
        CValuePosition* namePosition = symbol->FindValuePosition(ValueName, true);
        namePosition->SetPosition(m_Origin);
        // These defaults hold only until the header is read; the layer stays if the design has no
        // name layer.
        namePosition->SetStyle(m_pDesign->GetSymbolNameTextStyle());
        namePosition->SetLayer(docLayer);
        CPoint point = m_Origin;
        int size = 0;
        CAngle angle;
        bool positive = false;
        ReadPoint(point);
        ReadLength(size);
        ReadAngle(angle, positive);
        if (CLayer* nameLayer = m_pDesign->GetDefaults()->GetNameLayer()) namePosition->SetLayer(nameLayer);
        namePosition->SetStyle(TextStyleOfSize(size));
        namePosition->SetPosition(point);
        namePosition->SetRotation(angle);
    }
    auto makeItem = [&](CLineStyle* style) -> CShapeItem* {
        if (board) {
            CBoard* item = m_pDesign->AddBoard();
            item->SetStyle(style);
            return item;
        }
        CFreeCopper* item = symbol->AddCopper();
        item->SetStyle(style);
        item->SetLayer(docLayer);
        return item;
    };
    // Three reads leave the header line and step over two more lines to reach the outline.
    ReadLine();
    ReadLine();
    ReadLine();
    ReadOutlineList(lineStyle, makeItem);

    ReadLine();
    CString token;
    PeekToken(token, kListDelimiters);
    if (LastDelimiter() != ';') {
        for (;;) {
            CString codeText;
            NextToken(codeText, kListDelimiters);
            // The code is first tried as the name of a pad style the design already has; only if
            // that fails is it taken as a number and turned into sizes.
            CPadStyle* style = codeText.IsEmpty() ? nullptr : m_pDesign->FindPadStyle(codeText);
            if (!style) {
                int e1 = 0, e2 = 0, width = 0, radius = 0, drill = 0;
                const int code = ParseFileInt(codeText);
                LookupPadCode(code, e1, e2, width, radius, drill);
                style = PadStyleFromSizes(code, e1, e2, width, radius, drill);
            }
            CAngle angle;
            bool positive = false;
            int side = 0;
            CPoint position;
            ReadAngle(angle, positive);
            ReadInt(side);
            ReadPoint(position);
            // For the board there is no symbol and the pad is dropped, but its fields have been
            // read so that the reader stays in step.
            if (symbol && style) {
                CFreePad* pad = symbol->AddPad(style, position, nullptr);
                // Pads get a quarter turn on top of the file's angle: 45 degrees becomes 135000.
                pad->Rotate(CAngle(CAngle::AngleNormalize(90000 + angle.ThouDegrees())));
                const int layerSide = side == 1 ? SideTop : side == 2 ? SideBottom : SideAll;
                pad->SetLayer(m_pDesign->FindLayer(3, layerSide, UsageCopper, nullptr));
            }
            // The last field is not used, but its delimiter tells whether the list ends here.
            NextToken(token, kListDelimiters);
            if (LastDelimiter() == ';') break;
            ReadLine();
        }
    }

    ReadLine();
    PeekToken(token, kListDelimiters);
    if (LastDelimiter() != ';') {
        for (;;) {
            CPoint centre;
            if (!ReadPoint(centre)) break;
            int radius = 0;
            CAngle a1, a2;
            bool positive1 = false, positive2 = false;
            ReadLength(radius);
            ReadAngle(a1, positive1);
            ReadAngle(a2, positive2);
            CShapeItem* item = makeItem(lineStyle);
            const CPoint start =
                host::RotatePoint(CPoint(RoundCoordinate(static_cast<double>(centre.x) + radius), centre.y), a1, centre);
            const CPoint end = host::RotatePoint(start, a2, centre);
            CShape& shape = item->GetShape();
            shape.Start(start);
            if (end == start) {
                // A full circle: two halves through the point opposite the start.
                const CPoint opposite(RoundCoordinate(2.0 * centre.x - start.x), RoundCoordinate(2.0 * centre.y - start.y));
                shape.InsertSegmentAfterEnd(opposite, CAngle(180000), true);
                shape.InsertSegmentAfterEnd(start, CAngle(180000), true);
            } else {
                // The sweep keeps its sign, and positive2 passes on the direction in which the arc
                // runs.
                shape.InsertSegmentAfterEnd(end, a2, positive2);
            }
            if (LastDelimiter() == ';') break;
        }
    }
    // Unlike ReadLine, this accepts the end of the file, so the record may be the last one.
    EndRecord();
}

}  // namespace ultimate
