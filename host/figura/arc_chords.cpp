/*
 * Flattens a segment into chord points: ArcApproximation picks the step and count, PointRotate
 * walks that step round the centre, and the stored end closes the run.
 */
#include "figura/arc_chords.h"

#include <cmath>
#include <cstdint>

#include "figura/geometry.h"

int ChordTolerance(int lineWidth) {
    // Rounded up in 64 bits: the widest line a design may hold would overflow.
    const int tolerance = static_cast<int>((std::int64_t{lineWidth} + 1) >> 1);
    // Width 5 gives 3; width 0 gives 0 and so takes 25.
    return tolerance == 0 ? kDefaultChordTolerance : tolerance;
}

std::vector<CPoint> ArcChordPoints(const CSegment& segment, int tolerance) {
    std::vector<CPoint> points{segment.GetStart()};
    if (segment.IsArc()) {
        const CPoint centre = ArcCentre(segment.GetStart(), segment.GetEnd(), segment.GetSweep(), segment.GetDirection());
        const double radius = std::round(PointLargeDistance(segment.GetStart(), centre));
        CAngle step;
        int count = 0;
        ArcApproximation(segment.GetSweep(), segment.GetDirection(), radius, tolerance, step, count);
        CPoint point = segment.GetStart();
        for (int i = 0; i < count; ++i) {
            // Each turn starts from the previous rounded point; turning the start by i steps would
            // round to other coordinates.
            point = PointRotate(point, step, centre);
            points.push_back(point);
        }
    }
    points.push_back(segment.GetEnd());
    return points;
}
