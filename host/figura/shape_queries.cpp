// CShape's measuring queries: box, length, circle test, nearest point and
// point-in-outline with exact arcs.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "figura/arc_geometry.h"
#include "figura/geometry.h"
#include "figura/shape.h"

namespace {

constexpr double kOnEdge = 1.0;  // design units: rounding of points on arcs and slopes stays below this

// The angle that the segment subtends at (px, py), which must not lie on it;
// summed round a closed outline it gives 2 pi times the winding number.
double SubtendedAngle(const CSegment& segment, double px, double py) {
    const CPoint& s = segment.GetStart();
    const CPoint& e = segment.GetEnd();
    const long double ax = s.x - px;
    const long double ay = s.y - py;
    const long double bx = e.x - px;
    const long double by = e.y - py;
    const long double cross = ax * by - ay * bx;
    const long double dot = ax * bx + ay * by;
    const host::ArcGeometry arc = host::ArcGeometry::Of(s, e, segment.GetSweep(), segment.GetDirection());
    if (!arc.valid) return std::atan2(static_cast<double>(cross), static_cast<double>(dot));

    // Which side of the chord the arc bulges to (the sign of a cross product
    // with the chord running from start to end).
    const double middle = arc.startAngle + arc.sweep / 2.0;
    const long double chordX = static_cast<long double>(e.x) - s.x;
    const long double chordY = static_cast<long double>(e.y) - s.y;
    const long double bulge = chordX * (arc.PointY(middle) - s.y) - chordY * (arc.PointX(middle) - s.x);
    if (cross == 0 && dot < 0) return bulge < 0 ? std::numbers::pi : -std::numbers::pi;

    double angle = std::atan2(static_cast<double>(cross), static_cast<double>(dot));
    // Between the chord and the arc the arc goes round the point once more
    // than the chord does.
    const long double side = chordX * (py - s.y) - chordY * (px - s.x);
    const double fromCentre = std::hypot(px - arc.cx, py - arc.cy);
    if (fromCentre < arc.radius && side != 0 && (side < 0) == (bulge < 0)) {
        angle += arc.sweep > 0.0 ? 2.0 * std::numbers::pi : -2.0 * std::numbers::pi;
    }
    return angle;
}

bool Encloses(const CShape& outline, double px, double py) {
    double total = 0.0;
    for (const CSegment& segment : outline.Segments()) total += SubtendedAngle(segment, px, py);
    return std::lround(total / (2.0 * std::numbers::pi)) != 0;
}

double NearestOnSegments(const CShape& shape, const CPoint& point, CPoint& nearest, double best) {
    for (const CSegment& segment : shape.Segments()) {
        CPoint candidate;
        const double distance = segment.NearPoint(point, candidate);
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return best;
}

}  // namespace

CBox CShape::Box() const {
    CBox box;
    if (IsStarted()) box.Include(m_StartPoint);
    for (const CSegment& segment : m_Segments) box.Include(segment.Box());
    return box;
}

double CShape::Length() const {
    double length = 0.0;
    for (const CSegment& segment : m_Segments) length += segment.Length();
    return length;
}

bool CShape::IsCircle() const {
    if (!IsClosed()) return false;
    if (m_Segments.size() == 1) return std::abs(m_Segments[0].GetSweep().ThouDegrees()) == 360000;
    const CSegment& first = m_Segments.front();
    const host::ArcGeometry circle =
        host::ArcGeometry::Of(first.GetStart(), first.GetEnd(), first.GetSweep(), first.GetDirection());
    long long turned = 0;
    for (const CSegment& segment : m_Segments) {
        const host::ArcGeometry arc =
            host::ArcGeometry::Of(segment.GetStart(), segment.GetEnd(), segment.GetSweep(), segment.GetDirection());
        if (!arc.valid || segment.GetDirection() != first.GetDirection()) return false;
        if (std::abs(arc.cx - circle.cx) > kOnEdge || std::abs(arc.cy - circle.cy) > kOnEdge ||
            std::abs(arc.radius - circle.radius) > kOnEdge) {
            return false;
        }
        turned += std::abs(segment.GetSweep().ThouDegrees());
    }
    // Splitting an arc may leave a thousandth of rounding per fragment.
    return std::llabs(turned - 360000) <= static_cast<long long>(m_Segments.size());
}

double CShape::NearPoint(const CPoint& point, CPoint& nearest) const {
    nearest = m_StartPoint;
    double best = NearestOnSegments(*this, point, nearest, std::numeric_limits<double>::infinity());
    for (const CShape& cutout : m_Cutouts) best = NearestOnSegments(cutout, point, nearest, best);
    return best;
}

bool CShape::Contains(const CPoint& point, bool edgeCounts, bool ignoreCutouts) const {
    if (m_Segments.empty()) return false;
    CPoint nearest;
    double toEdge = NearestOnSegments(*this, point, nearest, std::numeric_limits<double>::infinity());
    if (!ignoreCutouts) {
        for (const CShape& cutout : m_Cutouts) toEdge = NearestOnSegments(cutout, point, nearest, toEdge);
    }
    if (toEdge <= kOnEdge) return edgeCounts;
    if (!IsClosed() || !Encloses(*this, point.x, point.y)) return false;
    if (ignoreCutouts) return true;
    for (const CShape& cutout : m_Cutouts) {
        if (cutout.IsClosed() && Encloses(cutout, point.x, point.y)) return false;
    }
    return true;
}
