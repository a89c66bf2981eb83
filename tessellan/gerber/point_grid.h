#pragma once
// PointGrid: items at points, found near a point without scanning them all.
// Each entry keeps an order key so that a search can give the first match
// in the design's order, as a scan of the design's lists would.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "afx/basics.h"

namespace tessellan {

template <class T>
class PointGrid {
public:
    struct Entry {
        std::uint64_t order;
        T* item;
        CPoint at;
    };

    explicit PointGrid(std::int64_t cell = 4096) : m_cell(cell < 1 ? 1 : cell) {}

    void SetCell(std::int64_t cell) { m_cell = cell < 1 ? 1 : cell; }
    void Insert(const CPoint& at, std::uint64_t order, T* item) { m_cells[Key(Cell(at.x), Cell(at.y))].push_back({order, item, at}); }
    void Erase(const CPoint& at, const T* item) {
        auto found = m_cells.find(Key(Cell(at.x), Cell(at.y)));
        if (found == m_cells.end()) return;
        std::erase_if(found->second, [item](const Entry& entry) { return entry.item == item; });
    }
    void Clear() { m_cells.clear(); }

    // The first entry in order within tolerance of `at` on both axes that `accept` takes, or null.
    template <class Accept>
    T* First(const CPoint& at, std::int64_t tolerance, Accept accept) const {
        const Entry* best = nullptr;
        Visit(at, tolerance, [&](const Entry& entry) {
            if ((!best || entry.order < best->order) && accept(entry.item)) best = &entry;
        });
        return best ? best->item : nullptr;
    }

    // Entries whose point lies within tolerance of `at` on both axes, in order.
    std::vector<Entry> Near(const CPoint& at, std::int64_t tolerance) const {
        std::vector<Entry> found;
        Visit(at, tolerance, [&](const Entry& entry) { found.push_back(entry); });
        std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
        return found;
    }

private:
    template <class Fn>
    void Visit(const CPoint& at, std::int64_t tolerance, Fn fn) const {
        const std::int64_t tol = tolerance < 0 ? 0 : tolerance;
        const std::int64_t x0 = Cell(at.x - tol), x1 = Cell(at.x + tol), y0 = Cell(at.y - tol), y1 = Cell(at.y + tol);
        for (std::int64_t cx = x0; cx <= x1; ++cx)
            for (std::int64_t cy = y0; cy <= y1; ++cy) {
                auto cell = m_cells.find(Key(cx, cy));
                if (cell == m_cells.end()) continue;
                for (const Entry& entry : cell->second)
                    if (Distance(entry.at.x, at.x) <= tol && Distance(entry.at.y, at.y) <= tol) fn(entry);
            }
    }

    static std::int64_t Distance(std::int64_t a, std::int64_t b) { return a > b ? a - b : b - a; }
    std::int64_t Cell(std::int64_t v) const { return v >= 0 ? v / m_cell : -((-v + m_cell - 1) / m_cell); }
    static std::uint64_t Key(std::int64_t cx, std::int64_t cy) {
        return (static_cast<std::uint64_t>(cx) << 32) ^ (static_cast<std::uint64_t>(cy) & 0xffffffffu);
    }

    std::int64_t m_cell;
    std::unordered_map<std::uint64_t, std::vector<Entry>> m_cells;
};

}  // namespace tessellan
