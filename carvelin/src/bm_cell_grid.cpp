/*
 * Files ids under square grid cells and finds them again for a segment or outline. Add picks the
 * level whose cells are at least as large as the segment's span, walks the cells on its path and
 * files the id in each. Collect walks the same way through every level, with the query grown by
 * its reach, and appends the ids it meets. Both rest on one line walk, which arcs enter as chords.
 * The bounds of the cells in use, updated with each filing, keep queries from walking empty space.
 */
#include "bm_cell_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "figura/arc_geometry.h"
#include "figura/shape.h"

namespace carvelin {

namespace {

// Rounding in the walk's arithmetic stays well inside this.
constexpr double kMargin = 1.0;
// A block is 2^kBlockShift cells a side.
constexpr int kBlockShift = 4;

// The column fills the upper 32 bits and the row the lower 32. The mask stops a negative row from
// spilling its sign into the column: column 1, row -1 gives 0x1FFFFFFFF.
std::uint64_t KeyOf(std::int64_t cx, std::int64_t cy) {
    return (static_cast<std::uint64_t>(cx) << 32) ^ (static_cast<std::uint64_t>(cy) & 0xFFFFFFFFu);
}

// Both ends are included; a range whose low end exceeds its high end is empty.
struct Clip {
    std::int64_t x0, x1, y0, y1;
};

// Calls visit(column, row) for the cells of `size` within `clip` that the
// line from (x0, y0) to (x1, y1), grown by `grow`, passes through; each once.
template <class Visit>
void ForEachLineCell(double x0, double y0, double x1, double y1, double grow, double size, const Clip& clip,
                     Visit&& visit) {
    // The column loop and the slope need x to rise.
    if (x1 < x0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    // Rounds down, not towards zero, so -1 falls in cell -1 and not in cell 0.
    auto cell = [&](double v) { return static_cast<std::int64_t>(std::floor(v / size)); };
    const std::int64_t firstColumn = std::max(cell(x0 - grow), clip.x0);
    const std::int64_t lastColumn = std::min(cell(x1 + grow), clip.x1);
    const double slope = x1 > x0 ? (y1 - y0) / (x1 - x0) : 0.0;
    for (std::int64_t column = firstColumn; column <= lastColumn; ++column) {
        // The part of the line whose grown band reaches this column.
        const double xa = std::max(x0, static_cast<double>(column) * size - grow);
        const double xb = std::min(x1, static_cast<double>(column + 1) * size + grow);
        // A vertical line has no slope and offers its whole height to each column. Otherwise only
        // the part near the column counts: for (0, 0) to (128, 128), size 64 and grow 1, column 0
        // sees y from 0 to 65 and visits rows -1 to 1.
        double ya = x1 > x0 ? y0 + (xa - x0) * slope : y0;
        double yb = x1 > x0 ? y0 + (xb - x0) * slope : y1;
        if (yb < ya) std::swap(ya, yb);
        const std::int64_t firstRow = std::max(cell(ya - grow), clip.y0);
        const std::int64_t lastRow = std::min(cell(yb + grow), clip.y1);
        for (std::int64_t row = firstRow; row <= lastRow; ++row) visit(column, row);
    }
}

// The same for a segment grown by reach; an arc goes as chords about a cell
// long, each grown by how far the arc bows away from it.
template <class Visit>
void ForEachCell(const CSegment& segment, std::int32_t reach, double size, const Clip& clip, Visit&& visit) {
    // A level with nothing filed has such empty bounds.
    if (clip.x0 > clip.x1 || clip.y0 > clip.y1) return;
    const double grow = reach + kMargin;
    const CPoint& start = segment.GetStart();
    const CPoint& end = segment.GetEnd();
    const host::ArcGeometry arc = segment.IsArc()
                                      ? host::ArcGeometry::Of(start, end, segment.GetSweep(), segment.GetDirection())
                                      : host::ArcGeometry();
    // Straight segments come here, and so do arcs for which no valid geometry was found.
    if (!arc.valid) {
        ForEachLineCell(start.x, start.y, end.x, end.y, grow, size, clip, visit);
        return;
    }
    const double length = arc.radius * std::abs(arc.sweep);
    // The extra piece keeps each chord shorter than a cell and the count at least 1.
    const double pieces = std::ceil(length / size) + 1;
    const double step = arc.sweep / pieces;
    // The greatest distance between a chord and its arc: radius 1000 and a step of 0.1 give about
    // 1.25.
    const double bow = arc.radius * (1 - std::cos(step / 2));
    double x = start.x, y = start.y;
    for (double i = 1; i <= pieces; ++i) {
        const double angle = arc.startAngle + step * i;
        // The last chord ends on the exact end point, free of rounding from the angle.
        // Neighbouring chords may visit the same cell, so a caller can see it more than once.
        const double nx = i == pieces ? end.x : arc.PointX(angle);
        const double ny = i == pieces ? end.y : arc.PointY(angle);
        ForEachLineCell(x, y, nx, ny, grow + bow, size, clip, visit);
        x = nx;
        y = ny;
    }
}

// The smallest shift whose power of two holds size: 64 gives 6, 65 gives 7, and 1 or less gives 0.
int ShiftFor(std::int64_t size) {
    return static_cast<int>(std::bit_width(static_cast<std::uint64_t>(std::max<std::int64_t>(size, 1) - 1)));
}

}  // namespace

TCellGrid::TCellGrid(std::int64_t finest) : m_FinestShift(ShiftFor(finest)) {}

// Finds the level or inserts it in order of shift. An insertion can move the other levels, so a
// reference from an earlier call must not be kept.
TCellGrid::Level& TCellGrid::LevelFor(std::int64_t size) {
    const int shift = std::max(m_FinestShift, ShiftFor(size));
    auto at = std::lower_bound(m_Levels.begin(), m_Levels.end(), shift,
                               [](const Level& level, int s) { return level.shift < s; });
    if (at == m_Levels.end() || at->shift != shift) at = m_Levels.insert(at, Level{shift});
    return *at;
}

void TCellGrid::File(Level& level, std::int64_t column, std::int64_t row, std::size_t id) {
    std::vector<std::size_t>& ids = level.cells[KeyOf(column, row)];
    // Only the latest id is compared, which is enough when the ids of one item are added together.
    if (!ids.empty() && ids.back() == id) return;
    // Until a long query has built the block set there is nothing to update; after that, each
    // newly used cell must report its block or long queries would miss it.
    if (ids.empty() && level.blocksKept) level.blocks.insert(KeyOf(column >> kBlockShift, row >> kBlockShift));
    ids.push_back(id);
    Bounds& used = level.used;
    // The empty bounds are 1 to 0, which the minimum and maximum below would otherwise take for
    // real cells.
    if (used.x0 > used.x1) used = {column, column, row, row};
    used = {std::min(used.x0, column), std::max(used.x1, column), std::min(used.y0, row), std::max(used.y1, row)};
}

void TCellGrid::Add(const CSegment& segment, std::size_t id) {
    Level& level = LevelFor(SegmentSpan(segment));
    // Practically no limit: an addition may reach beyond the bounds in use, since it is what
    // extends them.
    constexpr std::int64_t kLow = std::numeric_limits<std::int64_t>::min() / 2;
    constexpr std::int64_t kHigh = std::numeric_limits<std::int64_t>::max() / 2;
    ForEachCell(segment, 0, std::ldexp(1.0, level.shift), Clip{kLow, kHigh, kLow, kHigh},
                [&](std::int64_t column, std::int64_t row) { File(level, column, row, id); });
}

void TCellGrid::Add(const CPoint& point, std::size_t id, std::int64_t size) {
    Level& level = LevelFor(size);
    // The shift rounds down for negative coordinates too, matching the floor in the line walk.
    File(level, point.x >> level.shift, point.y >> level.shift, id);
}

template <class Visit>
void TCellGrid::ForEachUsedCell(const Level& level, const CSegment& segment, std::int32_t reach,
                                Visit&& visit) const {
    const Bounds& used = level.used;
    const double cellSize = std::ldexp(1.0, level.shift);
    // With cells of 64, a span of 200 walks the cells directly, while 300 goes by blocks first.
    if (static_cast<double>(SegmentSpan(segment)) < 4 * cellSize) {
        // A few cells long: the cells themselves are the quicker walk.
        ForEachCell(segment, reach, cellSize, Clip{used.x0, used.x1, used.y0, used.y1},
                    [&](std::int64_t column, std::int64_t row) { visit(KeyOf(column, row)); });
        return;
    }
    // Built on demand, so even this const query may write to the level.
    if (!level.blocksKept) {
        for (const auto& [key, ids] : level.cells) {
            // Undoes KeyOf; the signed shift and the 32-bit cast bring back negative columns and
            // rows.
            const auto column = static_cast<std::int64_t>(key) >> 32;
            const auto row = static_cast<std::int64_t>(static_cast<std::int32_t>(key & 0xFFFFFFFFu));
            level.blocks.insert(KeyOf(column >> kBlockShift, row >> kBlockShift));
        }
        level.blocksKept = true;
    }
    const Clip blocks{used.x0 >> kBlockShift, used.x1 >> kBlockShift, used.y0 >> kBlockShift,
                      used.y1 >> kBlockShift};
    ForEachCell(segment, reach, cellSize * (1 << kBlockShift), blocks, [&](std::int64_t bx, std::int64_t by) {
        if (!level.blocks.count(KeyOf(bx, by))) return;
        // Block 1 covers columns 16 to 31. The clips of different blocks do not overlap, so a cell
        // belongs to one block only.
        const Clip cells{std::max(bx << kBlockShift, used.x0), std::min(((bx + 1) << kBlockShift) - 1, used.x1),
                         std::max(by << kBlockShift, used.y0), std::min(((by + 1) << kBlockShift) - 1, used.y1)};
        ForEachCell(segment, reach, cellSize, cells,
                    [&](std::int64_t column, std::int64_t row) { visit(KeyOf(column, row)); });
    });
}

void TCellGrid::AppendCell(const Level& level, std::uint64_t key, std::size_t since, std::vector<std::size_t>& ids) {
    auto found = level.cells.find(key);
    if (found == level.cells.end()) return;
    const std::vector<std::size_t>& filed = found->second;
    // The binary search relies on rising ids: with 2, 5, 9 filed, since 5 appends 5 and 9.
    auto from = since ? std::lower_bound(filed.begin(), filed.end(), since) : filed.begin();
    ids.insert(ids.end(), from, filed.end());
}

void TCellGrid::Collect(const CSegment& segment, std::int32_t reach, std::vector<std::size_t>& ids,
                        std::size_t since) const {
    for (const Level& level : m_Levels)
        ForEachUsedCell(level, segment, reach, [&](std::uint64_t key) { AppendCell(level, key, since, ids); });
}

void TCellGrid::Collect(const CShape& shape, std::int32_t reach, std::vector<std::size_t>& ids,
                        std::size_t since) const {
    // Each cell once, however many of the outline's segments pass through it.
    std::vector<std::uint64_t> keys;
    for (const Level& level : m_Levels) {
        // A key means a cell only within its own level, so the list starts afresh for each.
        keys.clear();
        for (const CSegment& segment : shape.Segments())
            ForEachUsedCell(level, segment, reach, [&](std::uint64_t key) { keys.push_back(key); });
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        for (std::uint64_t key : keys) AppendCell(level, key, since, ids);
    }
}

std::int64_t SegmentSpan(const CSegment& segment) {
    std::int64_t width, height;
    if (segment.IsArc()) {
        // An arc can bow out beyond its end points, so its box is needed.
        const CBox box = segment.Box();
        width = box.Width();
        height = box.Height();
    } else {
        width = std::abs(static_cast<std::int64_t>(segment.GetEnd().x) - segment.GetStart().x);
        height = std::abs(static_cast<std::int64_t>(segment.GetEnd().y) - segment.GetStart().y);
    }
    // The 1 added gives a segment of no length a span of 1.
    return std::max(width, height) + 1;
}

// Spans of 10 and 30 have a mean of 20 and give 40; no segments at all give 1.
std::int64_t TypicalCellSize(const std::vector<const CShape*>& shapes) {
    double sum = 0;
    std::size_t count = 0;
    for (const CShape* shape : shapes)
        for (const CSegment& s : shape->Segments()) {
            sum += static_cast<double>(SegmentSpan(s));
            ++count;
        }
    // Twice the mean span: a segment then reaches a few cells.
    return count ? std::max<std::int64_t>(1, static_cast<std::int64_t>(2 * sum / static_cast<double>(count))) : 1;
}

}  // namespace carvelin
