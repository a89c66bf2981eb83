#include "drill/drill_points.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "design/layer.h"

namespace tessellan {

namespace {

std::int32_t Clamped(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::int64_t Distance(std::int64_t a, std::int64_t b) { return a > b ? a - b : b - a; }

// Two tools' layers meet when they are the same (both none included) or share a layer.
bool LayersMeet(CLayer* a, CLayer* b) {
    if (a == b) return true;
    return a && b && a->GetCommonLayer(b) != nullptr;
}

}  // namespace

std::int32_t SnapToStep(std::int32_t value, std::int32_t step) {
    if (step < 1) return value;
    const std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
    const std::int64_t snapped = (magnitude + step / 2) / step * step;
    return Clamped(value < 0 ? -snapped : snapped);
}

CDrillPoint* CDrillPoints::AddPoint(const CPoint& point, CDrillWidth* width) {
    m_Points.push_back(std::make_unique<CDrillPoint>(CDrillPoint{point, width}));
    return m_Points.back().get();
}

CDrillWidth* CDrillPoints::AddWidth(int tool, std::int32_t diameter) {
    m_Widths.push_back(std::make_unique<CDrillWidth>(CDrillWidth{m_pLayer, tool, diameter, m_Tolerance}));
    return m_Widths.back().get();
}

CDrillWidth* CDrillPoints::FindWidth(int tool) {
    for (std::size_t i = m_FirstWidthOfFile; i < m_Widths.size(); ++i)
        if (m_Widths[i]->m_Tool == tool && m_Widths[i]->m_pLayer == m_pLayer) return m_Widths[i].get();
    return AddWidth(tool, 0);
}

const CDrillPoint* CDrillPoints::Match(const CPoint& point, CLayer* layer, std::int32_t tolerance) const {
    for (const auto& candidate : m_Points) {
        const CDrillWidth* width = candidate->m_pWidth;
        const std::int64_t own = width ? width->m_Tolerance : 0;
        const std::int64_t window = 2 * std::max<std::int64_t>(tolerance, own);
        if (Distance(candidate->m_Point.x, point.x) > window || Distance(candidate->m_Point.y, point.y) > window)
            continue;
        if (LayersMeet(width ? width->m_pLayer : nullptr, layer)) return candidate.get();
    }
    return nullptr;
}

void CDrillPoints::Sort() {
    std::unordered_map<const CDrillWidth*, std::size_t> order;
    for (std::size_t i = 0; i < m_Widths.size(); ++i) order[m_Widths[i].get()] = i;
    // Stable: points equal in place and tool keep their order of entry.
    std::stable_sort(m_Points.begin(), m_Points.end(), [&order](const auto& a, const auto& b) {
        if (a->m_Point.x != b->m_Point.x) return a->m_Point.x < b->m_Point.x;
        if (a->m_Point.y != b->m_Point.y) return a->m_Point.y < b->m_Point.y;
        return order[a->m_pWidth] < order[b->m_pWidth];
    });
}

CBox CDrillPoints::BoundingBox() const {
    CBox box;
    box.SetEmpty();
    for (const auto& point : m_Points) box.Include(point->m_Point);
    return box;
}

void CDrillPoints::Scale(double factor) {
    auto scaled = [factor](std::int32_t value) {
        const double product = value * factor;
        if (!std::isfinite(product)) return product < 0 ? std::numeric_limits<std::int32_t>::min()
                                                        : std::numeric_limits<std::int32_t>::max();
        const double rounded = product < 0 ? -std::floor(-product + 0.5) : std::floor(product + 0.5);
        return static_cast<std::int32_t>(std::clamp<double>(rounded, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
    };
    for (auto& point : m_Points) point->m_Point = CPoint(scaled(point->m_Point.x), scaled(point->m_Point.y));
}

void CDrillPoints::Translate(std::int32_t dx, std::int32_t dy) {
    for (auto& point : m_Points)
        point->m_Point = CPoint(Clamped(std::int64_t{point->m_Point.x} + dx), Clamped(std::int64_t{point->m_Point.y} + dy));
}

void CDrillPoints::SetTolerance(std::int32_t tolerance) {
    m_Tolerance = std::max<std::int32_t>(tolerance, 0);
    for (auto& width : m_Widths) width->m_Tolerance = m_Tolerance;
}

void CDrillPoints::RemapLayers(const std::function<CLayer*(CLayer*)>& map) {
    m_pLayer = map(m_pLayer);
    for (auto& width : m_Widths) width->m_pLayer = map(width->m_pLayer);
}

void CDrillPoints::Truncate(std::size_t points, std::size_t widths) {
    if (points < m_Points.size()) m_Points.resize(points);
    if (widths < m_Widths.size()) m_Widths.resize(widths);
    m_FirstWidthOfFile = std::min(m_FirstWidthOfFile, m_Widths.size());
}

}  // namespace tessellan
