#pragma once
// Outlines that tests build again and again.
#include "figura/shape.h"

namespace host::testing {

// A closed rectangle from (x1, y1) round to (x2, y2), counter-clockwise when x1 < x2 and y1 < y2.
CShape Rectangle(int x1, int y1, int x2, int y2);

// Two triangles meeting at (500, 500), the left one running clockwise and
// the right one counter-clockwise, as a figure-eight outline does.
CShape FigureEight();

}  // namespace host::testing
