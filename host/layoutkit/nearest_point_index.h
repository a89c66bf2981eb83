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
    bool Empty() const { return m_Boxes.empty() || m_Boxes.front().lowest == kNone; }

    // The point left nearest to `from`; of several at one distance, the lowest.
    Found Nearest(const CPoint& from) const;

private:
    struct Box {
        std::int32_t left, bottom, right, top;
        std::size_t first, last;  // its points' slots in m_Order: [first, last)
        std::size_t lower = kNone, upper = kNone, parent = kNone;  // child boxes, kNone for a leaf
        std::size_t lowest = kNone;  // the lowest point still in it
    };

    std::size_t Build(std::size_t first, std::size_t last, std::size_t parent);
    std::int64_t SquaredDistanceTo(const Box& box, const CPoint& from) const;
    std::size_t LowestIn(const Box& box) const;

    std::vector<CPoint> m_Points;
    std::vector<std::size_t> m_Order;
    std::vector<Box> m_Boxes;
    std::vector<std::size_t> m_LeafOf;
    std::vector<bool> m_In;
    // By slot in m_Order: each point's place, whether it is still in, and
    // by point, its slot.
    std::vector<CPoint> m_SlotPoints;
    std::vector<unsigned char> m_SlotIn;
    std::vector<std::size_t> m_SlotOf;
};

}  // namespace host
