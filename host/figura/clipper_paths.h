#pragma once
// Bridge between shapes and Clipper's integer polygons, shared by Figura's
// Grow and Covers and by Polyfuse's merges. Arcs become chords; results come
// back as straight-sided outlines (counter-clockwise) with cutouts (clockwise).
#include <polyclipping/clipper.hpp>

#include <vector>

#include "afx/basics.h"
#include "figura/shape.h"

namespace host {

// Chord tolerance for tests that compare outlines (design units).
inline constexpr double kFineChordTolerance = 1.0;

ClipperLib::Path ToClipperPath(const std::vector<CPoint>& points);
// The closed outline's area: its outline counter-clockwise, then each closed
// cutout clockwise, unless the cutouts are left out; a self-crossing outline
// or cutout comes as the simple polygons of what it winds round (holes turned
// the other way). Nothing for an open shape or one without area.
ClipperLib::Paths RegionPaths(const CShape& shape, double tolerance, bool withCutouts = true);
CShape ShapeFromPath(const ClipperLib::Path& path);
// Each outer polygon of the tree as an outline with its holes as cutouts
// (dropped, with what lies in them, unless keepCutouts); islands inside
// holes become outlines of their own.
std::vector<CShape> ShapesFromTree(const ClipperLib::PolyTree& tree, bool keepCutouts);
// Net area: outer polygons count positive, holes negative.
double PathsArea(const ClipperLib::Paths& paths);
ClipperLib::Paths OffsetRegion(const ClipperLib::Paths& region, double delta);
// The pieces of the open line that lie inside the region (ctIntersection)
// or outside it (ctDifference).
ClipperLib::Paths ClipLine(const ClipperLib::Path& line, const ClipperLib::Paths& region, ClipperLib::ClipType operation);
ClipperLib::Paths Combine(const ClipperLib::Paths& subject, const ClipperLib::Paths& clip, ClipperLib::ClipType operation,
                          ClipperLib::PolyFillType fill = ClipperLib::pftNonZero);

}  // namespace host
