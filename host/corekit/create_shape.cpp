#include "corekit/create_shape.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <memory>
#include <numbers>

#include "figura/geometry.h"

namespace {

enum class Outline { Round, Square, Rectangle, Finger, Bullet, Octagon };

// How each pad shape code is drawn. The shapes marked endAtOrigin sit with
// the centre of their upper end, not their middle, on the pad's position,
// so that they reach down from it.
struct PadDrawing {
    int code;
    Outline outline;
    bool endAtOrigin;
};

constexpr PadDrawing kDrawings[] = {
    {0, Outline::Round, false},      {1, Outline::Square, false},    {2, Outline::Rectangle, false},
    {3, Outline::Finger, false},     {4, Outline::Bullet, false},    {6, Outline::Rectangle, false},
    {7, Outline::Rectangle, false},  {9, Outline::Octagon, false},   {11, Outline::Round, false},
    {12, Outline::Round, false},     {13, Outline::Finger, true},    {14, Outline::Bullet, true},
    {15, Outline::Rectangle, true},  {16, Outline::Rectangle, true}, {17, Outline::Rectangle, true},
    {24, Outline::Round, false},
};

const PadDrawing* FindDrawing(int code) {
    for (const PadDrawing& drawing : kDrawings)
        if (drawing.code == code) return &drawing;
    return nullptr;
}

constexpr CAngle kHalfTurn(180000);

CPoint Point(std::int64_t x, std::int64_t y) {
    return CPoint(RoundCoordinate(static_cast<double>(x)), RoundCoordinate(static_cast<double>(y)));
}

// Half of a length rounded up, as the pad writers take it for the sides of
// rectangles and the length of fingers and bullets.
std::int64_t HalfUp(std::int64_t length) { return (length + 1) >> 1; }

// Where the middle of a shape lies on the y axis: an end-anchored shape of
// half width ha and half length hb has its upper end's centre at (0, 0).
std::int64_t MiddleY(const PadDrawing& drawing, std::int64_t ha, std::int64_t hb) {
    return drawing.endAtOrigin ? ha - hb : 0;
}

// Round shapes take half the size rounded down, as the pad writers do for
// circles, so that an outline and a written circle agree.
bool BuildCircle(CShape& out, std::int64_t cy, std::int64_t radius) {
    if (radius <= 0) return false;
    out.Start(Point(radius, cy));
    out.InsertSegmentAfterEnd(Point(-radius, cy), kHalfTurn, true);
    out.InsertSegmentAfterEnd(Point(radius, cy), kHalfTurn, true);
    return true;
}

bool BuildRectangle(CShape& out, const PadDrawing& drawing, int size, int second, int growth) {
    if (second <= 0) return false;
    const std::int64_t ha = HalfUp(size);
    const std::int64_t hb = HalfUp(second);
    const std::int64_t cy = MiddleY(drawing, ha, hb);
    const std::int64_t hx = ha + growth;
    const std::int64_t hy = hb + growth;
    if (hx <= 0 || hy <= 0) return false;
    out.Start(Point(-hx, cy - hy));
    out.InsertSegmentAfterEnd(Point(hx, cy - hy));
    out.InsertSegmentAfterEnd(Point(hx, cy + hy));
    out.InsertSegmentAfterEnd(Point(-hx, cy + hy));
    out.Close();
    return true;
}

// A stadium as wide as the size and as long (along y) as the second
// dimension; a finger is never shorter than it is wide, so a shorter length
// gives the circle that a finger of equal sides is.
bool BuildFinger(CShape& out, const PadDrawing& drawing, int size, int second, int growth) {
    const std::int64_t ha = HalfUp(size);
    const std::int64_t hb = std::max<std::int64_t>(HalfUp(second), ha);
    const std::int64_t cy = MiddleY(drawing, ha, hb);
    const std::int64_t straight = hb - ha;  // half the length of the straight sides
    const std::int64_t radius = static_cast<std::int64_t>(size / 2) + growth;
    if (straight == 0) return BuildCircle(out, cy, radius);
    if (radius <= 0) return false;
    out.Start(Point(radius, cy - straight));
    out.InsertSegmentAfterEnd(Point(radius, cy + straight));
    out.InsertSegmentAfterEnd(Point(-radius, cy + straight), kHalfTurn, true);
    out.InsertSegmentAfterEnd(Point(-radius, cy - straight));
    out.InsertSegmentAfterEnd(Point(radius, cy - straight), kHalfTurn, true);
    return true;
}

// A flat lower end and a half circle on top whose ends meet the straight
// sides; the length is at least what the half circle needs.
bool BuildBullet(CShape& out, const PadDrawing& drawing, int size, int second, int growth) {
    const std::int64_t ha = HalfUp(size);
    const std::int64_t hb = std::max(HalfUp(second), HalfUp(ha));
    const std::int64_t middle = MiddleY(drawing, ha, hb);
    const std::int64_t arcY = middle + hb - ha;
    const std::int64_t halfWidth = ha + growth;
    // Shrinking can lift the flat end past the arc's centre; a half disc is
    // the least that stays.
    const std::int64_t bottom = std::min(middle - hb - growth, arcY);
    if (halfWidth <= 0) return false;
    out.Start(Point(-halfWidth, bottom));
    out.InsertSegmentAfterEnd(Point(halfWidth, bottom));
    if (arcY != bottom) out.InsertSegmentAfterEnd(Point(halfWidth, arcY));
    out.InsertSegmentAfterEnd(Point(-halfWidth, arcY), kHalfTurn, true);
    out.Close();
    return true;
}

// Eight sides with flats facing the axes, the size across the flats.
bool BuildOctagon(CShape& out, int size, int growth) {
    const std::int64_t h = HalfUp(size) + growth;
    if (h <= 0) return false;
    const std::int64_t t = std::llround(static_cast<double>(h) * (std::numbers::sqrt2 - 1.0));
    const CPoint corners[] = {Point(h, -t),  Point(h, t),   Point(t, h),  Point(-t, h),
                              Point(-h, t), Point(-h, -t), Point(-t, -h), Point(t, -h)};
    out.Start(corners[0]);
    for (std::size_t i = 1; i < std::size(corners); ++i) out.InsertSegmentAfterEnd(corners[i]);
    out.Close();
    return true;
}

bool BuildOutline(CShape& out, const PadDrawing& drawing, int size, int second, int growth) {
    switch (drawing.outline) {
    case Outline::Round: return BuildCircle(out, 0, static_cast<std::int64_t>(size / 2) + growth);
    case Outline::Square: return BuildRectangle(out, drawing, size, size, growth);
    case Outline::Rectangle: return BuildRectangle(out, drawing, size, second, growth);
    case Outline::Finger: return BuildFinger(out, drawing, size, second, growth);
    case Outline::Bullet: return BuildBullet(out, drawing, size, second, growth);
    case Outline::Octagon: return BuildOctagon(out, size, growth);
    }
    return false;
}

}  // namespace

CShape* CreateShape(int shape, int size, int second, int /*third*/, int /*fourth*/, CAngle angle, CPoint offset,
                    int growth, int /*drill*/, int /*holeShape*/, int /*holeSecond*/, int /*holeThird*/,
                    bool /*holeFlag*/) {
    const PadDrawing* drawing = FindDrawing(shape);
    if (!drawing || size <= 0) return nullptr;
    auto outline = std::make_unique<CShape>();
    if (!BuildOutline(*outline, *drawing, size, second, growth)) return nullptr;
    if (angle.Normalized() != CAngle()) outline->Rotate(angle, CPoint());
    outline->Shift(offset);
    return outline.release();
}
