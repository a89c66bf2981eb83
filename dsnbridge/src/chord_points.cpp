#include "chord_points.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "figura/geometry.h"
#include "figura/segment.h"

namespace dsnbridge {

namespace {

// How far each zig-zag point stands off the line, in design units.
constexpr int kZigZagOffset = 25;
// Zig-zag steps are this many times the run that moves one offset across.
constexpr long kZigZagRunsPerStep = 20;
// Differences below this many design units count as no slant at all.
constexpr int kStraightTolerance = 3;
constexpr int kEighthTurn = 45000;

long RoundHalfAway(double value) { return std::lround(value); }

}  // namespace

bool IsNearlyAxisOrDiagonal(const CSegment& line) {
    const long long dx = std::llabs(static_cast<long long>(line.GetEnd().x) - line.GetStart().x);
    const long long dy = std::llabs(static_cast<long long>(line.GetEnd().y) - line.GetStart().y);
    return dx < kStraightTolerance || dy < kStraightTolerance || std::llabs(dx - dy) < kStraightTolerance;
}

void ZigZagPoints(const CSegment& line, std::vector<CPoint>& points) {
    const long length = static_cast<long>(line.Length());
    const CAngle theta = PointAngle(line.GetEnd(), line.GetStart());
    int phi = theta.ThouDegrees() % kEighthTurn;
    if (phi > kEighthTurn / 2) phi = kEighthTurn - phi;
    long steps = 0;
    if (phi != 0) {
        const long run = RoundHalfAway(kZigZagOffset / std::tan(CAngle(phi).Radians()));
        steps = run > 0 ? length / (kZigZagRunsPerStep * run) : 0;
    }
    if (steps == 0) {
        points.push_back(line.GetEnd());
        return;
    }
    const long half = length / steps / 2;
    const CPoint origin(0, 0);
    const CPoint& start = line.GetStart();
    // Each point is placed from the start rather than from the point before,
    // so that rounding does not carry the zig-zag off the line.
    for (long i = 0; i < steps; ++i) {
        const int side = i % 2 == 0 ? kZigZagOffset : -kZigZagOffset;
        CPoint step = PointRotate(CPoint(static_cast<std::int32_t>((2 * i + 1) * half), side), theta, origin);
        points.push_back(CPoint(start.x + step.x, start.y + step.y));
    }
    points.push_back(line.GetEnd());
}

}  // namespace dsnbridge
