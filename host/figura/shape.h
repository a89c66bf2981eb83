#pragma once
// CShape: an outline of line and arc segments (CSegment), open or closed,
// with the cutouts (holes) of a closed outline. Outlines are expected to run
// counter-clockwise and cutouts clockwise where a direction matters (results
// of Grow and of merges come out that way); the queries accept either.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "afx/basics.h"
#include "utility/inline_vector.h"
#include "figura/angle.h"
#include "figura/box.h"
#include "figura/segment.h"

class CShape {
public:
    // Corner styles of Grow.
    static constexpr int GrowSquare = 1;
    static constexpr int GrowMitre = 2;
    static constexpr int GrowRound = 3;

    // Most outlines are one or two segments (a line of a symbol's copper
    // copied into every placed instance): the first lives in the shape.
    using SegmentList = host::InlineVector<CSegment, 1>;

    CShape() = default;

    // Building: Start sets the first point and drops every segment; each
    // InsertSegmentAfterEnd adds a segment from the current end.
    void Start(const CPoint& p);
    void InsertSegmentAfterEnd(const CPoint& end, CAngle sweep = CAngle(), bool direction = true);
    void Close();  // adds a straight segment back to the start unless closed
    void Clear();

    bool IsEmpty() const { return m_Segments.empty(); }
    bool IsStarted() const { return m_Cutouts.Started(); }
    bool IsClosed() const { return !m_Segments.empty() && m_Segments.back().GetEnd() == m_StartPoint; }
    const CPoint& GetStart() const { return m_StartPoint; }
    CPoint GetEnd() const { return m_Segments.empty() ? m_StartPoint : m_Segments.back().GetEnd(); }

    int GetCount() const { return static_cast<int>(m_Segments.size()); }
    const CSegment& GetSegment(int index) const { return m_Segments.at(static_cast<std::size_t>(index)); }
    CSegment& GetSegment(int index) { return m_Segments.at(static_cast<std::size_t>(index)); }
    const SegmentList& Segments() const { return m_Segments; }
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
    void AddCutout(const CShape& cutout) { m_Cutouts.Make().push_back(cutout); }
    int GetCutoutCount() const { return static_cast<int>(m_Cutouts.size()); }
    const CShape* FirstCutout(int& pos) const;
    const CShape* NextCutout(int& pos) const;
    // The list handed out may be changed; asking for it makes it. Readers
    // should go through the const one, which makes nothing.
    std::vector<CShape>& Cutouts() { return m_Cutouts.Make(); }
    const std::vector<CShape>& Cutouts() const { return m_Cutouts.Get(); }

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
    // The cutouts, made on first use as few outlines have any, and the
    // started flag, kept in the low bit of the list's address: together one
    // word, so that an outline is six. Copies copy the list (an empty one
    // not at all), moves take it; no list and an empty one compare equal.
    class CutoutStore {
    public:
        CutoutStore() = default;
        CutoutStore(const CutoutStore& other) : m_Bits(other.m_Bits & kStartedBit) { CopyListOf(other); }
        CutoutStore(CutoutStore&& other) noexcept : m_Bits(other.m_Bits) { other.m_Bits &= kStartedBit; }
        CutoutStore& operator=(const CutoutStore& other) {
            // Through a copy: other may be a cutout of ours.
            if (this != &other) *this = CutoutStore(other);
            return *this;
        }
        CutoutStore& operator=(CutoutStore&& other) noexcept {
            if (this != &other) {
                // other may be a cutout of ours: it goes with the old list only once taken.
                const std::vector<CShape>* old = List();
                m_Bits = other.m_Bits;
                other.m_Bits &= kStartedBit;
                delete old;
            }
            return *this;
        }
        ~CutoutStore() { delete List(); }

        bool Started() const { return (m_Bits & kStartedBit) != 0; }
        void SetStarted(bool started) { m_Bits = (m_Bits & ~kStartedBit) | (started ? kStartedBit : 0); }
        // Empties the list (keeping it) and clears the flag.
        void Clear();

        std::size_t size() const { return List() ? List()->size() : 0; }
        const std::vector<CShape>& Get() const;
        std::vector<CShape>& Make();
        // The cutouts as a range, without making the list.
        CShape* begin() { return List() ? List()->data() : nullptr; }
        CShape* end() { return List() ? List()->data() + List()->size() : nullptr; }
        const CShape* begin() const { return List() ? List()->data() : nullptr; }
        const CShape* end() const { return List() ? List()->data() + List()->size() : nullptr; }

        friend bool operator==(const CutoutStore& a, const CutoutStore& b) {
            return a.Started() == b.Started() && std::equal(a.begin(), a.end(), b.begin(), b.end());
        }

    private:
        static constexpr std::uintptr_t kStartedBit = 1;
        std::vector<CShape>* List() const { return reinterpret_cast<std::vector<CShape>*>(m_Bits & ~kStartedBit); }
        void CopyListOf(const CutoutStore& other);
        std::uintptr_t m_Bits = 0;
    };

    CPoint m_StartPoint;
    SegmentList m_Segments;
    CutoutStore m_Cutouts;
};
