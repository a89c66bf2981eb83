#pragma once
// The points that stand for one slanted outline line in a DSN file for the
// AutoRouter: a zig-zag that keeps the router's grid happy. (Arcs become
// the host's chords, figura/arc_chords.h.)
#include <vector>

#include "afx/basics.h"

class CSegment;

namespace dsnbridge {

// Straight enough to write as it stands: the x difference, the y
// difference or their difference is below 3 design units.
bool IsNearlyAxisOrDiagonal(const CSegment& line);

// The points after a line's start: steps 25 design units to alternate
// sides of the line, then the line's end. A line at a multiple of 45
// degrees, or too short for one step, gives its end alone.
void ZigZagPoints(const CSegment& line, std::vector<CPoint>& points);

}  // namespace dsnbridge
