#pragma once
// Ids by the grid cells that their segments pass through. A segment is filed
// along its path, not by its box: a long diagonal then reaches about twice
// its length in cells, not the square of it, and a query far from it never
// meets it. With a cell size near the typical segment, filing every segment
// of a set costs cells in proportion to the segments.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "afx/basics.h"

class CSegment;
class CShape;

namespace carvelin {

// How far apart two outlines may be and still count as touching (one
// design unit), and one more for rounding in the intersection of two
// segments: queries reach this far past a segment.
constexpr std::int32_t kTouchReach = 2;

class TCellGrid {
public:
    explicit TCellGrid(std::int64_t cellSize = 1) : m_CellSize(cellSize > 0 ? cellSize : 1) {}
    std::int64_t CellSize() const { return m_CellSize; }

    // Files id under every cell the segment passes through. Ids of one item
    // are best added together: a cell then keeps the item once.
    void Add(const CSegment& segment, std::size_t id);
    void Add(const CPoint& point, std::size_t id);
    // Appends every id filed in a cell that the segment, grown by `reach`
    // on every side, passes through (more at times, and some twice).
    void Collect(const CSegment& segment, std::int32_t reach, std::vector<std::size_t>& ids) const;
    // The same for every segment of the outline (not its cutouts).
    void Collect(const CShape& shape, std::int32_t reach, std::vector<std::size_t>& ids) const;

private:
    struct Bounds {
        std::int64_t x0, x1, y0, y1;
    };
    // Calls visit(cell key) for the cells within `clip` that the segment,
    // grown by reach, passes through; each cell once.
    template <class Visit>
    void ForEachCell(const CSegment& segment, std::int32_t reach, const Bounds& clip, Visit&& visit) const;
    template <class Visit>
    void ForEachLineCell(double x0, double y0, double x1, double y1, double grow, const Bounds& clip, Visit&& visit) const;
    void AppendCell(std::uint64_t key, std::vector<std::size_t>& ids) const;

    std::int64_t m_CellSize;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> m_Cells;
    // The cells in use, which bound every query's walk.
    Bounds m_Used{1, 0, 1, 0};
};

// A cell size near the typical segment of the outlines (at least 1).
std::int64_t TypicalCellSize(const std::vector<const CShape*>& shapes);

}  // namespace carvelin
