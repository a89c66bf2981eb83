#pragma once
// Polyfuse: the host's shape-merging library.
class CComplexShape;

// Merges the outlines collected in shape by their records' flags (see
// CShapeInfo) into outlines with cutouts, which replace them. False when
// nothing is left.
bool MergeIt(CComplexShape& shape);
