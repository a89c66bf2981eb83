#pragma once
// CreateShape: the outline of a pad shape (or of a hole drawn as one), for
// writers that need a pad's copper as geometry rather than as a shape code.
#include <cstdint>

#include "afx/basics.h"
#include "figura/angle.h"
#include "figura/shape.h"

// A new closed, counter-clockwise outline of the pad shape code with its size
// (x extent), second dimension (y extent: the length of a rectangle, finger
// or bullet), built about (0, 0), every edge moved out by growth (in by a
// negative growth), then turned by angle and moved to offset. The caller
// deletes it. Null for a code that has no outline, a size of 0 or less, a
// rectangle without a second dimension, or a growth that leaves nothing.
//
// The third and fourth dimensions and the hole values are taken so that a
// style's values can be passed as they stand; the outline is the pad's
// copper extent and draws none of them.
CShape* CreateShape(int shape, int size, int second, int third, int fourth, CAngle angle, CPoint offset,
                    int growth, int drill, int holeShape, int holeSecond, int holeThird, bool holeFlag);
