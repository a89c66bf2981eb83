/*
 * Turns a segment into the points of its chords, with a tolerance derived from the line width.
 */
#include "arc_chords.h"

#include "figura/geometry.h"

namespace vlmport {

double ChordTolerance(int lineWidth) {
    const int half = lineWidth / 2 + lineWidth % 2;
    return half > 0 ? half : kDefaultChordTolerance;
}

std::vector<CPoint> ArcChordPoints(const CSegment& segment, double tolerance) {
    std::vector<CPoint> points{segment.GetStart()};
    if (segment.IsArc()) {
        CAngle step;
        int count = 0;
        ArcApproximation(segment.GetSweep(), segment.GetDirection(), segment.Radius(), tolerance, step, count);
        const CPoint centre = segment.Centre();
        // Each point is turned from the start itself, not from the point before, so rounding does
        // not add up along the arc.
        for (int k = 1; k <= count; ++k)
            points.push_back(PointRotate(segment.GetStart(), CAngle(step.ThouDegrees() * k), centre));
    }
    points.push_back(segment.GetEnd());
    return points;
}

}  // namespace vlmport
