#pragma once
// Placement of a symbol's content in the design: mirror (x -> -x) about the
// symbol's origin, rotate, then move to the instance's position.
#include <utility>

#include "afx/basics.h"
#include "figura/angle.h"
#include "figura/shape.h"

namespace host {

// The unset point: mirror and rotate about the item's own position.
constexpr CPoint kUnsetPoint(-2147483647, -2147483647);

// Turns p by angle about centre, rounding to the nearest design unit.
CPoint RotatePoint(const CPoint& p, CAngle angle, const CPoint& centre);
// Mirrors p about the vertical line through x.
inline CPoint MirrorPoint(const CPoint& p, std::int32_t x) { return CPoint(2 * x - p.x, p.y); }

struct Placement {
    CPoint origin;      // the symbol's origin
    CPoint position;    // where the origin lands
    CAngle rotation;    // turn after mirroring
    bool mirror = false;

    CPoint Apply(const CPoint& p) const;
    // A pad's angle: pad shapes are symmetric about their own x axis, so a
    // mirrored pad turns to 180 degrees minus its angle.
    CAngle ApplyPadAngle(CAngle angle) const;
    // A text's angle: a mirrored text reads backwards at minus its angle.
    CAngle ApplyTextAngle(CAngle angle) const;
    void Apply(CShape& shape) const;
    // Sets out to in placed (out and in must differ), reusing out's storage.
    void ApplyInto(CShape& out, const CShape& in) const;
};

// Sets `out` to `in` with a point map applied to every point (and its
// cutouts); arcs turn the other way when `reverses` is set (a mirror). The
// outline is built afresh, each segment starting where the one before ends,
// in the storage `out` already has: re-placing a copy of the same outline
// allocates nothing. `out` and `in` must be different shapes.
template <class Fn>
void MapShapeInto(CShape& out, const CShape& in, Fn map, bool reverses) {
    out.Clear();
    if (in.IsStarted()) out.Start(map(in.GetStart()));
    for (const CSegment& s : in.Segments())
        out.InsertSegmentAfterEnd(map(s.GetEnd()), s.GetSweep(), reverses ? !s.GetDirection() : s.GetDirection());
    for (const CShape& cutout : in.Cutouts()) {
        CShape mapped;
        MapShapeInto(mapped, cutout, map, reverses);
        out.Cutouts().push_back(std::move(mapped));
    }
}

// MapShapeInto on a shape in place.
template <class Fn>
void MapShape(CShape& shape, Fn map, bool reverses) {
    CShape result;
    MapShapeInto(result, shape, map, reverses);
    shape = std::move(result);
}

}  // namespace host
