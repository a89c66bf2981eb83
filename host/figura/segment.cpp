/*
 * Measures and moves one straight or arc segment. An arc's circle is not stored: the methods that
 * need it work it out again from the ends, sweep and direction flag, so setters and transforms
 * have no cached value to refresh. Where no valid circle comes out, length, box and nearest point
 * use the straight line between the ends.
 */
#include "figura/segment.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "figura/arc_geometry.h"
#include "figura/geometry.h"

void CSegment::Reverse() {
    std::swap(m_Start, m_End);
    m_bDirection = !m_bDirection;
}

double CSegment::Length() const {
    const host::ArcGeometry arc = host::ArcGeometry::Of(m_Start, m_End, m_Sweep, m_bDirection);
    if (!arc.valid) return PointLargeDistance(m_Start, m_End);
    return arc.radius * std::abs(arc.sweep);
}

CPoint CSegment::Centre() const {
    if (!IsArc()) {
        // Adding in double keeps the sum of two large coordinates from overflowing.
        return CPoint(RoundCoordinate((static_cast<double>(m_Start.x) + m_End.x) / 2.0),
                      RoundCoordinate((static_cast<double>(m_Start.y) + m_End.y) / 2.0));
    }
    return ArcCentre(m_Start, m_End, m_Sweep, m_bDirection);
}

double CSegment::Radius() const { return host::ArcGeometry::Of(m_Start, m_End, m_Sweep, m_bDirection).radius; }

CBox CSegment::Box() const {
    CBox box(m_Start, m_End);
    const host::ArcGeometry arc = host::ArcGeometry::Of(m_Start, m_End, m_Sweep, m_bDirection);
    if (!arc.valid) return box;
    // A circle's extreme points lie at these four angles. A counter-clockwise half turn from (10,
    // 0) to (-10, 0) passes 90 degrees, so (0, 10) widens the box.
    for (int quarter = 0; quarter < 4; ++quarter) {
        const double angle = quarter * std::numbers::pi / 2.0;
        if (arc.Spans(angle)) box.Include(CPoint(RoundCoordinate(arc.PointX(angle)), RoundCoordinate(arc.PointY(angle))));
    }
    return box;
}

double CSegment::NearPoint(const CPoint& point, CPoint& nearest) const {
    const double px = point.x;
    const double py = point.y;
    const host::ArcGeometry arc = host::ArcGeometry::Of(m_Start, m_End, m_Sweep, m_bDirection);
    if (arc.valid && (px != arc.cx || py != arc.cy)) {
        const double angle = std::atan2(py - arc.cy, px - arc.cx);
        if (arc.Spans(angle)) {
            const double x = arc.PointX(angle);
            const double y = arc.PointY(angle);
            nearest = CPoint(RoundCoordinate(x), RoundCoordinate(y));
            return std::hypot(px - x, py - y);
        }
    }
    if (arc.valid) {
        // Off the arc's span (or at its centre) the nearer end is the answer.
        const double toStart = PointLargeDistance(point, m_Start);
        const double toEnd = PointLargeDistance(point, m_End);
        nearest = toStart <= toEnd ? m_Start : m_End;
        return std::min(toStart, toEnd);
    }
    const double ux = static_cast<double>(m_End.x) - m_Start.x;
    const double uy = static_cast<double>(m_End.y) - m_Start.y;
    const double lengthSquared = ux * ux + uy * uy;
    double t = 0.0;
    // t is the point's projection, held between the ends. For (0, 0) to (10, 0), the point (13, 4)
    // gives 130 / 100, cut to 1: nearest is (10, 0), at distance 5. Equal ends leave t at 0 and
    // avoid a division by zero.
    if (lengthSquared > 0.0) t = std::clamp(((px - m_Start.x) * ux + (py - m_Start.y) * uy) / lengthSquared, 0.0, 1.0);
    const double x = m_Start.x + t * ux;
    const double y = m_Start.y + t * uy;
    nearest = CPoint(RoundCoordinate(x), RoundCoordinate(y));
    return std::hypot(px - x, py - y);
}

void CSegment::Shift(const CPoint& by) {
    auto moved = [&by](const CPoint& p) {
        return CPoint(RoundCoordinate(static_cast<double>(p.x) + by.x), RoundCoordinate(static_cast<double>(p.y) + by.y));
    };
    m_Start = moved(m_Start);
    m_End = moved(m_End);
}

void CSegment::Rotate(CAngle angle, const CPoint& centre) {
    m_Start = PointRotate(m_Start, angle, centre);
    m_End = PointRotate(m_End, angle, centre);
}

void CSegment::Mirror(std::int32_t x) {
    auto mirrored = [x](const CPoint& p) { return CPoint(RoundCoordinate(2.0 * x - p.x), p.y); };
    m_Start = mirrored(m_Start);
    m_End = mirrored(m_End);
    // A reflection swaps the turning sense; without the flip an arc would bulge to the wrong side
    // of its chord.
    m_bDirection = !m_bDirection;
}
