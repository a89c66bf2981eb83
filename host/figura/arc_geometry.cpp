#include "figura/arc_geometry.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace host {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kAngleSlack = 1e-12;
constexpr int kFullTurn = 360000;
}  // namespace

ArcGeometry ArcGeometry::Of(const CPoint& start, const CPoint& end, CAngle sweep, bool direction) {
    ArcGeometry arc;
    const double theta = std::abs(static_cast<double>(sweep.ThouDegrees())) / 1000.0 * std::numbers::pi / 180.0;
    const double dx = static_cast<double>(end.x) - start.x;
    const double dy = static_cast<double>(end.y) - start.y;
    const double chord = std::hypot(dx, dy);
    arc.cx = start.x;
    arc.cy = start.y;
    // Between distinct ends a turn or more has no circle of its own: past
    // half the sine of half the sweep changes sign (a negative radius), at
    // a whole turn the centre runs off to infinity.
    if (theta == 0.0 || chord == 0.0 || std::abs(static_cast<long long>(sweep.ThouDegrees())) >= kFullTurn) return arc;
    const double half = theta / 2.0;
    // The centre sits on the chord's perpendicular bisector: left of the
    // chord for a counter-clockwise arc under half a turn, right beyond it.
    const double offset = (chord / 2.0) * std::cos(half) / std::sin(half);
    const double side = direction ? 1.0 : -1.0;
    arc.cx = (static_cast<double>(start.x) + end.x) / 2.0 - side * dy / chord * offset;
    arc.cy = (static_cast<double>(start.y) + end.y) / 2.0 + side * dx / chord * offset;
    arc.radius = chord / (2.0 * std::sin(half));
    arc.startAngle = std::atan2(start.y - arc.cy, start.x - arc.cx);
    arc.sweep = direction ? theta : -theta;
    arc.valid = true;
    return arc;
}

bool ArcGeometry::Spans(double angle) const {
    double along = sweep >= 0.0 ? angle - startAngle : startAngle - angle;
    along = std::fmod(along, kTwoPi);
    if (along < 0.0) along += kTwoPi;
    const double length = std::abs(sweep);
    return along <= length + kAngleSlack || along >= kTwoPi - kAngleSlack;
}

double ArcGeometry::PointX(double angle) const { return cx + radius * std::cos(angle); }
double ArcGeometry::PointY(double angle) const { return cy + radius * std::sin(angle); }

}  // namespace host
