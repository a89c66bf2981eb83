#pragma once
// Ids by the grid cells that their segments pass through. A segment is filed
// along its path, not by its box: a long diagonal then reaches about twice
// its length in cells, not the square of it, and a query far from it never
// meets it. Each segment is filed in a grid whose cells fit it (cell sizes
// double from one grid to the next), so that a long run among short ones
// leaves the short ones in small cells: a query meets the short segments
// near it, not every short segment in a large cell. A long query walks each
// grid first by blocks of cells, then by the cells of the blocks in use, so
// that it costs little in a grid of small cells.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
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
    // No cell is smaller than `finest`.
    explicit TCellGrid(std::int64_t finest = 64);

    // Files id under every cell the segment passes through, in the grid whose
    // cells fit the segment. Ids of one item are best added together: a cell
    // then keeps the item once.
    void Add(const CSegment& segment, std::size_t id);
    // Files id under the cell of the point, in the grid whose cells fit `size`.
    void Add(const CPoint& point, std::size_t id, std::int64_t size = 1);
    // Appends every id from `since` on filed in a cell that the segment,
    // grown by `reach` on every side, passes through (more at times, and
    // some twice, in no order). `since` above 0 needs ids filed in rising
    // order.
    void Collect(const CSegment& segment, std::int32_t reach, std::vector<std::size_t>& ids,
                 std::size_t since = 0) const;
    // The same for every segment of the outline (not its cutouts).
    void Collect(const CShape& shape, std::int32_t reach, std::vector<std::size_t>& ids, std::size_t since = 0) const;

private:
    struct Bounds {
        std::int64_t x0, x1, y0, y1;
    };
    // One grid: cells of 2^shift, and the blocks (16 cells a side) that hold
    // any filed cell, found at the first long query and kept from then on.
    struct Level {
        int shift;
        std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells{};
        mutable std::unordered_set<std::uint64_t> blocks{};
        mutable bool blocksKept = false;
        Bounds used{1, 0, 1, 0};
    };
    Level& LevelFor(std::int64_t size);
    void File(Level& level, std::int64_t column, std::int64_t row, std::size_t id);
    // Calls visit(cell key) for each cell of the level, in use, that the
    // segment grown by reach passes through.
    template <class Visit>
    void ForEachUsedCell(const Level& level, const CSegment& segment, std::int32_t reach, Visit&& visit) const;
    static void AppendCell(const Level& level, std::uint64_t key, std::size_t since, std::vector<std::size_t>& ids);

    int m_FinestShift;
    std::vector<Level> m_Levels;  // by rising shift
};

// The larger side of the segment's box, plus 1.
std::int64_t SegmentSpan(const CSegment& segment);
// A cell size near the typical segment of the outlines (at least 1).
std::int64_t TypicalCellSize(const std::vector<const CShape*>& shapes);

}  // namespace carvelin
