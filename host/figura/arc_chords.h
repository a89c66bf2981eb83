#pragma once
// The straight chords that stand for an arc where a file or a router takes
// straight lines only. Writers and the readers that must recognise what a
// writer wrote take them from here, so both see the same points.
#include <vector>

#include "afx/basics.h"
#include "figura/segment.h"

// Half a line's width rounded up, or kDefaultChordTolerance for a hairline:
// how far a chord drawn for an arc of that line may stray from it.
int ChordTolerance(int lineWidth);

// The points from the segment's start to its end. An arc gives its start,
// then ArcApproximation's count points, each the previous one turned by the
// step about the arc's centre (radius rounded half away from zero), then its
// end; a straight segment gives its two ends.
std::vector<CPoint> ArcChordPoints(const CSegment& segment, int tolerance);
