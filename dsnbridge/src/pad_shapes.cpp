// Pad shapes as DSN shape forms: the outline of each pad shape code, built
// around (0, 0), and the hole of a drilled pad.
#include "design/design.h"
#include "dsnbridge/export_specctra.h"

namespace {

// The primitive decides which dimensions count: circle and square use the size alone, the others
// also use the second dimension as their height.
enum class Primitive { Circle, Square, Rectangle, Finger, Bullet };

struct ShapePrimitive {
    int code;
    Primitive primitive;
};
// Pad shape codes to the DSN primitive; every code not listed is a circle.
constexpr ShapePrimitive kPrimitives[] = {
    {1, Primitive::Square},     {2, Primitive::Rectangle},  {6, Primitive::Rectangle},  {7, Primitive::Rectangle},
    {15, Primitive::Rectangle}, {16, Primitive::Rectangle}, {17, Primitive::Rectangle}, {3, Primitive::Finger},
    {13, Primitive::Finger},    {4, Primitive::Bullet},     {14, Primitive::Bullet},
};

// Any code missing from the table falls through to a circle; code 5, for example, is not listed.
Primitive PrimitiveOf(int code) {
    for (const ShapePrimitive& entry : kPrimitives)
        if (entry.code == code) return entry.primitive;
    return Primitive::Circle;
}

// Codes whose shape hangs from its upper end rather than sitting on its middle.
bool IsEndAnchored(int code, int anchoredCode) { return code == anchoredCode; }
// The other rectangle codes in the table, 2, 6 and 7, stay centred on the origin.
bool IsEndAnchoredRectangle(int code) { return code == 15 || code == 16 || code == 17; }

constexpr int kFingerAnchored = 13;
constexpr int kBulletAnchored = 14;
constexpr int kFingerHole = PadFinger;
constexpr CAngle kHalfTurn(180000);

// Halves are rounded up, so an odd size grows by one unit: 7 gives 4, and the outline runs from -4
// to 4.
int HalfUp(int length) { return (length + 1) >> 1; }

// Two half turns make the full circle, since an arc needs distinct ends to fix its centre and
// radius. WriteCircle reads only the first of them.
CShape Circle(int radius) {
    CShape circle;
    circle.Start(CPoint(radius, 0));
    circle.InsertSegmentAfterEnd(CPoint(-radius, 0), kHalfTurn, true);
    circle.InsertSegmentAfterEnd(CPoint(radius, 0), kHalfTurn, true);
    return circle;
}

}  // namespace

// Writes nothing at all when both dimensions are zero, so no empty shape form is left behind.
// Otherwise the outline is built around (0, 0) and handed to the matching output primitive, all
// inside one shape form.
void CExportSpecctra::WritePadShapeDimensions(int shape, int size, int second, CLayer* layer, bool connectOff) {
    if (size == 0 && second == 0) return;
    const CPoint origin;
    CShape outline;
    OpenForm("shape", false);
    switch (PrimitiveOf(shape)) {
        case Primitive::Square:
            CreateRectangleShape(shape, outline, size, size);
            WriteRectangle(outline, layer, 0, origin);
            break;
        case Primitive::Rectangle:
            CreateRectangleShape(shape, outline, size, second);
            WriteRectangle(outline, layer, 0, origin);
            break;
        case Primitive::Finger:
            // With equal dimensions the finger's path would shrink to a single point, so it goes
            // out as a circle.
            if (size == second) {
                WriteCircle(Circle(size / 2), layer, 0, origin);
                break;
            }
            CreateFingerShape(shape, outline, size, second);
            // The pad's size is the path width here; the outline holds just the centre line.
            WritePath(outline, layer, size, origin);
            break;
        case Primitive::Bullet:
            CreateBulletShape(shape, outline, size, second);
            WritePoly(outline, layer, 0, origin);
            break;
        case Primitive::Circle:
            // This is integer halving: a size of 25 gives radius 12 and a written diameter of 24.
            WriteCircle(Circle(size / 2), layer, 0, origin);
            break;
    }
    if (connectOff) Form("connect", "off", true);
    CloseForm(false);
    WriteLine();
}

