#include "figura/shape.h"

#include <algorithm>

void CSegment::Reverse() {
    std::swap(m_Start, m_End);
    m_bDirection = !m_bDirection;
}

void CShape::Start(const CPoint& p) {
    m_Segments.clear();
    m_StartPoint = p;
    m_bStarted = true;
}

void CShape::InsertSegmentAfterEnd(const CPoint& end, CAngle sweep, bool direction) {
    if (!m_bStarted) Start(end);
    m_Segments.emplace_back(GetEnd(), end, sweep, direction);
}

void CShape::Close() {
    if (!m_Segments.empty() && !IsClosed()) InsertSegmentAfterEnd(m_StartPoint);
}

void CShape::Clear() {
    m_Segments.clear();
    m_Cutouts.clear();
    m_StartPoint = CPoint();
    m_bStarted = false;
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
    m_StartPoint = m_Segments.front().GetStart();
}

void CShape::RemoveSegmentsFrom(int index) {
    if (index < 0) index = 0;
    if (static_cast<size_t>(index) < m_Segments.size()) m_Segments.resize(static_cast<size_t>(index));
}

void CShape::InsertPoint(int index, const CPoint& p) {
    if (index < 0 || index >= GetCount()) return;
    CSegment& segment = m_Segments[static_cast<size_t>(index)];
    CSegment tail(p, segment.GetEnd(), segment.GetSweep(), segment.GetDirection());
    segment.SetEnd(p);
    m_Segments.insert(m_Segments.begin() + index + 1, tail);
}

const CShape* CShape::FirstCutout(int& pos) const {
    pos = 0;
    return m_Cutouts.empty() ? nullptr : &m_Cutouts[0];
}

const CShape* CShape::NextCutout(int& pos) const {
    ++pos;
    return (pos >= 0 && pos < GetCutoutCount()) ? &m_Cutouts[static_cast<size_t>(pos)] : nullptr;
}
