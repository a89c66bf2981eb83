#pragma once
// CShape: an outline of line and arc segments (CSegment), open or closed,
// with the cutouts (holes) of a closed outline. Outlines are expected to run
// counter-clockwise and cutouts clockwise where a direction matters (results
// of Grow and of merges come out that way); the queries accept either.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "afx/basics.h"
#include "figura/angle.h"
#include "figura/box.h"
#include "figura/segment.h"

class CShape {
public:
    // Corner styles of Grow.
    static constexpr int GrowSquare = 1;
    static constexpr int GrowMitre = 2;
    static constexpr int GrowRound = 3;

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
    // Splits the segment at index at point p, which should lie on it; an arc
    // is shared out so that each half keeps its part of the sweep.
    void InsertPoint(int index, const CPoint& p);
    // Drops segments of no length and joins straight segments that run on in
    // one line. A closed outline's first and last segments are joined (moving
    // its start) only when moveStart is set.
    void Tidy(bool moveStart);

    // Holes of a closed outline.
    void AddCutout(const CShape& cutout) { m_Cutouts.push_back(cutout); }
    int GetCutoutCount() const { return static_cast<int>(m_Cutouts.size()); }
    const CShape* FirstCutout(int& pos) const;
    const CShape* NextCutout(int& pos) const;
    std::vector<CShape>& Cutouts() { return m_Cutouts; }
    const std::vector<CShape>& Cutouts() const { return m_Cutouts; }

    // Queries.
    CBox Box() const;  // arcs reach their extreme points; empty for an empty shape
    double Length() const;
    // A closed run of arcs on one circle, all turning the same way, one turn in all.
    bool IsCircle() const;
    // Whether point lies inside the closed outline (and outside its cutouts
    // unless ignoreCutouts). A point on an edge (within one design unit)
    // counts as inside only with edgeCounts; an open shape holds only the
    // points on it.
    bool Contains(const CPoint& point, bool edgeCounts, bool ignoreCutouts) const;
    // Distance from point to the nearest edge (cutouts' edges included), with
    // the nearest point; infinity for an empty shape.
    double NearPoint(const CPoint& point, CPoint& nearest) const;
    // How much of the closed outline other lies inside this closed outline
    // (less its cutouts): 2 all of it, 0 none, 1 part. With edgesCount a
    // shared edge stays inside; without, other must keep clear of the edges.
    // An other without area is judged by its edges.
    int Covers(const CShape& other, bool edgesCount) const;
    // Points from the start along every segment, arcs as chords within
    // tolerance; a closed shape ends on its start again.
    std::vector<CPoint> Polygon(double tolerance) const;

    // Moves every edge outwards by distance (inwards when negative) with the
    // corner style of mode (GrowSquare, GrowMitre, else round). An open
    // shape, or a closed one without area, becomes the outline of its
    // stroke, 2 x distance wide. A self-crossing outline keeps every part it
    // winds round. Arcs come
    // out as chords. When shrinking leaves several fragments the largest stays.
    // False when nothing is left (the shape is then cleared).
    bool Grow(std::int32_t distance, int mode);

    // Transforms; cutouts move along.
    void Shift(const CPoint& by);
    void Rotate(CAngle angle, const CPoint& centre);
    void Mirror(std::int32_t x);  // about the vertical line through x

    friend bool operator==(const CShape&, const CShape&) = default;

private:
    CPoint m_StartPoint;
    bool m_bStarted = false;
    std::vector<CSegment> m_Segments;
    std::vector<CShape> m_Cutouts;
};
