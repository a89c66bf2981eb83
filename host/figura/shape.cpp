/*
 * Builds, edits, walks and transforms an outline held as a chain of segments, each starting where
 * the one before it ends. The start point is stored apart from the segments, and closedness is an
 * exact comparison of it with the last end, so code that moves the first segment's start must move
 * both alike. Cutouts are shapes themselves: Tidy and the transforms pass on to them, while
 * Reverse and the segment edits leave them alone.
 */
#include "figura/shape.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "figura/arc_geometry.h"
#include "figura/geometry.h"

// Every placed symbol carries copies of its outlines: keep them small.
static_assert(sizeof(void*) != 8 || sizeof(CShape) <= 48);

namespace {

constexpr int kFullTurn = 360000;

bool HasNoLength(const CSegment& segment) {
    // Equal ends with a full turn are a whole circle, not an empty segment, so those are kept.
    return segment.GetStart() == segment.GetEnd() && std::abs(segment.GetSweep().ThouDegrees()) < kFullTurn;
}

// Two straight segments that meet and go on in the same direction.
bool RunsOn(const CSegment& first, const CSegment& second) {
    if (first.IsArc() || second.IsArc() || first.GetEnd() != second.GetStart()) return false;
    if (!IsPointsColinear(first.GetStart(), first.GetEnd(), second.GetEnd())) return false;
    const CPoint a = first.GetStart();
    const CPoint b = first.GetEnd();
    const CPoint c = second.GetEnd();
    const double along = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.x) - b.x) +
                         (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.y) - b.y);
    // Three points in line may also double back, which the sign shows: from (0, 0) by (10, 0) to
    // (4, 0) gives 10 * -6 = -60, so the two are not joined.
    return along > 0.0;
}

}  // namespace

void CShape::Start(const CPoint& p) {
    m_Segments.clear();
    m_StartPoint = p;
    m_Cutouts.SetStarted(true);
}

void CShape::InsertSegmentAfterEnd(const CPoint& end, CAngle sweep, bool direction) {
    // On a shape not yet started, end also becomes the start, so this first segment runs from the
    // point to itself.
    if (!IsStarted()) Start(end);
    m_Segments.emplace_back(GetEnd(), end, sweep, direction);
}

void CShape::Close() {
    if (!m_Segments.empty() && !IsClosed()) InsertSegmentAfterEnd(m_StartPoint);
}

void CShape::Clear() {
    m_Segments.clear();
    m_Cutouts.Clear();
    m_StartPoint = CPoint();
}

const CSegment* CShape::FirstSegment(int& pos) const {
    pos = 0;
    return m_Segments.empty() ? nullptr : &m_Segments[0];
}

const CSegment* CShape::NextSegment(int& pos) const {
    ++pos;
    return (pos >= 0 && pos < GetCount()) ? &m_Segments[static_cast<size_t>(pos)] : nullptr;
}

void CShape::Reverse() {
    if (m_Segments.empty()) return;
    std::reverse(m_Segments.begin(), m_Segments.end());
    for (CSegment& s : m_Segments) s.Reverse();
    // An open outline now starts at its former end; a closed one keeps its start.
    m_StartPoint = m_Segments.front().GetStart();
}

// The start point and started flag stay, so an outline cut back to nothing can be continued from
// the same start.
void CShape::RemoveSegmentsFrom(int index) {
    if (index < 0) index = 0;
    if (static_cast<size_t>(index) < m_Segments.size()) m_Segments.resize(static_cast<size_t>(index));
}

void CShape::InsertPoint(int index, const CPoint& p) {
    if (index < 0 || index >= GetCount()) return;
    CSegment& segment = m_Segments[static_cast<size_t>(index)];
    CAngle headSweep = segment.GetSweep();
    CAngle tailSweep = segment.GetSweep();
    const host::ArcGeometry arc =
        host::ArcGeometry::Of(segment.GetStart(), segment.GetEnd(), segment.GetSweep(), segment.GetDirection());
    if (segment.IsArc() && !arc.valid) {
        // A whole turn whose ends meet has no circle to share out; a turn or
        // more between distinct ends stands for its chord and splits as lines.
        if (segment.GetStart() == segment.GetEnd()) return;
        headSweep = tailSweep = CAngle();
    } else if (segment.IsArc()) {
        const int total = std::abs(segment.GetSweep().ThouDegrees());
        const double toPoint = std::atan2(p.y - arc.cy, p.x - arc.cx);
        // The turn from the arc's start to p, in the arc's own direction, in thousandths of a
        // degree. The wrap matters across 180 degrees: counter-clockwise from 170 to -170 gives
        // -340000, which becomes 20000.
        double along = (arc.sweep >= 0.0 ? toPoint - arc.startAngle : arc.startAngle - toPoint) * 180000.0 / std::numbers::pi;
        along = std::fmod(along, 360000.0);
        if (along < 0.0) along += 360000.0;
        int head = static_cast<int>(std::lround(along));
        // A point off the arc goes to the nearer end of it.
        if (head > total) head = (head - total) < (kFullTurn - head) ? total : 0;
        const int sign = segment.GetSweep().ThouDegrees() < 0 ? -1 : 1;
        headSweep = CAngle(sign * head);
        tailSweep = CAngle(sign * (total - head));
    }
    // The tail must be taken before SetEnd overwrites the old end, and segment must not be used
    // after the insert, which may move the elements.
    CSegment tail(p, segment.GetEnd(), tailSweep, segment.GetDirection());
    segment.SetEnd(p);
    segment.SetSweep(headSweep);
    m_Segments.insert(m_Segments.begin() + index + 1, tail);
}

