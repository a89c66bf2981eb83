#pragma once
// Where two outlines touch: a point that lies on both (within half a design
// unit), found from their segments. Line segments are intersected exactly;
// an arc is met at its ends.
#include <cstddef>
#include <vector>

#include "afx/basics.h"
#include "bm_cell_grid.h"

class CShape;
class CSegment;

namespace carvelin {

// One outline's segments and segment ends filed by cell, so that each part
// of another outline is tested only against the parts of this one near it:
// the time grows with the segments of both, not with their product.
class TTouchIndex {
public:
    // The outline must outlive the index.
    explicit TTouchIndex(const CShape& outline);
    // TouchPoint(other, outline, at).
    bool TouchPoint(const CShape& other, CPoint& at) const;

private:
    bool Crossing(const CShape& other, CPoint& at) const;
    bool OtherEndOn(const CShape& other, CPoint& at) const;
    bool EndOnOther(const CShape& other, CPoint& at) const;
    // Ids of the filed items near the segment, in order, each once; valid
    // until the next call.
    const std::vector<std::size_t>& Near(const TCellGrid& grid, const CSegment& segment) const;

    const CShape& m_Outline;
    // The outline's segments, then its cutouts' (those count for ends only).
    std::vector<const CSegment*> m_Segments;
    std::size_t m_OwnSegments = 0;
    TCellGrid m_SegmentCells;
    // The outline's segment ends: 2 i for segment i's start, 2 i + 1 for its end.
    TCellGrid m_EndCells;
    mutable std::vector<std::size_t> m_Near;  // kept to spare an allocation a query
};

// The first crossing of a line segment of `a` (in a's order) with one of
// `b` (in b's order); else the first end of a's segments that lies on b;
// else the first end of b's that lies on a.
bool TouchPoint(const CShape& a, const CShape& b, CPoint& at);
// The point lies on the outline (closer than one design unit).
bool OnOutline(const CShape& shape, const CPoint& point);

}  // namespace carvelin
