/*
 * Leaves the merge to the shape and returns its result.
 */
#include "polyfuse/polyfuse.h"

#include "layoutkit/complex_shape.h"

bool MergeIt(CComplexShape& shape) { return shape.Merge(true); }
