/*
 * Finds the nearest of a set of points that shrinks by removal, using a binary tree of bounding
 * boxes. The constructor arranges point numbers into slots so that each box covers one run of
 * slots. Each box also carries the lowest point number still in it, which Remove keeps current and
 * Nearest uses to skip emptied boxes and to settle ties in favour of the lower number. Extents are
 * not shrunk on removal, so they still bound what is left, only less tightly.
 */
#include "layoutkit/nearest_point_index.h"

#include <algorithm>
#include <array>

namespace host {

namespace {

constexpr std::size_t kLeafSize = 8;

// Distance from a coordinate to a range, 0 inside it: for the range 10 to 20, 3 gives 7 and 25
// gives 5.
std::int64_t Gap(std::int64_t at, std::int32_t low, std::int32_t high) {
    if (at < low) return low - at;
    if (at > high) return at - high;
    return 0;
}

}  // namespace

std::int64_t SquaredDistance(const CPoint& a, const CPoint& b) {
    const std::int64_t dx = static_cast<std::int64_t>(a.x) - b.x;
    const std::int64_t dy = static_cast<std::int64_t>(a.y) - b.y;
    return dx * dx + dy * dy;
}

NearestPointIndex::NearestPointIndex(const std::vector<CPoint>& points)
    : m_Points(points), m_Order(points.size()), m_LeafOf(points.size()), m_In(points.size(), true) {
    for (std::size_t i = 0; i < m_Order.size(); ++i) m_Order[i] = static_cast<std::uint32_t>(i);
    if (!m_Order.empty()) {
        m_Boxes.reserve(2 * (m_Order.size() / kLeafSize + 1));
        m_Parent.reserve(m_Boxes.capacity());
        Build(0, static_cast<std::uint32_t>(m_Order.size()), kNo);
    }
    // A leaf's points side by side in memory, however the caller numbered them.
    m_SlotPoints.resize(m_Order.size());
    m_SlotIn.assign(m_Order.size(), 1);
    m_SlotOf.resize(m_Order.size());
    for (std::size_t slot = 0; slot < m_Order.size(); ++slot) {
        m_SlotPoints[slot] = m_Points[m_Order[slot]];
        m_SlotOf[m_Order[slot]] = static_cast<std::uint32_t>(slot);
    }
}

// Halves the points at the median of the box's longer side, so the tree is
// no deeper than the logarithm of their number.
std::uint32_t NearestPointIndex::Build(std::uint32_t first, std::uint32_t last, std::uint32_t parent) {
    // Boxes are stored parent first, then the whole lower half, then the upper, so only the upper
    // child needs a stored index.
    const auto at = static_cast<std::uint32_t>(m_Boxes.size());
    Box box{};
    box.left = box.right = m_Points[m_Order[first]].x;
    box.bottom = box.top = m_Points[m_Order[first]].y;
    box.first = first;
    box.last = last;
    box.upper = kNo;
    box.lowest = kNo;
    for (std::uint32_t slot = first; slot < last; ++slot) {
        const CPoint& p = m_Points[m_Order[slot]];
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.bottom = std::min(box.bottom, p.y);
        box.top = std::max(box.top, p.y);
        box.lowest = std::min(box.lowest, m_Order[slot]);
    }
    m_Boxes.push_back(box);
    m_Parent.push_back(parent);
    if (last - first <= kLeafSize) {
        for (std::uint32_t slot = first; slot < last; ++slot) m_LeafOf[m_Order[slot]] = at;
        return at;
    }
    const bool alongX = static_cast<std::int64_t>(box.right) - box.left >= static_cast<std::int64_t>(box.top) - box.bottom;
    // Splitting by count leaves both halves non-empty even when all points coincide: 20 points
    // become 10 and 10, then leaves of 5.
    const std::uint32_t middle = first + (last - first) / 2;
    std::nth_element(m_Order.begin() + first, m_Order.begin() + middle, m_Order.begin() + last,
                     [this, alongX](std::uint32_t a, std::uint32_t b) {
                         return alongX ? m_Points[a].x < m_Points[b].x : m_Points[a].y < m_Points[b].y;
                     });
    Build(first, middle, at);  // the lower child: the box after this one
    const std::uint32_t upper = Build(middle, last, at);
    // Indexed afresh because the recursive calls may have reallocated m_Boxes.
    m_Boxes[at].upper = upper;
    return at;
}

std::int64_t NearestPointIndex::SquaredDistanceTo(const Box& box, const CPoint& from) {
    const std::int64_t dx = Gap(from.x, box.left, box.right);
    const std::int64_t dy = Gap(from.y, box.bottom, box.top);
    return dx * dx + dy * dy;
}

// An inner box reads its children's values, so those must be up to date first; kNo comes back when
// nothing is left.
std::uint32_t NearestPointIndex::LowestIn(std::uint32_t at) const {
    const Box& box = m_Boxes[at];
    if (box.upper != kNo) return std::min(m_Boxes[at + 1].lowest, m_Boxes[box.upper].lowest);
    std::uint32_t lowest = kNo;
    for (std::uint32_t slot = box.first; slot < box.last; ++slot)
        if (m_SlotIn[slot]) lowest = std::min(lowest, m_Order[slot]);
    return lowest;
}

// Works upwards from the leaf and stops at the first box whose lowest is another point, since no
// box above it can have this one as lowest. If a leaf holds 3 and 5 under a parent whose lowest is
// 1, removing 3 sets the leaf to 5 and leaves the parent alone.
void NearestPointIndex::Remove(std::size_t point) {
    if (!m_In[point]) return;
    m_In[point] = false;
    m_SlotIn[m_SlotOf[point]] = 0;
    // Only the boxes whose lowest point it was change, and they lie on one path up.
    for (std::uint32_t at = m_LeafOf[point]; at != kNo && m_Boxes[at].lowest == point; at = m_Parent[at])
        m_Boxes[at].lowest = LowestIn(at);
}

NearestPointIndex::Found NearestPointIndex::Nearest(const CPoint& from) const {
    Found best{std::numeric_limits<std::int64_t>::max(), kNone};
    if (Empty()) return best;
    // Each box on the stack has at most one sibling waiting beside it; each
    // waits with its distance, found when its parent was opened.
    struct Waiting {
        std::uint32_t box;
        std::int64_t reach;
    };
    // Opening a box takes one entry off and puts two on, a net growth of one per level; halving a
    // 32-bit count down to 8 takes about 30 levels, so 128 entries suffice.
    std::array<Waiting, 2 * 64> stack;
    std::size_t size = 0;
    stack[size++] = Waiting{0, SquaredDistanceTo(m_Boxes[0], from)};
    while (size > 0) {
        const Waiting waiting = stack[--size];
        const Box& box = m_Boxes[waiting.box];
        if (box.lowest == kNo) continue;
        const std::int64_t reach = waiting.reach;
        // On equal reach a box is opened only if it may hold a lower number: with point 7 best at
        // 25, a box at 25 whose lowest is 4 is opened, and one whose lowest is 9 is skipped.
        if (reach > best.squaredDistance || (reach == best.squaredDistance && box.lowest > best.point)) continue;
        if (box.upper == kNo) {
            for (std::uint32_t slot = box.first; slot < box.last; ++slot) {
                if (!m_SlotIn[slot]) continue;
                const std::size_t point = m_Order[slot];
                const std::int64_t d = SquaredDistance(m_SlotPoints[slot], from);
                if (d < best.squaredDistance || (d == best.squaredDistance && point < best.point)) best = {d, point};
            }
            continue;
        }
        // The nearer child is searched first, so the farther is often skipped.
        const Waiting lower{waiting.box + 1, SquaredDistanceTo(m_Boxes[waiting.box + 1], from)};
        const Waiting upper{box.upper, SquaredDistanceTo(m_Boxes[box.upper], from)};
        const bool lowerFirst = lower.reach <= upper.reach;
        stack[size++] = lowerFirst ? upper : lower;
        stack[size++] = lowerFirst ? lower : upper;
    }
    return best;
}

}  // namespace host
