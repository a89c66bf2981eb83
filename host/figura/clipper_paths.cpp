/*
 * Carries shapes into Clipper's integer polygons and back, and wraps the Clipper runs that offset,
 * cut and merge them. RegionPaths winds outlines and cutouts in opposite directions, and the
 * non-zero fills and the signed areas rely on that. A result held as a tree returns through
 * ShapesFromTree, which reads outline and cutout from the nesting instead. Each run uses its own
 * Clipper object, so nothing carries over between calls.
 */
#include "figura/clipper_paths.h"

#include <utility>

#include "figura/geometry.h"

namespace host {

namespace {

// The area a closed shape encloses, counted by non-zero winding as Contains
// counts it, as simple polygons: a figure-eight keeps both its lobes, though
// they run opposite ways. Outer polygons come counter-clockwise and holes
// clockwise, or all the other way round when counterClockwise is clear.
ClipperLib::Paths ClosedRegion(const CShape& shape, double tolerance, bool counterClockwise) {
    std::vector<CPoint> points = shape.Polygon(tolerance);
    // Closed polygons list their first point only once.
    if (points.size() > 1 && points.back() == points.front()) points.pop_back();
    ClipperLib::Paths simple;
    // The union turns outer polygons counter-clockwise whichever way the shape was drawn, so the
    // direction wanted needs at most one reversal.
    ClipperLib::SimplifyPolygon(ToClipperPath(points), simple, ClipperLib::pftNonZero);
    if (!counterClockwise) ClipperLib::ReversePaths(simple);
    return simple;
}

// Tree levels alternate between solid and hole, so each call handles one solid and its holes, then
// recurses two levels down. A plate with a hole that holds an island gives two shapes, the plate
// first.
void CollectOutlines(const ClipperLib::PolyNode& outer, bool keepCutouts, std::vector<CShape>& shapes) {
    CShape outline = ShapeFromPath(outer.Contour);
    if (keepCutouts) {
        for (const ClipperLib::PolyNode* hole : outer.Childs) outline.AddCutout(ShapeFromPath(hole->Contour));
    }
    shapes.push_back(std::move(outline));
    // With the holes filled, islands in them lie inside the outline already.
    if (!keepCutouts) return;
    for (const ClipperLib::PolyNode* hole : outer.Childs) {
        for (const ClipperLib::PolyNode* island : hole->Childs) CollectOutlines(*island, keepCutouts, shapes);
    }
}

}  // namespace

ClipperLib::Path ToClipperPath(const std::vector<CPoint>& points) {
    ClipperLib::Path path;
    path.reserve(points.size());
    for (const CPoint& p : points) path.emplace_back(p.x, p.y);
    return path;
}

ClipperLib::Paths RegionPaths(const CShape& shape, double tolerance, bool withCutouts) {
    ClipperLib::Paths paths;
    if (!shape.IsClosed()) return paths;
    paths = ClosedRegion(shape, tolerance, true);
    if (!withCutouts) return paths;
    for (const CShape& cutout : shape.Cutouts()) {
        if (!cutout.IsClosed()) continue;
        // Inside a cutout its winding of -1 cancels the outline's +1, and the resulting 0 counts
        // as outside under non-zero filling.
        const ClipperLib::Paths hole = ClosedRegion(cutout, tolerance, false);
        paths.insert(paths.end(), hole.begin(), hole.end());
    }
    return paths;
}

CShape ShapeFromPath(const ClipperLib::Path& path) {
    CShape shape;
    if (path.empty()) return shape;
    // Clipper coordinates can be wider than 32 bits, for instance after an offset, so they stop at
    // the range's edge here.
    shape.Start(CPoint(RoundCoordinate(static_cast<double>(path.front().X)), RoundCoordinate(static_cast<double>(path.front().Y))));
    for (std::size_t i = 1; i < path.size(); ++i) {
        shape.InsertSegmentAfterEnd(CPoint(RoundCoordinate(static_cast<double>(path[i].X)), RoundCoordinate(static_cast<double>(path[i].Y))));
    }
    // A Clipper path does not repeat its first point, so the last side is left to Close.
    shape.Close();
    return shape;
}

std::vector<CShape> ShapesFromTree(const ClipperLib::PolyTree& tree, bool keepCutouts) {
    std::vector<CShape> shapes;
    for (const ClipperLib::PolyNode* outer : tree.Childs) CollectOutlines(*outer, keepCutouts, shapes);
    return shapes;
}

double PathsArea(const ClipperLib::Paths& paths) {
    double area = 0.0;
    // Area is signed by direction: a 10 by 10 outline with a 2 by 2 hole sums to 100 - 4 = 96.
    for (const ClipperLib::Path& path : paths) area += ClipperLib::Area(path);
    return area;
}

ClipperLib::Paths OffsetRegion(const ClipperLib::Paths& region, double delta) {
    ClipperLib::ClipperOffset offset;
    // Holes must run against their outlines, as RegionPaths makes them, so that a positive delta
    // widens outlines and narrows holes. Mitred corners stay pointed up to Clipper's default limit
    // and are squared off beyond it.
    offset.AddPaths(region, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    ClipperLib::Paths result;
    offset.Execute(result, delta);
    return result;
}

ClipperLib::Paths ClipLine(const ClipperLib::Path& line, const ClipperLib::Paths& region, ClipperLib::ClipType operation) {
    ClipperLib::Clipper clipper;
    // The false marks the path as open; Clipper accepts open paths as subjects only, so the region
    // has to be the clip.
    clipper.AddPath(line, ClipperLib::ptSubject, false);
    clipper.AddPaths(region, ClipperLib::ptClip, true);
    // Open pieces come back only through a tree.
    ClipperLib::PolyTree tree;
    clipper.Execute(operation, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    ClipperLib::Paths pieces;
    ClipperLib::OpenPathsFromPolyTree(tree, pieces);
    return pieces;
}

ClipperLib::Paths Combine(const ClipperLib::Paths& subject, const ClipperLib::Paths& clip, ClipperLib::ClipType operation,
                          ClipperLib::PolyFillType fill) {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(subject, ClipperLib::ptSubject, true);
    clipper.AddPaths(clip, ClipperLib::ptClip, true);
    ClipperLib::Paths result;
    // One fill rule serves both inputs, and the flat result tells holes from outlines by direction
    // alone.
    clipper.Execute(operation, result, fill, fill);
    return result;
}

}  // namespace host
