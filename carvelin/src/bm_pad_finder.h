#pragma once
// Finds what stands at a track end without walking the whole design: the
// first free pad, else the first pad instance, whose box holds the point,
// and the first junction of any net at the point, each in design order.
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "afx/basics.h"
#include "figura/box.h"

class CDesign;
class CPadItem;
class CJunction;
class CNet;

namespace carvelin {

class TPadFinder {
public:
    // Indexes the design's free pads and pad instances as they are now.
    explicit TPadFinder(const CDesign& design);

    CPadItem* PadAt(const CPoint& point) const;

    // Junctions: a net's place in the design's net order is given when the
    // net is first seen; junctions of one net keep the order they were added in.
    void NoteNet(const CNet* net) { m_NetOrder.emplace(net, m_NetOrder.size()); }
    void AddJunction(CJunction* junction, CNet* net);
    CJunction* JunctionAt(const CPoint& point) const;

private:
    struct Entry {
        CPadItem* pad;
        CBox box;
        std::size_t order;  // free pads first, then pad instances
    };
    static std::uint64_t CellKey(std::int64_t cx, std::int64_t cy) {
        return (static_cast<std::uint64_t>(cx) << 32) ^ (static_cast<std::uint64_t>(cy) & 0xFFFFFFFFu);
    }
    std::int64_t Cell(std::int32_t v) const;

    std::vector<Entry> m_Entries;
    std::int64_t m_CellSize = 1;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> m_Cells;

    std::map<const CNet*, std::size_t> m_NetOrder;
    std::size_t m_JunctionCount = 0;
    // Per point: (net order, sequence) -> junction; the first key wins.
    std::map<std::pair<std::int32_t, std::int32_t>, std::map<std::pair<std::size_t, std::size_t>, CJunction*>>
        m_Junctions;
};

}  // namespace carvelin
