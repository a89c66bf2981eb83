#pragma once
// CSegment and CShape: outlines of line and arc segments.
// A segment runs from its start to its end; a sweep of 0 is a straight line,
// otherwise an arc of that many thousandths of a degree (always positive)
// turning counter-clockwise (y up) when the direction flag is set.
#include <cstddef>
#include <vector>

#include "afx/basics.h"
#include "figura/angle.h"
#include "figura/box.h"

class CSegment {
public:
    CSegment() = default;
    CSegment(const CPoint& start, const CPoint& end, CAngle sweep = CAngle(), bool direction = true)
        : m_Start(start), m_End(end), m_Sweep(sweep), m_bDirection(direction) {}

    const CPoint& GetStart() const { return m_Start; }
    const CPoint& GetEnd() const { return m_End; }
    CAngle GetSweep() const { return m_Sweep; }
    bool GetDirection() const { return m_bDirection; }
    bool IsArc() const { return m_Sweep.ThouDegrees() != 0; }

    void SetStart(const CPoint& p) { m_Start = p; }
    void SetEnd(const CPoint& p) { m_End = p; }
    void SetSweep(CAngle sweep) { m_Sweep = sweep; }
    void SetDirection(bool direction) { m_bDirection = direction; }
    void Reverse();  // swaps the ends; an arc keeps its circle and turns the other way

    friend bool operator==(const CSegment&, const CSegment&) = default;

protected:
    CPoint m_Start;
    CPoint m_End;
    CAngle m_Sweep;
    bool m_bDirection = true;
};

class CShape {
public:
    CShape() = default;

    // Building: Start sets the first point and drops every segment; each
    // InsertSegmentAfterEnd adds a segment from the current end.
    void Start(const CPoint& p);
    void InsertSegmentAfterEnd(const CPoint& end, CAngle sweep = CAngle(), bool direction = true);
    void Close();  // adds a straight segment back to the start unless closed
    void Clear();

    bool IsEmpty() const { return m_Segments.empty(); }
    bool IsStarted() const { return m_bStarted; }
    bool IsClosed() const { return !m_Segments.empty() && m_Segments.back().GetEnd() == m_StartPoint; }
    const CPoint& GetStart() const { return m_StartPoint; }
    CPoint GetEnd() const { return m_Segments.empty() ? m_StartPoint : m_Segments.back().GetEnd(); }

    int GetCount() const { return static_cast<int>(m_Segments.size()); }
    const CSegment& GetSegment(int index) const { return m_Segments.at(static_cast<std::size_t>(index)); }
    CSegment& GetSegment(int index) { return m_Segments.at(static_cast<std::size_t>(index)); }
    const std::vector<CSegment>& Segments() const { return m_Segments; }
    // Walks the segments: pos starts at the first and moves on; null at the end.
    const CSegment* FirstSegment(int& pos) const;
    const CSegment* NextSegment(int& pos) const;

    void Reverse();
    void RemoveSegmentsFrom(int index);  // drops the segment at index and all after it
    // Splits the straight segment at index at point p (arcs keep their circle).
    void InsertPoint(int index, const CPoint& p);

    // Holes of a closed outline.
    void AddCutout(const CShape& cutout) { m_Cutouts.push_back(cutout); }
    int GetCutoutCount() const { return static_cast<int>(m_Cutouts.size()); }
    const CShape* FirstCutout(int& pos) const;
    const CShape* NextCutout(int& pos) const;
    std::vector<CShape>& Cutouts() { return m_Cutouts; }
    const std::vector<CShape>& Cutouts() const { return m_Cutouts; }

    friend bool operator==(const CShape&, const CShape&) = default;

private:
    CPoint m_StartPoint;
    bool m_bStarted = false;
    std::vector<CSegment> m_Segments;
    std::vector<CShape> m_Cutouts;
};
