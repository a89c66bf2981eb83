// CExportSpecctra's output primitives: lengths, points, rotations, sides,
// layer, net and padstack names, and shapes as DSN circles, polygons, paths
// and rectangles.
#include <charconv>
#include <cmath>
#include <vector>

#include "chord_points.h"
#include "figura/arc_chords.h"
#include "design/design.h"
#include "dsnbridge/export_specctra.h"
#include "names.h"

namespace {

// Lengths are written like "%f": six decimals, whatever the locale.
constexpr int kLengthDecimals = 6;

// Gives 1.5 as "1.500000". A value whose digits would not fit the buffer makes to_chars report an
// error, and the text for zero is written instead of a cut-off number.
CString FormatLength(double value) {
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, kLengthDecimals);
    return ec == std::errc() ? CString(text, static_cast<int>(end - text)) : CString("0.000000");
}

}  // namespace

// The length is narrowed to int before the conversion to user units, so differences passed in by
// WritePoint have to stay within int range too.
void CExportSpecctra::WriteLength(long length, bool block) {
    Write(FormatLength(CDesign::DsuToUserUnits(static_cast<int>(length), m_Units)), block);
}

void CExportSpecctra::WriteNetName(CNet* net) { Write(dsnbridge::SpecctraNetName(net), false); }

// A name stored for the style in m_PadStyleNameWorkspace wins; without one the name is derived
// from the style itself. An inner side is told apart by the name of the layer stored for the
// style, and by an empty suffix when no layer is found. The other sides are told apart by the side
// number.
void CExportSpecctra::WritePadStyleName(CPadStyle* style, int side) {
    const CString* name = FindName(m_PadStyleNameWorkspace, style);
    if (side == SideInner) {
        CLayer* inner = nullptr;
        style->GetValue(m_InnerLayerWorkspace, inner);
        CString suffix = inner ? inner->GetName() : CString();
        Write(name ? dsnbridge::SpecctraJoinedName(*name, suffix)
                   : dsnbridge::SpecctraSuffixedPadStackName(style, suffix),
              false);
        return;
    }
    Write(name ? dsnbridge::SpecctraSidedName(*name, side) : dsnbridge::SpecctraPadStackName(style, side), false);
}

// Unlike the overload for a side, this one does not consult m_PadStyleNameWorkspace. The suffix is
// a non-const reference, so a caller needs a named CString of its own, as WriteNetClass has with
// its copy of the span name.
void CExportSpecctra::WritePadStyleName(CPadStyle* style, CString& suffix) {
    Write(dsnbridge::SpecctraSuffixedPadStackName(style, suffix), false);
}

// Coordinates are written relative to the reference: x 500 with a reference x of 200 goes out as
// 300 design units, converted by WriteLength.
void CExportSpecctra::WritePoint(const CPoint& point, const CPoint& reference) {
    WriteLength(static_cast<long>(point.x) - reference.x, false);
    WriteLength(static_cast<long>(point.y) - reference.y, false);
}

// The fraction of a degree is cut off towards zero, not rounded: 89.9 is written as 89.
void CExportSpecctra::WriteRotation(CAngle angle) { Write(static_cast<int>(std::trunc(angle.Degrees()))); }

void CExportSpecctra::WriteSide(bool mirrored) { Write(mirrored ? "Back" : "Front", false); }

void CExportSpecctra::WriteLayerName(CLayer* layer) { Write(dsnbridge::SpecctraLayerName(layer), false); }

// The circle test comes first, so a circle is written as one whether filled or not. Only a shape
// that is both closed and filled becomes a polygon; a closed but unfilled one is drawn as a path
// along its outline.
void CExportSpecctra::WriteShape(const CShape& shape, bool filled, CLayer* layer, int width,
                                 const CPoint& reference) {
    if (shape.IsCircle())
        WriteCircle(shape, layer, width, reference);
    else if (shape.IsClosed() && filled)
        WritePoly(shape, layer, width, reference);
    else
        WritePath(shape, layer, width, reference);
}

