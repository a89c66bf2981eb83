#pragma once
// The points that stand for one outline segment in a DSN file, where the
// router takes straight lines only: arcs as chords, and (for the AutoRouter)
// slanted boundary lines as a zig-zag that keeps the router's grid happy.
#include <vector>

#include "afx/basics.h"

class CSegment;

namespace dsnbridge {

// Half the line width, rounded up, or the default chord tolerance for a
// hairline: a chord may stray from the arc by no more than that.
int ChordTolerance(int width);

// The points after an arc's start: n chord ends turned about the centre,
// then the arc's end.
void ArcChordPoints(const CSegment& arc, int width, std::vector<CPoint>& points);

// Straight enough to write as it stands: the x difference, the y
// difference or their difference is below 3 design units.
bool IsNearlyAxisOrDiagonal(const CSegment& line);

// The points after a line's start: steps 25 design units to alternate
// sides of the line, then the line's end. A line at a multiple of 45
// degrees, or too short for one step, gives its end alone.
void ZigZagPoints(const CSegment& line, std::vector<CPoint>& points);

}  // namespace dsnbridge
