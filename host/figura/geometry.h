#pragma once
// Point and arc helpers of Figura. Coordinates are 32-bit design units; the
// work is done in 64-bit integers or doubles so that points anywhere in the
// 32-bit range neither overflow nor wrap. Angles are CAngle thousandths,
// positive counter-clockwise with y pointing up.
#include <cstdint>

#include "afx/basics.h"
#include "figura/angle.h"

// Chord tolerance (design units) used where no line width gives one.
inline constexpr int kDefaultChordTolerance = 25;

// Rounds half away from zero and saturates at the 32-bit range.
std::int32_t RoundCoordinate(double value);

// Centre of the arc from start to end over the sweep (its magnitude counts)
// turning counter-clockwise when direction is set. A full turn, whose ends
// meet, has no centre to find: the start is returned.
CPoint ArcCentre(const CPoint& start, const CPoint& end, CAngle sweep, bool direction);

// Splits an arc into the fewest equal chords that stay within tolerance of
// it. step is the signed turn from one chord end to the next (negative when
// clockwise); count is the number of points between the arc's ends, so the
// arc is drawn by rotating the start count times by step and then going to
// the end point, which takes what rounding the step to thousandths left.
// A sweep of more than a turn, or no radius, gives count 0 (one chord from
// end to end) and the whole sweep (saturated to an int) as step; otherwise
// count stays below 360000 whatever the tolerance.
void ArcApproximation(CAngle sweep, bool direction, double radius, double tolerance, CAngle& step, int& count);

// point turned by angle (counter-clockwise when positive) about centre.
CPoint PointRotate(const CPoint& point, CAngle angle, const CPoint& centre);
// Direction from centre to point, [0, 360000); 0 when they coincide.
CAngle PointAngle(const CPoint& point, const CPoint& centre);
double PointLargeDistance(const CPoint& a, const CPoint& b);

// True when point lies within tolerance of the line through a and b; with
// withinEnds set the point must also lie between the ends (or within
// tolerance of one of them).
bool IsPointOnLine(const CPoint& point, const CPoint& a, const CPoint& b, bool withinEnds, double tolerance);
// True when the three points lie exactly on one straight line.
bool IsPointsColinear(const CPoint& a, const CPoint& b, const CPoint& c);

// value snapped to the nearest multiple of step, halves away from zero;
// a step of 0 or less leaves value alone.
std::int32_t Grid(std::int32_t value, std::int32_t step);