void CShape::Tidy(bool moveStart) {
    const bool closed = IsClosed();
    SegmentList kept;
    kept.reserve(m_Segments.size());
    for (const CSegment& segment : m_Segments) {
        if (HasNoLength(segment)) continue;
        // Comparing with the last kept segment lets a whole run of straight pieces collapse into
        // one.
        if (!kept.empty() && RunsOn(kept.back(), segment)) {
            kept.back().SetEnd(segment.GetEnd());
        } else {
            kept.push_back(segment);
        }
    }
    // A square started at (5, 0) on its bottom edge ends with (0, 0) to (5, 0) and begins with (5,
    // 0) to (10, 0); they become one edge and the start moves to (0, 0), which keeps the outline
    // closed.
    if (moveStart && closed && kept.size() > 2 && RunsOn(kept.back(), kept.front())) {
        kept.front().SetStart(kept.back().GetStart());
        kept.pop_back();
        m_StartPoint = kept.front().GetStart();
    }
    m_Segments = std::move(kept);
    for (CShape& cutout : m_Cutouts) cutout.Tidy(moveStart);
}

const CShape* CShape::FirstCutout(int& pos) const {
    pos = 0;
    return GetCutoutCount() == 0 ? nullptr : m_Cutouts.begin();
}

const CShape* CShape::NextCutout(int& pos) const {
    ++pos;
    return (pos >= 0 && pos < GetCutoutCount()) ? m_Cutouts.begin() + pos : nullptr;
}

const std::vector<CShape>& CShape::CutoutStore::Get() const {
    static const std::vector<CShape> kNone;
    return List() ? *List() : kNone;
}

std::vector<CShape>& CShape::CutoutStore::Make() {
    // The list's address is even by alignment, so or-ing it in leaves the started flag in the low
    // bit untouched.
    if (!List()) m_Bits |= reinterpret_cast<std::uintptr_t>(new std::vector<CShape>);
    return *List();
}

void CShape::CutoutStore::Clear() {
    if (List()) List()->clear();  // keeps the list's room for the next cutouts
    SetStarted(false);
}

void CShape::CutoutStore::CopyListOf(const CutoutStore& other) {
    // Expects m_Bits to hold no address yet, as in the copy constructor; otherwise two addresses
    // would be mixed.
    if (other.size() != 0) m_Bits |= reinterpret_cast<std::uintptr_t>(new std::vector<CShape>(*other.List()));
}


std::vector<CPoint> CShape::Polygon(double tolerance) const {
    std::vector<CPoint> points;
    if (!IsStarted()) return points;
    points.push_back(m_StartPoint);
    for (const CSegment& segment : m_Segments) {
        const host::ArcGeometry arc =
            host::ArcGeometry::Of(segment.GetStart(), segment.GetEnd(), segment.GetSweep(), segment.GetDirection());
        if (arc.valid) {
            CAngle step;
            int count = 0;
            ArcApproximation(segment.GetSweep(), segment.GetDirection(), arc.radius, tolerance, step, count);
            const double stepRadians = step.Radians();
            // Each chord end is placed from the start angle, so rounding does
            // not build up along a long arc.
            for (int k = 1; k <= count; ++k) {
                const double angle = arc.startAngle + k * stepRadians;
                points.emplace_back(RoundCoordinate(arc.PointX(angle)), RoundCoordinate(arc.PointY(angle)));
            }
        }
        // The stored end is added unrounded by the arc arithmetic, so the next segment's points
        // join exactly.
        points.push_back(segment.GetEnd());
    }
    return points;
}

void CShape::Shift(const CPoint& by) {
    m_StartPoint = CPoint(RoundCoordinate(static_cast<double>(m_StartPoint.x) + by.x),
                          RoundCoordinate(static_cast<double>(m_StartPoint.y) + by.y));
    for (CSegment& segment : m_Segments) segment.Shift(by);
    for (CShape& cutout : m_Cutouts) cutout.Shift(by);
}

void CShape::Rotate(CAngle angle, const CPoint& centre) {
    m_StartPoint = PointRotate(m_StartPoint, angle, centre);
    for (CSegment& segment : m_Segments) segment.Rotate(angle, centre);
    for (CShape& cutout : m_Cutouts) cutout.Rotate(angle, centre);
}

void CShape::Mirror(std::int32_t x) {
    // Segment order is kept, so a counter-clockwise outline comes out clockwise.
    m_StartPoint = CPoint(RoundCoordinate(2.0 * x - m_StartPoint.x), m_StartPoint.y);
    for (CSegment& segment : m_Segments) segment.Mirror(x);
    for (CShape& cutout : m_Cutouts) cutout.Mirror(x);
}