// Radius and centre come from segment 0 alone, so the shape must have at least one segment. The
// radius is rounded before it is doubled: 12.4 gives a diameter of 24, not 25.
void CExportSpecctra::WriteCircle(const CShape& shape, CLayer* layer, int, const CPoint& reference) {
    const CSegment& first = shape.GetSegment(0);
    OpenForm("circle", false);
    WriteLayerName(layer);
    WriteLength(2 * std::lround(first.Radius()), false);
    WritePoint(first.Centre(), reference);
    CloseForm(false);
    WriteLine();
}

void CExportSpecctra::WritePoly(const CShape& shape, CLayer* layer, int width, const CPoint& reference) {
    WriteOutlineForm("poly", shape, layer, width, reference);
}

void CExportSpecctra::WritePath(const CShape& shape, CLayer* layer, int width, const CPoint& reference) {
    WriteOutlineForm("path", shape, layer, width, reference);
}

// The outline width is written in the form, but the points are made with width 0, which sets the
// chord tolerance for arcs. Slanting lines stay whole here.
void CExportSpecctra::WriteOutlineForm(const char* keyword, const CShape& shape, CLayer* layer, int width,
                                       const CPoint& reference) {
    OpenForm(keyword, false);
    WriteLayerName(layer);
    WriteLength(width, false);
    WriteShapePoints(shape, reference, false, 0, false);
    CloseForm(false);
    WriteLine();
}

// Only the bounding box is used, so the order in which the shape's corners were added does not
// matter.
void CExportSpecctra::WriteRectangle(const CShape& shape, CLayer* layer, int, const CPoint& reference) {
    const CBox box = shape.Box();
    OpenForm("rect", false);
    WriteLayerName(layer);
    WritePoint(box.GetLow(), reference);
    WritePoint(box.GetHigh(), reference);
    CloseForm(false);
    WriteLine();
}

// The flag is shared by all segments so that the start point is written once: three straight
// segments give four points. A shape without segments writes nothing.
void CExportSpecctra::WriteShapePoints(const CShape& shape, const CPoint& reference, bool straightArcs, int width,
                                       bool splitSlants) {
    bool first = true;
    for (const CSegment& segment : shape.Segments())
        WriteSegment(segment, first, reference, straightArcs, width, splitSlants);
}

void CExportSpecctra::WriteSegment(const CSegment& segment, bool& first, const CPoint& reference, bool straightArcs,
                                   int width, bool splitSlants) {
    if (first) {
        first = false;
        WritePoint(segment.GetStart(), reference);
    }
    if (segment.IsArc()) {
        if (straightArcs)
            WritePoint(segment.GetEnd(), reference);
        else
            WriteArcAsLines(segment, reference, width);
        return;
    }
    // Only straight segments reach this test; arcs have returned above.
    if (splitSlants && !dsnbridge::IsNearlyAxisOrDiagonal(segment))
        WriteLineAsShortSegments(segment, reference, width);
    else
        WritePoint(segment.GetEnd(), reference);
}

void CExportSpecctra::WriteArcAsLines(const CSegment& segment, const CPoint& reference, int width) {
    // The start was written by the segment before.
    const std::vector<CPoint> points = ArcChordPoints(segment, ChordTolerance(width));
    for (std::size_t i = 1; i < points.size(); ++i) WritePoint(points[i], reference);
}

// Every point from ZigZagPoints is written, while WriteArcAsLines skips its first. The list must
// therefore not begin with the segment's start, or that point would appear twice.
void CExportSpecctra::WriteLineAsShortSegments(const CSegment& segment, const CPoint& reference, int) {
    std::vector<CPoint> points;
    dsnbridge::ZigZagPoints(segment, points);
    for (const CPoint& point : points) WritePoint(point, reference);
}
