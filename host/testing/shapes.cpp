/*
 * Builds closed outlines from corner points given in drawing order.
 */
#include "testing/shapes.h"

namespace host::testing {

CShape Rectangle(int x1, int y1, int x2, int y2) {
    CShape shape;
    shape.Start(CPoint(x1, y1));
    shape.InsertSegmentAfterEnd(CPoint(x2, y1));
    shape.InsertSegmentAfterEnd(CPoint(x2, y2));
    shape.InsertSegmentAfterEnd(CPoint(x1, y2));
    // Close supplies the fourth side, so only three segments are inserted.
    shape.Close();
    return shape;
}

CShape FigureEight() {
    CShape shape;
    // The first and third segments are the diagonals that cross at (500, 500); the second is the
    // right side.
    shape.Start(CPoint(0, 0));
    shape.InsertSegmentAfterEnd(CPoint(1000, 1000));
    shape.InsertSegmentAfterEnd(CPoint(1000, 0));
    shape.InsertSegmentAfterEnd(CPoint(0, 1000));
    shape.Close();
    return shape;
}

}  // namespace host::testing
