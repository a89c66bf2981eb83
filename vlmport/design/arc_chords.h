#pragma once
// The straight chords the transfer text writes for an arc: the host's arc
// approximation for the arc's sweep, direction and radius within a
// tolerance. The exporter writes them and the importer's copper edge test
// recognises them, so both take them from here.
#include <vector>

#include "afx/basics.h"
#include "figura/segment.h"

namespace vlmport {

// Half the line width rounded up, or the host's default when that is 0.
double ChordTolerance(int lineWidth);

// The points from the segment's start to its end; a straight segment gives
// its two ends.
std::vector<CPoint> ArcChordPoints(const CSegment& segment, double tolerance);

}  // namespace vlmport
