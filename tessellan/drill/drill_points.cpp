/*
 * Keeps drill hits with their tools and finds the hit that lies near a given place. Points are
 * appended to a list and searched through m_Placed, an index sorted by x and y over the first
 * points of that list. The look-ups FirstNear and Match let Index renew it if needed, search it,
 * and then walk the points added since, so the lowest list position wins. Operations that move,
 * reorder or drop points end with Moved, which empties the index. Coordinates are 32-bit but are
 * worked out in wider types and then clamped.
 */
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

// In 64 bits, where the difference of two 32-bit coordinates cannot overflow.
std::int64_t Distance(std::int64_t a, std::int64_t b) { return a > b ? a - b : b - a; }

// Two tools' layers meet when they are the same (both none included) or share a layer.
bool LayersMeet(CLayer* a, CLayer* b) {
    if (a == b) return true;
    return a && b && a->GetCommonLayer(b) != nullptr;
}

}  // namespace

std::int32_t SnapToStep(std::int32_t value, std::int32_t step) {
    if (step < 1) return value;
    // Widened before the sign change, as the negative of the smallest 32-bit value does not fit 32
    // bits.
    const std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
    // With step 4, 6 gives (6 + 2) / 4 * 4 = 8 and 5 gives 4. Working on the magnitude makes -6
    // give -8.
    const std::int64_t snapped = (magnitude + step / 2) / step * step;
    // Rounding up can pass the limit: 2147483647 with step 10 gives 2147483650, which is clamped.
    return Clamped(value < 0 ? -snapped : snapped);
}

// The pointer stays good while the list grows, since the vector holds owners and not the points
// themselves; Truncate can end it. The index needs no change, as the new point comes after those
// it covers.
CDrillPoint* CDrillPoints::AddPoint(const CPoint& point, CDrillWidth* width) {
    auto added = std::make_unique<CDrillPoint>();
    added->m_Point = added->m_Read = point;
    added->m_pWidth = width;
    m_Points.push_back(std::move(added));
    return m_Points.back().get();
}

CDrillWidth* CDrillPoints::AddWidth(int tool, std::int32_t diameter) {
    // Keeps the widest tolerance at or above that of the new tool; Match would otherwise pass over
    // indexed points of this tool.
    m_WidestTolerance = std::max(m_WidestTolerance, m_Tolerance);
    m_Widths.push_back(std::make_unique<CDrillWidth>(CDrillWidth{m_pLayer, tool, diameter, m_Tolerance, m_File}));
    return m_Widths.back().get();
}

CDrillWidth* CDrillPoints::FindWidth(int tool) {
    for (std::size_t i = m_FirstWidthOfFile; i < m_Widths.size(); ++i)
        if (m_Widths[i]->m_Tool == tool && m_Widths[i]->m_pLayer == m_pLayer) return m_Widths[i].get();
    return AddWidth(tool, 0);
}

// Binary searches jump over the points of one x that lie below or above the window. For (5, 5) and
// window 10 over (0, 0), (0, 100) and (10, 0), the walk reads (0, 0), jumps from (0, 100) to x 1
// or more and lands on (10, 0). A point that take accepts can still lose to a lower list number
// found later, so take should leave no lasting effect.
template <class Take>
std::size_t CDrillPoints::FirstPlaced(const CPoint& point, std::int64_t window, Take take) const {
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    // 64-bit bounds, since a coordinate plus or minus the window can leave 32 bits.
    const std::int64_t fromX = std::int64_t{point.x} - window, toX = std::int64_t{point.x} + window;
    const std::int64_t fromY = std::int64_t{point.y} - window, toY = std::int64_t{point.y} + window;
    auto before = [](const Placed& placed, const std::pair<std::int64_t, std::int64_t>& at) {
        return placed.x != at.first ? placed.x < at.first : placed.y < at.second;
    };
    std::size_t first = none;
    auto at = std::lower_bound(m_Placed.begin(), m_Placed.end(), std::pair(fromX, fromY), before);
    while (at != m_Placed.end() && at->x <= toX) {
        if (at->y < fromY) {
            at = std::lower_bound(at, m_Placed.end(), std::pair(std::int64_t{at->x}, fromY), before);
        } else if (at->y > toY) {
            // On to the next x: the points of this one lie above the window.
            at = std::lower_bound(at, m_Placed.end(), std::pair(std::int64_t{at->x} + 1, fromY), before);
        } else {
            // The index is ordered by place, so the whole window is read to find the lowest list
            // number. Comparing numbers first spares calls to take that could not change the
            // result.
            if (at->index < first && take(*m_Points[at->index])) first = at->index;
            ++at;
        }
    }
    return first;
}

