/*
 * Maps points, angles and whole outlines from a symbol's own coordinates into the design. The
 * point form of Apply does the geometry: it subtracts the origin, negates x if mirrored, turns
 * about zero through RotatePoint and adds the position. The shape forms hand that same map to the
 * shape helpers, passing mirror so that arcs reverse with it. The angle methods keep the same
 * order, mirror before rotation, so angles agree with the placed points.
 */
#include "design/transform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace host {

namespace {

std::int32_t RoundToUnit(double value) { return static_cast<std::int32_t>(std::llround(value)); }

}  // namespace

CPoint RotatePoint(const CPoint& p, CAngle angle, const CPoint& centre) {
    int a = CAngle::AngleNormalize(angle.ThouDegrees());
    // The differences are taken in double, so points far apart cannot overflow.
    double dx = static_cast<double>(p.x) - centre.x;
    double dy = static_cast<double>(p.y) - centre.y;
    // Right angles exactly, so that whole-unit points stay whole.
    switch (a) {
        case 0: return p;
        // About (0, 0), the point (3, 1) goes to (-1, 3).
        case 90000: return CPoint(RoundToUnit(centre.x - dy), RoundToUnit(centre.y + dx));
        case 180000: return CPoint(RoundToUnit(centre.x - dx), RoundToUnit(centre.y - dy));
        case 270000: return CPoint(RoundToUnit(centre.x + dy), RoundToUnit(centre.y - dx));
        default: break;
    }
    double r = CAngle(a).Radians();
    double c = std::cos(r);
    double s = std::sin(r);
    return CPoint(RoundToUnit(centre.x + dx * c - dy * s), RoundToUnit(centre.y + dx * s + dy * c));
}

CPoint Placement::Apply(const CPoint& p) const {
    CPoint local = p - origin;
    if (mirror) local.x = -local.x;
    // A part placed far out keeps its far pads at the edge of the coordinate range.
    const CPoint turned = RotatePoint(local, rotation, CPoint());
    auto clamped = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                                  std::numeric_limits<std::int32_t>::max()));
    };
    // The 64-bit sum saturates: 2000000000 plus 1000000000 gives 2147483647.
    return CPoint(clamped(std::int64_t{turned.x} + position.x), clamped(std::int64_t{turned.y} + position.y));
}

CAngle Placement::ApplyPadAngle(CAngle angle) const {
    // A mirrored pad at 30000 becomes 150000; a rotation of 90000 then makes 240000.
    int a = mirror ? 180000 - angle.ThouDegrees() : angle.ThouDegrees();
    return CAngle(CAngle::AngleNormalize(a + rotation.ThouDegrees()));
}

CAngle Placement::ApplyTextAngle(CAngle angle) const {
    int a = mirror ? -angle.ThouDegrees() : angle.ThouDegrees();
    return CAngle(CAngle::AngleNormalize(a + rotation.ThouDegrees()));
}

void Placement::Apply(CShape& shape) const {
    MapShape(shape, [this](const CPoint& p) { return Apply(p); }, mirror);
}

void Placement::ApplyInto(CShape& out, const CShape& in) const {
    MapShapeInto(out, in, [this](const CPoint& p) { return Apply(p); }, mirror);
}

}  // namespace host
