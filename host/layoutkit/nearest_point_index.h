#pragma once
// Points that leave one by one, and for any place the nearest point still
// in, a tie going to the lowest index: the search behind the shortest tree
// over a net's nodes. A tree of boxes, each knowing the lowest index still
// in it, so that a search skips boxes that are too far or hold only later
// points, however many points share one place.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "afx/basics.h"

namespace host {

// The square of the distance between two points.
std::int64_t SquaredDistance(const CPoint& a, const CPoint& b);

class NearestPointIndex {
public:
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    struct Found {
        std::int64_t squaredDistance;
        std::size_t point;  // kNone when no point is left
    };

    explicit NearestPointIndex(const std::vector<CPoint>& points);

    // Takes a point out; it is never found again.
    void Remove(std::size_t point);
    bool Contains(std::size_t point) const { return m_In[point]; }
    bool Empty() const { return m_Boxes.empty() || m_Boxes.front().lowest == kNo; }

    // The point left nearest to `from`; of several at one distance, the lowest.
    Found Nearest(const CPoint& from) const;

private:
    // Indexes within the tree are 32 bits wide, so that a box fills half a
    // cache line: a search runs down a path of boxes, and the lower child of
    // a box is the box after it.
    static constexpr std::uint32_t kNo = 0xFFFFFFFFu;
    struct Box {
        std::int32_t left, bottom, right, top;
        std::uint32_t first, last;  // its points' slots in m_Order: [first, last)
        std::uint32_t upper = kNo;   // the upper child, kNo for a leaf
        std::uint32_t lowest = kNo;  // the lowest point still in it
    };

    std::uint32_t Build(std::uint32_t first, std::uint32_t last, std::uint32_t parent);
    static std::int64_t SquaredDistanceTo(const Box& box, const CPoint& from);
    std::uint32_t LowestIn(std::uint32_t at) const;

    std::vector<CPoint> m_Points;
    std::vector<std::uint32_t> m_Order;
    std::vector<Box> m_Boxes;
    std::vector<std::uint32_t> m_Parent;
    std::vector<std::uint32_t> m_LeafOf;
    std::vector<bool> m_In;
    // By slot in m_Order: each point's place, whether it is still in, and
    // by point, its slot.
    std::vector<CPoint> m_SlotPoints;
    std::vector<unsigned char> m_SlotIn;
    std::vector<std::uint32_t> m_SlotOf;
};

}  // namespace host
