#include "polyfuse/outline_merge.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "figura/clipper_paths.h"
#include "figura/geometry.h"

namespace host {

namespace {

// A cutout that strays outside its own outline must not add area, so
// windings below one count as empty.
ClipperLib::Paths UnionOf(const std::vector<const CShape*>& shapes) {
    ClipperLib::Paths all;
    for (const CShape* shape : shapes) {
        ClipperLib::Paths region = RegionPaths(*shape, kDefaultChordTolerance);
        all.insert(all.end(), region.begin(), region.end());
    }
    return Combine(all, {}, ClipperLib::ctUnion, ClipperLib::pftPositive);
}

std::int64_t MiddleX(const ClipperLib::Path& path) {
    const auto [low, high] = std::minmax_element(path.begin(), path.end(),
                                                 [](const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) { return a.X < b.X; });
    return (low->X + high->X) / 2;
}

}  // namespace

std::vector<CShape> MergeOutlines(const std::vector<const CShape*>& solid, const std::vector<const CShape*>& bounding,
                                  const std::vector<const CShape*>& removed, bool keepCutouts) {
    ClipperLib::Paths region = UnionOf(solid);
    if (!bounding.empty()) region = Combine(region, UnionOf(bounding), ClipperLib::ctIntersection);
    ClipperLib::Clipper clipper;
    clipper.AddPaths(region, ClipperLib::ptSubject, true);
    clipper.AddPaths(UnionOf(removed), ClipperLib::ptClip, true);
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctDifference, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return ShapesFromTree(tree, keepCutouts);
}

std::vector<CShape> BreakOutline(const CShape& outline) {
    const ClipperLib::Paths region = RegionPaths(outline, kDefaultChordTolerance);
    // Strips between cut lines hold no whole hole (a clockwise path: a
    // cutout, or what a self-crossing outline winds round none), so no
    // fragment has one. A self-crossing outline may give several paths
    // that are no holes at all.
    std::set<std::int64_t> cuts;
    for (const ClipperLib::Path& path : region) {
        if (!path.empty() && !ClipperLib::Orientation(path)) cuts.insert(MiddleX(path));
    }
    if (outline.GetCutoutCount() == 0 || cuts.empty()) return {outline};

    const CBox box = outline.Box();
    std::vector<std::int64_t> edges{static_cast<std::int64_t>(box.Left()) - 1};
    edges.insert(edges.end(), cuts.begin(), cuts.end());
    edges.push_back(static_cast<std::int64_t>(box.Right()) + 1);
    const std::int64_t bottom = static_cast<std::int64_t>(box.Bottom()) - 1;
    const std::int64_t top = static_cast<std::int64_t>(box.Top()) + 1;

    std::vector<CShape> fragments;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const ClipperLib::Path strip{{edges[i], bottom}, {edges[i + 1], bottom}, {edges[i + 1], top}, {edges[i], top}};
        ClipperLib::Clipper clipper;
        clipper.AddPaths(region, ClipperLib::ptSubject, true);
        clipper.AddPath(strip, ClipperLib::ptClip, true);
        ClipperLib::PolyTree tree;
        clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        for (CShape& fragment : ShapesFromTree(tree, true)) fragments.push_back(std::move(fragment));
    }
    return fragments;
}

}  // namespace host
