#pragma once
// The exact (unrounded) circle of an arc segment, for the shape queries that
// must not pick up the rounding of ArcCentre.
#include "afx/basics.h"
#include "figura/angle.h"

namespace host {

struct ArcGeometry {
    double cx = 0.0;
    double cy = 0.0;
    double radius = 0.0;
    double startAngle = 0.0;  // radians, direction from the centre to the start
    double sweep = 0.0;       // radians, positive counter-clockwise
    // False when the ends meet, the sweep is 0 or it is a whole turn or
    // more: such a segment is measured and drawn as the line between its ends.
    bool valid = false;

    static ArcGeometry Of(const CPoint& start, const CPoint& end, CAngle sweep, bool direction);

    // True when the direction (radians) from the centre falls on the arc.
    bool Spans(double angle) const;
    double PointX(double angle) const;
    double PointY(double angle) const;
};

}  // namespace host
