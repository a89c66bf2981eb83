#include "bm_cell_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "figura/arc_geometry.h"
#include "figura/shape.h"

namespace carvelin {

namespace {

// Rounding in the walk's arithmetic stays well inside this.
constexpr double kMargin = 1.0;

std::uint64_t KeyOf(std::int64_t cx, std::int64_t cy) {
    return (static_cast<std::uint64_t>(cx) << 32) ^ (static_cast<std::uint64_t>(cy) & 0xFFFFFFFFu);
}

}  // namespace

template <class Visit>
void TCellGrid::ForEachLineCell(double x0, double y0, double x1, double y1, double grow, const Bounds& clip,
                                Visit&& visit) const {
    if (x1 < x0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const double size = static_cast<double>(m_CellSize);
    auto cell = [&](double v) { return static_cast<std::int64_t>(std::floor(v / size)); };
    const std::int64_t firstColumn = std::max(cell(x0 - grow), clip.x0);
    const std::int64_t lastColumn = std::min(cell(x1 + grow), clip.x1);
    const double slope = x1 > x0 ? (y1 - y0) / (x1 - x0) : 0.0;
    for (std::int64_t column = firstColumn; column <= lastColumn; ++column) {
        // The part of the line whose grown band reaches this column.
        const double xa = std::max(x0, static_cast<double>(column) * size - grow);
        const double xb = std::min(x1, static_cast<double>(column + 1) * size + grow);
        double ya = x1 > x0 ? y0 + (xa - x0) * slope : y0;
        double yb = x1 > x0 ? y0 + (xb - x0) * slope : y1;
        if (yb < ya) std::swap(ya, yb);
        const std::int64_t firstRow = std::max(cell(ya - grow), clip.y0);
        const std::int64_t lastRow = std::min(cell(yb + grow), clip.y1);
        for (std::int64_t row = firstRow; row <= lastRow; ++row) visit(column, row);
    }
}

template <class Visit>
void TCellGrid::ForEachCell(const CSegment& segment, std::int32_t reach, const Bounds& clip, Visit&& visit) const {
    const double grow = reach + kMargin;
    const CPoint& start = segment.GetStart();
    const CPoint& end = segment.GetEnd();
    const host::ArcGeometry arc = segment.IsArc()
                                      ? host::ArcGeometry::Of(start, end, segment.GetSweep(), segment.GetDirection())
                                      : host::ArcGeometry();
    if (!arc.valid) {
        ForEachLineCell(start.x, start.y, end.x, end.y, grow, clip, visit);
        return;
    }
    // An arc as chords about a cell long, each grown by how far the arc
    // bows away from it.
    const double length = arc.radius * std::abs(arc.sweep);
    const double pieces = std::ceil(length / static_cast<double>(m_CellSize)) + 1;
    const double step = arc.sweep / pieces;
    const double bow = arc.radius * (1 - std::cos(step / 2));
    double x = start.x, y = start.y;
    for (double i = 1; i <= pieces; ++i) {
        const double angle = arc.startAngle + step * i;
        const double nx = i == pieces ? end.x : arc.PointX(angle);
        const double ny = i == pieces ? end.y : arc.PointY(angle);
        ForEachLineCell(x, y, nx, ny, grow + bow, clip, visit);
        x = nx;
        y = ny;
    }
}

void TCellGrid::Add(const CSegment& segment, std::size_t id) {
    constexpr std::int64_t kLow = std::numeric_limits<std::int64_t>::min() / 2;
    constexpr std::int64_t kHigh = std::numeric_limits<std::int64_t>::max() / 2;
    ForEachCell(segment, 0, Bounds{kLow, kHigh, kLow, kHigh}, [&](std::int64_t column, std::int64_t row) {
        std::vector<std::size_t>& ids = m_Cells[KeyOf(column, row)];
        if (ids.empty() || ids.back() != id) ids.push_back(id);
        if (m_Used.x0 > m_Used.x1) m_Used = {column, column, row, row};
        m_Used = {std::min(m_Used.x0, column), std::max(m_Used.x1, column), std::min(m_Used.y0, row),
                  std::max(m_Used.y1, row)};
    });
}

void TCellGrid::Add(const CPoint& point, std::size_t id) { Add(CSegment(point, point), id); }

void TCellGrid::AppendCell(std::uint64_t key, std::vector<std::size_t>& ids) const {
    auto found = m_Cells.find(key);
    if (found != m_Cells.end()) ids.insert(ids.end(), found->second.begin(), found->second.end());
}

void TCellGrid::Collect(const CSegment& segment, std::int32_t reach, std::vector<std::size_t>& ids) const {
    if (m_Cells.empty()) return;
    ForEachCell(segment, reach, m_Used,
                [&](std::int64_t column, std::int64_t row) { AppendCell(KeyOf(column, row), ids); });
}

void TCellGrid::Collect(const CShape& shape, std::int32_t reach, std::vector<std::size_t>& ids) const {
    if (m_Cells.empty()) return;
    // Each cell once, however many of the outline's segments pass through it.
    std::vector<std::uint64_t> keys;
    for (const CSegment& segment : shape.Segments())
        ForEachCell(segment, reach, m_Used,
                    [&](std::int64_t column, std::int64_t row) { keys.push_back(KeyOf(column, row)); });
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (std::uint64_t key : keys) AppendCell(key, ids);
}

std::int64_t TypicalCellSize(const std::vector<const CShape*>& shapes) {
    double sum = 0;
    std::size_t count = 0;
    for (const CShape* shape : shapes)
        for (const CSegment& s : shape->Segments()) {
            const CBox box = s.Box();
            sum += static_cast<double>(std::max(box.Width(), box.Height()) + 1);
            ++count;
        }
    // Twice the mean span: a segment then reaches a few cells.
    return count ? std::max<std::int64_t>(1, static_cast<std::int64_t>(2 * sum / static_cast<double>(count))) : 1;
}

}  // namespace carvelin