// Up to 32 points are walked without an index, and a look-up with 33 builds it; the next rebuild
// comes at 67 points, once 34 have been added. The subtraction needs m_Placed to be no longer than
// m_Points, which holds because Truncate empties it.
void CDrillPoints::Index() const {
    // Each point is placed a bounded number of times.
    if (m_Points.size() - m_Placed.size() <= std::max<std::size_t>(32, m_Placed.size())) return;
    m_Placed.clear();
    m_Placed.reserve(m_Points.size());
    for (std::size_t i = 0; i < m_Points.size(); ++i)
        m_Placed.push_back(Placed{m_Points[i]->m_Point.x, m_Points[i]->m_Point.y, static_cast<std::uint32_t>(i)});
    std::sort(m_Placed.begin(), m_Placed.end(), [](const Placed& a, const Placed& b) {
        if (a.x != b.x) return a.x < b.x;
        return a.y != b.y ? a.y < b.y : a.index < b.index;
    });
}

const CDrillPoint* CDrillPoints::FirstNear(const CPoint& point, std::int64_t window, CLayer* layer,
                                           const std::function<bool(const CDrillPoint&)>& accept) const {
    auto takes = [&](const CDrillPoint& candidate) {
        // The index search has already kept to the window; this test is needed for the points
        // after the indexed ones.
        if (Distance(candidate.m_Point.x, point.x) > window || Distance(candidate.m_Point.y, point.y) > window) return false;
        return LayersMeet(candidate.m_pWidth ? candidate.m_pWidth->m_pLayer : nullptr, layer) && accept(candidate);
    };
    Index();
    const std::size_t placed = FirstPlaced(point, window, takes);
    if (placed != static_cast<std::size_t>(-1)) return m_Points[placed].get();
    // These points come later in the list than the indexed ones, so they count only when the index
    // gave none.
    for (std::size_t i = m_Placed.size(); i < m_Points.size(); ++i)
        if (takes(*m_Points[i])) return m_Points[i].get();
    return nullptr;
}

const CDrillPoint* CDrillPoints::Match(const CPoint& point, CLayer* layer, std::int32_t tolerance) const {
    auto matches = [&](const CDrillPoint& candidate) {
        const CDrillWidth* width = candidate.m_pWidth;
        const std::int64_t own = width ? width->m_Tolerance : 0;
        // With tolerance 5, a point whose tool has tolerance 10 matches up to 20 away, and one
        // whose tool has 5 up to 10 away.
        const std::int64_t window = 2 * std::max<std::int64_t>(tolerance, own);
        if (Distance(candidate.m_Point.x, point.x) > window || Distance(candidate.m_Point.y, point.y) > window)
            return false;
        // A point without a tool has no layer, so it matches only when layer is null.
        return LayersMeet(width ? width->m_pLayer : nullptr, layer);
    };
    Index();
    // The search has to span the widest window a tool could ask for; matches then narrows it for
    // the point at hand.
    const std::int64_t widest = 2 * std::max<std::int64_t>(tolerance, m_WidestTolerance);
    const std::size_t placed = FirstPlaced(point, widest, matches);
    if (placed != static_cast<std::size_t>(-1)) return m_Points[placed].get();
    for (std::size_t i = m_Placed.size(); i < m_Points.size(); ++i)
        if (matches(*m_Points[i])) return m_Points[i].get();
    return nullptr;
}

