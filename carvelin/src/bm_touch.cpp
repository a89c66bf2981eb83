#include "bm_touch.h"

#include <cmath>

#include "figura/shape.h"

namespace carvelin {

namespace {

// Proper or touching intersection of two line segments, in 64-bit arithmetic.
bool LineIntersection(const CSegment& s, const CSegment& t, CPoint& at) {
    const double px = s.GetStart().x, py = s.GetStart().y;
    const double rx = static_cast<double>(s.GetEnd().x) - px, ry = static_cast<double>(s.GetEnd().y) - py;
    const double qx = t.GetStart().x, qy = t.GetStart().y;
    const double sx = static_cast<double>(t.GetEnd().x) - qx, sy = static_cast<double>(t.GetEnd().y) - qy;
    const double denominator = rx * sy - ry * sx;
    if (denominator == 0) return false;  // parallel: their ends decide
    const double u = ((qx - px) * sy - (qy - py) * sx) / denominator;
    const double v = ((qx - px) * ry - (qy - py) * rx) / denominator;
    if (u < 0 || u > 1 || v < 0 || v > 1) return false;
    at = CPoint(static_cast<std::int32_t>(std::lround(px + u * rx)), static_cast<std::int32_t>(std::lround(py + u * ry)));
    return true;
}

bool EndOn(const CShape& from, const CShape& to, CPoint& at) {
    for (const CSegment& s : from.Segments())
        for (const CPoint& p : {s.GetStart(), s.GetEnd()})
            if (OnOutline(to, p)) {
                at = p;
                return true;
            }
    return false;
}

}  // namespace

bool OnOutline(const CShape& shape, const CPoint& point) {
    if (shape.IsEmpty()) return false;
    CPoint nearest;
    return shape.NearPoint(point, nearest) < 1.0;
}

bool TouchPoint(const CShape& a, const CShape& b, CPoint& at) {
    for (const CSegment& s : a.Segments()) {
        if (s.IsArc()) continue;
        for (const CSegment& t : b.Segments())
            if (!t.IsArc() && LineIntersection(s, t, at)) return true;
    }
    return EndOn(a, b, at) || EndOn(b, a, at);
}

}  // namespace carvelin
