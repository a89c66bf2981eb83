/*
 * Finds a point where two outlines touch, trying line crossings first, then the ends of the other
 * outline, then the ends of the indexed one. The constructor files segments and ends in cell grids
 * under number ids, and each query collects the ids near a segment and runs the exact test on
 * those alone. Ids follow the outline's order, so sorted candidates make the result independent of
 * the cell layout. Queries share one scratch list, so an index must not be used by two threads at
 * once.
 */
#include "bm_touch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "figura/shape.h"

namespace carvelin {

namespace {

// Proper or touching intersection of two line segments, in 64-bit arithmetic.
bool LineIntersection(const CSegment& s, const CSegment& t, CPoint& at) {
    // Coordinates become doubles before they are subtracted, since the difference of two far-apart
    // 32-bit values could overflow.
    const double px = s.GetStart().x, py = s.GetStart().y;
    const double rx = static_cast<double>(s.GetEnd().x) - px, ry = static_cast<double>(s.GetEnd().y) - py;
    const double qx = t.GetStart().x, qy = t.GetStart().y;
    const double sx = static_cast<double>(t.GetEnd().x) - qx, sy = static_cast<double>(t.GetEnd().y) - qy;
    const double denominator = rx * sy - ry * sx;
    if (denominator == 0) return false;  // parallel: their ends decide
    // u and v are the positions of the crossing along s and t, 0 at the start and 1 at the end.
    // For s from (0, 0) to (10, 0) and t from (5, -5) to (5, 5) the denominator is 100, both are
    // 0.5, and the point is (5, 0).
    const double u = ((qx - px) * sy - (qy - py) * sx) / denominator;
    const double v = ((qx - px) * ry - (qy - py) * rx) / denominator;
    if (u < 0 || u > 1 || v < 0 || v > 1) return false;
    at = CPoint(static_cast<std::int32_t>(std::lround(px + u * rx)), static_cast<std::int32_t>(std::lround(py + u * ry)));
    return true;
}

// Closer than one design unit, as a shape's NearPoint measures it.
bool Near(const CSegment& segment, const CPoint& point) {
    CPoint nearest;
    return segment.NearPoint(point, nearest) < 1.0;
}

}  // namespace

TTouchIndex::TTouchIndex(const CShape& outline) : m_Outline(outline) {
    for (const CSegment& s : outline.Segments()) m_Segments.push_back(&s);
    // Must be taken before the cutouts are appended: ids below this count are the outline's own
    // segments.
    m_OwnSegments = m_Segments.size();
    for (const CShape& cutout : outline.Cutouts())
        for (const CSegment& s : cutout.Segments()) m_Segments.push_back(&s);
    for (std::size_t i = 0; i < m_Segments.size(); ++i) m_SegmentCells.Add(*m_Segments[i], i);
    // Each end in cells that fit its segment, as the segment itself.
    for (std::size_t i = 0; i < m_OwnSegments; ++i) {
        const std::int64_t span = SegmentSpan(*m_Segments[i]);
        m_EndCells.Add(m_Segments[i]->GetStart(), 2 * i, span);
        m_EndCells.Add(m_Segments[i]->GetEnd(), 2 * i + 1, span);
    }
}

const std::vector<std::size_t>& TTouchIndex::Near(const TCellGrid& grid, const CSegment& segment) const {
    m_Near.clear();
    grid.Collect(segment, kTouchReach, m_Near);
    // The callers' early breaks depend on ascending ids.
    std::sort(m_Near.begin(), m_Near.end());
    m_Near.erase(std::unique(m_Near.begin(), m_Near.end()), m_Near.end());
    return m_Near;
}

bool TTouchIndex::TouchPoint(const CShape& other, CPoint& at) const {
    return Crossing(other, at) || OtherEndOn(other, at) || EndOnOther(other, at);
}

bool TTouchIndex::Crossing(const CShape& other, CPoint& at) const {
    for (const CSegment& s : other.Segments()) {
        if (s.IsArc()) continue;
        for (std::size_t id : Near(m_SegmentCells, s)) {
            // Ids are sorted, so the first cutout id means that no segment of the outline itself
            // is left.
            if (id >= m_OwnSegments) break;
            if (!m_Segments[id]->IsArc() && LineIntersection(s, *m_Segments[id], at)) return true;
        }
    }
    return false;
}

bool TTouchIndex::OtherEndOn(const CShape& other, CPoint& at) const {
    if (m_Outline.IsEmpty()) return false;
    for (const CSegment& s : other.Segments())
        for (const CPoint& p : {s.GetStart(), s.GetEnd()})
            for (std::size_t id : Near(m_SegmentCells, CSegment(p, p)))
                if (carvelin::Near(*m_Segments[id], p)) {
                    at = p;
                    return true;
                }
    return false;
}

bool TTouchIndex::EndOnOther(const CShape& other, CPoint& at) const {
    if (other.IsEmpty()) return false;
    // The first end in the outline's order that any part of the other reaches.
    std::size_t first = std::numeric_limits<std::size_t>::max();
    auto look = [&](const CShape& part) {
        for (const CSegment& s : part.Segments())
            for (std::size_t id : Near(m_EndCells, s)) {
                // Only a lower id can improve the result, and the rest of the sorted list is
                // higher still.
                if (id >= first) break;
                const CSegment& own = *m_Segments[id / 2];
                // Id 5 is the end of segment 2: 5 / 2 is 2, and the odd id picks the end. The
                // namespace is spelled out because the member Near hides the free function.
                if (carvelin::Near(s, id % 2 ? own.GetEnd() : own.GetStart())) first = id;
            }
    };
    look(other);
    for (const CShape& cutout : other.Cutouts()) look(cutout);
    if (first == std::numeric_limits<std::size_t>::max()) return false;
    const CSegment& own = *m_Segments[first / 2];
    at = first % 2 ? own.GetEnd() : own.GetStart();
    return true;
}

bool OnOutline(const CShape& shape, const CPoint& point) {
    if (shape.IsEmpty()) return false;
    CPoint nearest;
    return shape.NearPoint(point, nearest) < 1.0;
}

// The index is built over b, so a becomes the other outline and its order decides which crossing
// comes first. Each call files b anew; for many queries against one outline, keep a TTouchIndex.
bool TouchPoint(const CShape& a, const CShape& b, CPoint& at) { return TTouchIndex(b).TouchPoint(a, at); }

}  // namespace carvelin
