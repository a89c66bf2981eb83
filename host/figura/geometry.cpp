/*
 * Does the point, angle and arc arithmetic on 32-bit coordinates, widening them first and bringing
 * results back through RoundCoordinate or Saturate. For an arc, ArcCentre rounds the exact circle
 * of ArcGeometry, ArcApproximation turns sweep and radius into a step and a count, and PointRotate
 * applies that step about the centre. The functions share no state, only the unit of thousandths
 * of a degree.
 */
#include "figura/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "figura/arc_geometry.h"

namespace {

constexpr double kThousandthsToRadians = std::numbers::pi / 180000.0;
constexpr std::int64_t kFullTurn = 360000;

std::int32_t Saturate(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Greatest distance between an arc and its chord. It grows steadily with the angle up to a full
// turn, which lets ArcApproximation correct its estimate one thousandth at a time.
double Sagitta(double radius, std::int64_t thousandths) {
    return radius * (1.0 - std::cos(static_cast<double>(thousandths) * kThousandthsToRadians / 2.0));
}

}  // namespace

std::int32_t RoundCoordinate(double value) {
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    const double rounded = std::round(value);
    if (rounded <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (rounded >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded);
}

CPoint ArcCentre(const CPoint& start, const CPoint& end, CAngle sweep, bool direction) {
    const host::ArcGeometry arc = host::ArcGeometry::Of(start, end, sweep, direction);
    // With the start as centre, a radius measured from the start is 0, and ArcApproximation then
    // yields a single chord.
    if (!arc.valid) return start;
    return CPoint(RoundCoordinate(arc.cx), RoundCoordinate(arc.cy));
}

void ArcApproximation(CAngle sweep, bool direction, double radius, double tolerance, CAngle& step, int& count) {
    const std::int64_t total = std::llabs(static_cast<std::int64_t>(sweep.ThouDegrees()));
    count = 0;
    // The magnitude of the smallest sweep has no int of its own.
    const std::int64_t whole = std::min<std::int64_t>(total, std::numeric_limits<int>::max());
    step = CAngle(static_cast<int>(direction ? whole : -whole));
    // More than a turn is no arc (the chord count would grow with the
    // number of turns a file claims); it is drawn as its chord.
    if (total == 0 || total > kFullTurn || !(radius > 0.0)) return;
    // Points are whole design units: a finer tolerance cannot be kept.
    tolerance = std::max(tolerance, 0.5);

    // The widest chord, in whole thousandths, whose sagitta keeps within
    // the tolerance; chords of whole thousandths need at least
    // total / widest of them, and that many always do.
    std::int64_t widest = total;
    // From a tolerance of the diameter upwards even a full turn's chord fits, and past it acos
    // would leave its domain.
    if (tolerance < 2.0 * radius) {
        // Solves Sagitta = tolerance for the angle. The cast cuts off the fraction and the two
        // loops settle any floating-point error; the lower bound of 1 keeps the division below
        // valid.
        const double exact = 2.0 * std::acos(1.0 - tolerance / radius) / kThousandthsToRadians;
        widest = std::clamp<std::int64_t>(static_cast<std::int64_t>(exact), 1, total);
        while (widest > 1 && Sagitta(radius, widest) > tolerance) --widest;
        while (widest < total && Sagitta(radius, widest + 1) <= tolerance) ++widest;
    }
    // Rounded up. Radius 1000, tolerance 25 and a sweep of 90000 give a widest chord of 25677,
    // hence 4 chords, a step of 22500 and a count of 3.
    const std::int64_t chords = (total + widest - 1) / widest;
    std::int64_t each = total;
    if (chords > 1) {
        // Any step in [low, high] leaves a last chord between 1 and widest;
        // the one nearest an equal share keeps the chords alike.
        const std::int64_t low = (total - widest + chords - 2) / (chords - 1);
        // The second bound leaves at least one thousandth for the last chord.
        const std::int64_t high = std::min(widest, (total - 1) / (chords - 1));
        each = std::clamp((total + chords / 2) / chords, low, high);
    }
    count = static_cast<int>(chords - 1);
    step = CAngle(static_cast<int>(direction ? each : -each));
}

CPoint PointRotate(const CPoint& point, CAngle angle, const CPoint& centre) {
    // Differences of 32-bit coordinates can need 33 bits.
    const std::int64_t dx = static_cast<std::int64_t>(point.x) - centre.x;
    const std::int64_t dy = static_cast<std::int64_t>(point.y) - centre.y;
    // Quarter turns are exact; no trigonometry rounding creeps into them.
    switch (CAngle::AngleNormalize(angle.ThouDegrees())) {
    case 0: return CPoint(Saturate(centre.x + dx), Saturate(centre.y + dy));
    // A quarter turn takes (dx, dy) to (-dy, dx), so (10, 0) about the origin becomes (0, 10). A
    // turn of -90000 arrives as 270000.
    case 90000: return CPoint(Saturate(centre.x - dy), Saturate(centre.y + dx));
    case 180000: return CPoint(Saturate(centre.x - dx), Saturate(centre.y - dy));
    case 270000: return CPoint(Saturate(centre.x + dy), Saturate(centre.y - dx));
    default: break;
    }
    const double radians = angle.ThouDegrees() * kThousandthsToRadians;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double x = static_cast<double>(centre.x) + static_cast<double>(dx) * c - static_cast<double>(dy) * s;
    const double y = static_cast<double>(centre.y) + static_cast<double>(dx) * s + static_cast<double>(dy) * c;
    return CPoint(RoundCoordinate(x), RoundCoordinate(y));
}

CAngle PointAngle(const CPoint& point, const CPoint& centre) {
    if (point == centre) return CAngle();
    const double dx = static_cast<double>(point.x) - centre.x;
    const double dy = static_cast<double>(point.y) - centre.y;
    const double thousandths = std::atan2(dy, dx) / kThousandthsToRadians;
    // atan2 answers between minus and plus half a turn; a point straight below the centre gives
    // -90000, folded to 270000.
    return CAngle(CAngle::AngleNormalize(static_cast<int>(std::lround(thousandths))));
}

double PointLargeDistance(const CPoint& a, const CPoint& b) {
    return std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
}

bool IsPointOnLine(const CPoint& point, const CPoint& a, const CPoint& b, bool withinEnds, double tolerance) {
    // Without a direction both sides of the final comparison would be 0 and every point would
    // pass.
    if (a == b) return PointLargeDistance(point, a) <= tolerance;
    const long double ux = static_cast<long double>(b.x) - a.x;
    const long double uy = static_cast<long double>(b.y) - a.y;
    const long double px = static_cast<long double>(point.x) - a.x;
    const long double py = static_cast<long double>(point.y) - a.y;
    const long double lengthSquared = ux * ux + uy * uy;
    if (withinEnds) {
        // The dot product is negative before a and exceeds the squared length beyond b; there the
        // distance to that end decides.
        const long double along = px * ux + py * uy;
        if (along < 0) return PointLargeDistance(point, a) <= tolerance;
        if (along > lengthSquared) return PointLargeDistance(point, b) <= tolerance;
    }
    const long double cross = ux * py - uy * px;
    // The cross product is distance times length, so comparing squares needs no root or division.
    // For a line from (0, 0) to (10, 0), point (5, 2) and tolerance 2, 400 <= 4 * 100 holds.
    return cross * cross <= static_cast<long double>(tolerance) * tolerance * lengthSquared;
}

bool IsPointsColinear(const CPoint& a, const CPoint& b, const CPoint& c) {
    // Products of two such differences can exceed 64 bits, and the test has to be exact.
    const __int128 abx = static_cast<std::int64_t>(b.x) - a.x;
    const __int128 aby = static_cast<std::int64_t>(b.y) - a.y;
    const __int128 acx = static_cast<std::int64_t>(c.x) - a.x;
    const __int128 acy = static_cast<std::int64_t>(c.y) - a.y;
    return abx * acy == aby * acx;
}

std::int32_t Grid(std::int32_t value, std::int32_t step) {
    if (step <= 0) return value;
    const std::int64_t v = value;
    std::int64_t units = v / step;
    const std::int64_t rest = v % step;
    // The remainder has the sign of v, so halves move outwards: with step 10, 25 becomes 30, -25
    // becomes -30 and 24 becomes 20.
    if (2 * std::llabs(rest) >= step) units += v < 0 ? -1 : 1;
    // At the edge of the range the clamped result need not be a multiple of step.
    return Saturate(units * step);
}
