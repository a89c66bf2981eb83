// CTrack::Tidy: the track's outline tidied as CShape::Tidy tidies an
// outline, keeping each segment's own style and fixing: segments of no
// length go, and a straight segment that runs on in the line of the one
// before it (same style, same fixing) is joined into it.
#include "design/net.h"
#include "figura/geometry.h"

namespace {

bool RunsOn(const CTrackSegment& a, const CTrackSegment& b) {
    if (a.IsArc() || b.IsArc() || a.GetStyle() != b.GetStyle() || a.GetFixed() != b.GetFixed()) return false;
    if (!IsPointsColinear(a.GetStart(), a.GetEnd(), b.GetEnd())) return false;
    // Only when the second goes on in the same direction, not back over the first.
    const std::int64_t dx1 = static_cast<std::int64_t>(a.GetEnd().x) - a.GetStart().x;
    const std::int64_t dy1 = static_cast<std::int64_t>(a.GetEnd().y) - a.GetStart().y;
    const std::int64_t dx2 = static_cast<std::int64_t>(b.GetEnd().x) - b.GetStart().x;
    const std::int64_t dy2 = static_cast<std::int64_t>(b.GetEnd().y) - b.GetStart().y;
    return dx1 * dx2 + dy1 * dy2 > 0;
}

}  // namespace

void CTrack::Tidy(bool moveStart) {
    WillChange();
    const bool closed = !m_Segments.empty() && GetEnd() == m_StartPoint;
    SegmentList kept;
    kept.reserve(m_Segments.size());
    for (const CTrackSegment& segment : m_Segments) {
        if (segment.GetStart() == segment.GetEnd() && !segment.IsArc()) continue;
        if (!kept.empty() && RunsOn(kept.back(), segment))
            kept.back().SetEnd(segment.GetEnd());
        else
            kept.push_back(segment);
    }
    if (moveStart && closed && kept.size() > 2 && RunsOn(kept.back(), kept.front())) {
        kept.front().SetStart(kept.back().GetStart());
        kept.pop_back();
        m_StartPoint = kept.front().GetStart();
    }
    m_Segments = std::move(kept);
}