void CDrillPoints::Sort() {
    std::unordered_map<const CDrillWidth*, std::size_t> order;
    // Tools rank by their position in m_Widths. A point without a tool gets rank 0 from the map,
    // the same as the first tool.
    for (std::size_t i = 0; i < m_Widths.size(); ++i) order[m_Widths[i].get()] = i;
    // Stable: points equal in place and tool keep their order of entry.
    std::stable_sort(m_Points.begin(), m_Points.end(), [&order](const auto& a, const auto& b) {
        if (a->m_Point.x != b->m_Point.x) return a->m_Point.x < b->m_Point.x;
        if (a->m_Point.y != b->m_Point.y) return a->m_Point.y < b->m_Point.y;
        return order[a->m_pWidth] < order[b->m_pWidth];
    });
    Moved();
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
        // Converting an infinite or out-of-range double to a 32-bit integer is undefined, so both
        // cases are bounded before the cast.
        if (!std::isfinite(product)) return product < 0 ? std::numeric_limits<std::int32_t>::min()
                                                        : std::numeric_limits<std::int32_t>::max();
        // 2.5 becomes 3 and -2.5 becomes -3; floor(x + 0.5) alone would give -2 for the latter.
        const double rounded = product < 0 ? -std::floor(-product + 0.5) : std::floor(product + 0.5);
        return static_cast<std::int32_t>(std::clamp<double>(rounded, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
    };
    for (auto& point : m_Points) point->m_Point = CPoint(scaled(point->m_Point.x), scaled(point->m_Point.y));
    Moved();
}

// A coordinate clamped here does not return to its place by the opposite move; PlaceAsRead brings
// it back.
void CDrillPoints::Translate(std::int32_t dx, std::int32_t dy) {
    for (auto& point : m_Points)
        point->m_Point = CPoint(Clamped(std::int64_t{point->m_Point.x} + dx), Clamped(std::int64_t{point->m_Point.y} + dy));
    Moved();
}

// Copying m_Read is exact, whereas scaling back would keep the rounding of the steps before.
void CDrillPoints::PlaceAsRead() {
    for (auto& point : m_Points) point->m_Point = point->m_Read;
    Moved();
}

void CDrillPoints::SetTolerance(std::int32_t tolerance) {
    m_Tolerance = std::max<std::int32_t>(tolerance, 0);
    // Tools of earlier files change as well, so one tolerance then holds for the whole list.
    for (auto& width : m_Widths) width->m_Tolerance = m_Tolerance;
    // 0 without tools, as AddWidth raises it with the first one.
    m_WidestTolerance = m_Widths.empty() ? 0 : m_Tolerance;
}

// map can be handed a null layer, and gets the same layer again for further tools that carry it,
// so it should answer alike each time.
void CDrillPoints::RemapLayers(const std::function<CLayer*(CLayer*)>& map) {
    m_pLayer = map(m_pLayer);
    for (auto& width : m_Widths) width->m_pLayer = map(width->m_pLayer);
}

std::vector<bool> CDrillPoints::MetPads() const {
    std::vector<bool> met(m_Points.size());
    for (std::size_t i = 0; i < m_Points.size(); ++i) met[i] = m_Points[i]->m_bMetPad;
    return met;
}

void CDrillPoints::SetMetPads(const std::vector<bool>& met) {
    // Marks are matched by position, so they fit only while the list keeps the order it had at
    // MetPads. A shorter vector leaves the later marks as they are.
    for (std::size_t i = 0; i < m_Points.size() && i < met.size(); ++i) m_Points[i]->m_bMetPad = met[i];
}

// Both counts should come from the same moment, as in ImportDrillFile: points hold plain pointers
// to their tools, and a kept point must not refer to a dropped one. A Sort in between would mix
// new points among the old, and the wrong ones would go.
void CDrillPoints::Truncate(std::size_t points, std::size_t widths) {
    if (points < m_Points.size()) m_Points.resize(points);
    if (widths < m_Widths.size()) m_Widths.resize(widths);
    // Kept within the list, so that tools added later still fall in the range FindWidth searches.
    m_FirstWidthOfFile = std::min(m_FirstWidthOfFile, m_Widths.size());
    m_WidestTolerance = 0;
    for (const auto& width : m_Widths) m_WidestTolerance = std::max(m_WidestTolerance, width->m_Tolerance);
    Moved();
}

}  // namespace tessellan
