#pragma once
// Where two outlines touch: a point that lies on both (within half a design
// unit), found from their segments. Line segments are intersected exactly;
// an arc is met at its ends.
#include "afx/basics.h"

class CShape;

namespace carvelin {

bool TouchPoint(const CShape& a, const CShape& b, CPoint& at);
// The point lies on the outline (closer than one design unit).
bool OnOutline(const CShape& shape, const CPoint& point);

}  // namespace carvelin
