/*
 * Builds a fixed index of points once, then answers nearness questions without changing it. The
 * constructor files the points by cell, sorts them so that each cell is one run, enters the runs
 * in a hash table and lets MarkBlocks draw a coarse bit map over them. Covers goes through these
 * from cheap to exact: the bounds, the bit map, the table, then the points of one run.
 */
#include "set/point_windows.h"

#include <algorithm>
#include <bit>

#include "set/cell_hash.h"

namespace tessellan {

CPointWindows::CPointWindows(const std::vector<CPoint>& points, std::int64_t tolerance)
    : m_Tolerance(std::max<std::int64_t>(tolerance, 0)), m_CellSize(2 * m_Tolerance + 1) {
    // Up to four cells a point: room for all of them at once, rather than
    // copies of a growing list.
    m_Filed.reserve(points.size() * 4);
    for (const CPoint& point : points) {
        // The tolerance is 64 bits wide, so the sums cannot overflow at the ends of the coordinate
        // range. With a tolerance of 5 the window of x = 8 is 3 to 13, as long as one cell of 11,
        // so it touches two cells per axis at most.
        const std::int64_t fromX = Cell(point.x - m_Tolerance), toX = Cell(point.x + m_Tolerance);
        const std::int64_t fromY = Cell(point.y - m_Tolerance), toY = Cell(point.y + m_Tolerance);
        for (std::int64_t x = fromX; x <= toX; ++x)
            for (std::int64_t y = fromY; y <= toY; ++y) m_Filed.push_back(Filed{x, y, point});
    }
    std::sort(m_Filed.begin(), m_Filed.end(), [](const Filed& a, const Filed& b) {
        return a.cellX != b.cellX ? a.cellX < b.cellX : a.cellY < b.cellY;
    });
    auto sameCell = [this](std::size_t a, std::size_t b) {
        return m_Filed[a].cellX == m_Filed[b].cellX && m_Filed[a].cellY == m_Filed[b].cellY;
    };
    std::size_t cells = 0;
    for (std::size_t i = 0; i < m_Filed.size(); ++i)
        if (i == 0 || !sameCell(i - 1, i)) ++cells;
    // At most half full, so each probe loop is sure to meet a free place; a power of two, so the
    // mask can wrap it. 100 cells get 256 places.
    m_Cells.assign(std::bit_ceil(std::max<std::size_t>(16, 2 * cells)), CellRun{});
    for (std::size_t begin = 0; begin < m_Filed.size();) {
        std::size_t end = begin + 1;
        while (end < m_Filed.size() && sameCell(begin, end)) ++end;
        const std::size_t mask = m_Cells.size() - 1;
        // The low bits choose the place and the high 32 become the tag, so cells that collide on a
        // place mostly still differ in tag.
        const std::uint64_t hash = CellHash(m_Filed[begin].cellX, m_Filed[begin].cellY);
        std::size_t at = Place(hash);
        while (m_Cells[at].end != m_Cells[at].begin) at = (at + 1) & mask;
        m_Cells[at] = CellRun{static_cast<std::uint32_t>(hash >> 32), static_cast<std::uint32_t>(begin),
                              static_cast<std::uint32_t>(end)};
        begin = end;
    }
    MarkBlocks();
}

void CPointWindows::MarkBlocks() {
    // The last cell then stays below the first, and Covers turns every question away before it
    // touches the empty bit map.
    if (m_Filed.empty()) return;
    // The sort by cellX first puts the X extremes at the ends; those of Y need the scan.
    m_FirstX = m_Filed.front().cellX;
    m_LastX = m_Filed.back().cellX;
    m_FirstY = m_LastY = m_Filed.front().cellY;
    for (const Filed& filed : m_Filed) {
        m_FirstY = std::min(m_FirstY, filed.cellY);
        m_LastY = std::max(m_LastY, filed.cellY);
    }
    // About 16 bits a point: mostly clear, and a few bytes a point.
    const std::uint64_t wanted = 16 * static_cast<std::uint64_t>(m_Filed.size()) + 64;
    // Blocks double in side until the map fits. Ten filed entries want 224 bits: 100 by 100 cells
    // give 10000, 2500, 625 and then 13 * 13 = 169 at shift 3. The early wanted + 1 keeps huge
    // spans out of the product.
    auto blocks = [&](int shift) {
        const std::uint64_t columns = (static_cast<std::uint64_t>(m_LastX - m_FirstX) >> shift) + 1;
        const std::uint64_t rows = (static_cast<std::uint64_t>(m_LastY - m_FirstY) >> shift) + 1;
        return columns > wanted || rows > wanted ? wanted + 1 : columns * rows;
    };
    while (blocks(m_BlockShift) > wanted) ++m_BlockShift;
    m_BlockColumns = ((m_LastX - m_FirstX) >> m_BlockShift) + 1;
    m_Blocks.assign((blocks(m_BlockShift) + 63) / 64, 0);
    for (const Filed& filed : m_Filed) {
        const std::size_t block = Block(filed.cellX, filed.cellY);
        m_Blocks[block / 64] |= std::uint64_t{1} << (block % 64);
    }
}

// Holds only for cells within the bounds; others would index outside the map, so Covers checks
// them first.
std::size_t CPointWindows::Block(std::int64_t cellX, std::int64_t cellY) const {
    return static_cast<std::size_t>(((cellY - m_FirstY) >> m_BlockShift) * m_BlockColumns + ((cellX - m_FirstX) >> m_BlockShift));
}

std::int64_t CPointWindows::Cell(std::int64_t value) const { return CellOf(value, m_CellSize); }

std::size_t CPointWindows::Place(std::uint64_t hash) const { return static_cast<std::size_t>(hash) & (m_Cells.size() - 1); }

bool CPointWindows::Covers(std::int64_t x, std::int64_t y) const {
    const std::int64_t cellX = Cell(x), cellY = Cell(y);
    if (cellX < m_FirstX || cellX > m_LastX || cellY < m_FirstY || cellY > m_LastY) return false;
    const std::size_t block = Block(cellX, cellY);
    if (!(m_Blocks[block / 64] >> (block % 64) & 1)) return false;
    const std::size_t mask = m_Cells.size() - 1;
    const std::uint64_t hash = CellHash(cellX, cellY);
    const std::uint32_t tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t at = Place(hash);; at = (at + 1) & mask) {
        const CellRun& run = m_Cells[at];
        if (run.end == run.begin) return false;
        // Equal tags do not prove equal cells, so the run's first entry is compared too.
        if (run.tag != tag || m_Filed[run.begin].cellX != cellX || m_Filed[run.begin].cellY != cellY) continue;
        // Sharing a cell is not enough: in a cell of 11 units a place may be 7 away from a point
        // whose tolerance is 5.
        for (std::uint32_t i = run.begin; i < run.end; ++i)
            if (Distance(m_Filed[i].point.x, x) <= m_Tolerance && Distance(m_Filed[i].point.y, y) <= m_Tolerance)
                return true;
        return false;
    }
}

}  // namespace tessellan