// A drilled-out style is drawn as its hole, with connections switched off, instead of as its pad.
void CExportSpecctra::WritePadStyleDimensions(CPadStyle* style, CLayer* layer) {
    if (style->IsDrilledOut()) {
        WriteDrillShapeDimensions(style, layer, true);
        return;
    }
    // A stored length is passed on only for shapes that have a second dimension. Passing 0
    // otherwise lets a pad of size 0 be recognised as empty.
    const int second = CPadStyle::HasSecondDimension(style->GetShape()) ? style->GetLength() : 0;
    WritePadShapeDimensions(style->GetShape(), style->GetSize(), second, layer, false);
}

void CExportSpecctra::WritePadStyleDimensions(const CPadException& exception, CLayer* layer) {
    WritePadShapeDimensions(exception.shape, exception.size, exception.second, layer, false);
}

// A plain hole uses the drill for both dimensions. With the hole flag set the slot lies along x:
// drill 30 and second 20 give 50 by 30. A finger then becomes a rectangle, because
// CreateFingerShape can only draw upright paths.
void CExportSpecctra::WriteDrillShapeDimensions(CPadStyle* style, CLayer* layer, bool connectOff) {
    const int drill = style->GetDrill();
    int hole = style->GetHoleShape();
    int size = drill;
    int second = drill;
    if (drill != 0 && hole != 0) {
        const int holeSecond = style->GetHoleSecond();
        if (style->GetHoleFlag()) {
            size = drill + holeSecond;
            if (hole == kFingerHole) hole = PadRectangle;
        } else {
            second = holeSecond;
        }
    }
    WritePadShapeDimensions(hole, size, second, layer, connectOff);
}

// An end-anchored shape is shifted so that its upper edge stands half a width above the origin.
// Size 40 and second 100 give halves 20 and 50 and an offset of -30, so y runs from -80 to 20
// instead of -50 to 50.
void CExportSpecctra::CreateRectangleShape(int shape, CShape& out, int size, int second) {
    const int ha = HalfUp(size);
    const int hb = HalfUp(second);
    const int offset = IsEndAnchoredRectangle(shape) ? ha - hb : 0;
    out.Start(CPoint(-ha, offset - hb));
    out.InsertSegmentAfterEnd(CPoint(ha, offset - hb));
    out.InsertSegmentAfterEnd(CPoint(ha, offset + hb));
    out.InsertSegmentAfterEnd(CPoint(-ha, offset + hb));
    out.Close();
}

// With size 40 and second 100 the centre line runs from y -30 to 30, and the round ends add 20
// each, giving -50 to 50. The anchored code shifts the line to -60 to 0.
void CExportSpecctra::CreateFingerShape(int shape, CShape& out, int size, int second) {
    const int ha = HalfUp(size);
    const int hb = HalfUp(second);
    const int offset = IsEndAnchored(shape, kFingerAnchored) ? ha - hb : 0;
    // The path's round ends, as wide as the pad, make up the full length.
    out.Start(CPoint(0, offset + ha - hb));
    out.InsertSegmentAfterEnd(CPoint(0, offset - ha + hb));
}

// The straight sides stop half a width short of the top, and a half turn of that radius closes the
// shape. For 40 by 100 the sides end at y 30 and the arc takes up the remaining 20.
void CExportSpecctra::CreateBulletShape(int shape, CShape& out, int size, int second) {
    const int ha = HalfUp(size);
    const int hb = HalfUp(second);
    const int offset = IsEndAnchored(shape, kBulletAnchored) ? ha - hb : 0;
    out.Start(CPoint(-ha, offset - hb));
    out.InsertSegmentAfterEnd(CPoint(ha, offset - hb));
    out.InsertSegmentAfterEnd(CPoint(ha, offset + hb - ha));
    out.InsertSegmentAfterEnd(CPoint(-ha, offset + hb - ha), kHalfTurn, true);
    out.Close();
}
