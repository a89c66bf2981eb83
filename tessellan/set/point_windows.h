#pragma once
// Whether any of a fixed set of points lies near a place, in one hash probe:
// each point is filed under every cell of (2 * tolerance + 1) units that its
// window of the tolerance touches (four at the most), so a question reads
// only the cell its place falls in. The alignment asks this of the flashes
// many times for each hole, far more often than there are flashes.
#include <cstdint>
#include <vector>

#include "afx/basics.h"
#include "set/large_table.h"

namespace tessellan {

class CPointWindows {
public:
    // A negative tolerance is taken as 0.
    CPointWindows(const std::vector<CPoint>& points, std::int64_t tolerance);

    // Whether some point lies within the tolerance of (x, y) on both axes.
    bool Covers(std::int64_t x, std::int64_t y) const;

private:
    struct Filed {
        std::int64_t cellX, cellY;
        CPoint point;
    };
    // One place of the open-addressing table: a cell's run of m_Filed, whose
    // first entry names the cell, and bits of the cell's hash, so that most
    // places of other cells are passed over without reading m_Filed. Twelve
    // bytes: the table of a large board is written fresh for each alignment.
    struct CellRun {
        std::uint32_t tag = 0;
        std::uint32_t begin = 0, end = 0;  // end == begin: a free place
    };

    std::int64_t Cell(std::int64_t value) const;
    std::size_t Place(std::uint64_t hash) const;
    void MarkBlocks();
    std::size_t Block(std::int64_t cellX, std::int64_t cellY) const;

    std::int64_t m_Tolerance;
    std::int64_t m_CellSize;
    LargeTable<Filed> m_Filed;      // by cell
    LargeTable<CellRun> m_Cells;    // a power of two of places, at most half of them used
    // Most questions find nothing: a bit per block of cells, small enough to
    // stay in the cache, says whether any cell of the block holds a point,
    // before the table (which does not) is read.
    std::int64_t m_FirstX = 0, m_FirstY = 0, m_LastX = -1, m_LastY = -1;  // the cells filed
    int m_BlockShift = 0;  // a block is 2^shift cells on a side
    std::int64_t m_BlockColumns = 0;
    std::vector<std::uint64_t> m_Blocks;
};

}  // namespace tessellan
