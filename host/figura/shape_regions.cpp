// CShape's area operations on Clipper: Grow (offset) and Covers.
#include <algorithm>
#include <cmath>
#include <utility>

#include "figura/clipper_paths.h"
#include "figura/geometry.h"
#include "figura/shape.h"

namespace {

// How far chord approximations of two outlines may stray from each other:
// a chord's sagitta and the rounding of its ends, on both sides.
constexpr double kCoverMargin = 2.0 * (host::kFineChordTolerance + 1.0);
// Area (square design units) below which a Clipper result counts as empty.
constexpr double kNoArea = 1.0;

ClipperLib::JoinType JoinFor(int mode) {
    if (mode == CShape::GrowSquare) return ClipperLib::jtSquare;
    if (mode == CShape::GrowMitre) return ClipperLib::jtMiter;
    return ClipperLib::jtRound;
}

ClipperLib::EndType EndFor(int mode) {
    if (mode == CShape::GrowSquare) return ClipperLib::etOpenSquare;
    if (mode == CShape::GrowMitre) return ClipperLib::etOpenButt;
    return ClipperLib::etOpenRound;
}

double OutlineArea(const CShape& shape) {
    return std::abs(host::PathsArea(host::RegionPaths(shape, kDefaultChordTolerance, false)));
}

}  // namespace

bool CShape::Grow(std::int32_t distance, int mode) {
    if (m_Segments.empty()) return false;
    if (distance == 0) return true;
    ClipperLib::ClipperOffset offset;
    offset.ArcTolerance = kDefaultChordTolerance;
    // An outline without area (drawn out and back) has no inside to move
    // its edges away from; like an open shape it grows as its stroke.
    if (IsClosed() && OutlineArea(*this) >= kNoArea) {
        offset.AddPaths(host::RegionPaths(*this, kDefaultChordTolerance), JoinFor(mode), ClipperLib::etClosedPolygon);
    } else if (distance > 0) {
        offset.AddPath(host::ToClipperPath(Polygon(kDefaultChordTolerance)), JoinFor(mode), EndFor(mode));
    }
    ClipperLib::PolyTree tree;
    offset.Execute(tree, distance);
    std::vector<CShape> fragments = host::ShapesFromTree(tree, true);
    if (fragments.empty()) {
        Clear();
        return false;
    }
    std::size_t largest = 0;
    double largestArea = OutlineArea(fragments[0]);
    for (std::size_t i = 1; i < fragments.size(); ++i) {
        const double area = OutlineArea(fragments[i]);
        if (area > largestArea) {
            largest = i;
            largestArea = area;
        }
    }
    *this = std::move(fragments[largest]);
    return true;
}

int CShape::Covers(const CShape& other, bool edgesCount) const {
    if (!IsClosed() || !other.IsClosed()) return 0;
    const ClipperLib::Paths mine = host::RegionPaths(*this, host::kFineChordTolerance);
    const ClipperLib::Paths theirs = host::RegionPaths(other, host::kFineChordTolerance, false);
    // Widening this outline by the margin lets an outline that shares its
    // edges (arcs included) count as inside; narrowing it keeps mere touching
    // from counting as overlap.
    const ClipperLib::Paths inner = host::OffsetRegion(mine, -kCoverMargin);
    const ClipperLib::Paths& cover = edgesCount ? host::OffsetRegion(mine, kCoverMargin) : inner;
    if (host::PathsArea(theirs) < kNoArea) {
        // An outline without area (drawn out and back) would count as inside
        // anything; its edges decide instead.
        const std::vector<CPoint> points = other.Polygon(host::kFineChordTolerance);
        if (std::all_of(points.begin(), points.end(), [&](const CPoint& p) { return p == points.front(); })) {
            return Contains(points.front(), edgesCount, false) ? 2 : 0;
        }
        const ClipperLib::Path line = host::ToClipperPath(points);
        if (host::ClipLine(line, cover, ClipperLib::ctDifference).empty()) return 2;
        if (host::ClipLine(line, inner, ClipperLib::ctIntersection).empty()) return 0;
        return 1;
    }
    if (host::PathsArea(host::Combine(theirs, cover, ClipperLib::ctDifference)) < kNoArea) return 2;
    if (host::PathsArea(host::Combine(theirs, inner, ClipperLib::ctIntersection)) < kNoArea) return 0;
    return 1;
}
