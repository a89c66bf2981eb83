#pragma once
// Lookups the session reader keeps for the time of one read, so that the
// read stays linear in the size of the file and the design: the nodes of a
// net by place, the first pad-like node of a net, the copper a wire end may
// land on, the protected tracks of a net and the free pads by their rebuilt
// names. Each answer is the one a walk in design order would give.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "afx/basics.h"
#include "utility/flat_key_table.h"
#include "written_names.h"

class CDesign;
class CFreeCopper;
class CFreePad;
class CLayer;
class CNet;
class CNode;

namespace dsnbridge {

// The nodes of one net by place. Nodes keep their order in the net: the
// nodes there when the index was made in net order, then each node added.
class NetNodeIndex {
public:
    NetNodeIndex(CNet* net, int cellSize);
    void Add(CNode* node);
    void Remove(CNode* node);
    // The first node (in net order) within `tolerance` of the point whose
    // item shares a copper layer with `layer` (null: any layer).
    CNode* Find(const CPoint& point, const CLayer* layer, int tolerance) const;
    // Every node standing exactly at the point, in net order.
    std::vector<CNode*> At(const CPoint& point) const;

private:
    // The entries of one cell are chained from the cell's last entry back;
    // an entry's place in m_Entries is its order. A removed node leaves its
    // entry empty.
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    struct Entry {
        CNode* node;
        std::uint32_t previous;
    };
    std::int64_t Cell(long coordinate) const;
    static std::uint64_t Key(std::int64_t cx, std::int64_t cy);
    static std::uint64_t NodeKey(const CNode* node);
    template <class Visit>
    void ForEachInCell(std::int64_t cx, std::int64_t cy, Visit&& visit) const;

    int m_CellSize;
    std::vector<Entry> m_Entries;
    // By cell, its last entry; by node, its entry.
    host::FlatKeyTable m_Last;
    host::FlatKeyTable m_Place;
};

// A routed track of a protected connection: its layer and its two ends,
// the smaller end first, so that either direction finds it.
using TrackEnds = std::tuple<const CLayer*, std::int64_t, std::int64_t, std::int64_t, std::int64_t>;
TrackEnds MakeTrackEnds(const CLayer* layer, const CPoint& a, const CPoint& b);

struct RestoreIndex {
    explicit RestoreIndex(CDesign* design) : design(design), names(MakeWrittenNames(design)) {}

    NetNodeIndex& Nodes(CNet* net, int cellSize);
    // Copper of the net's template areas (area by area), then the net's own copper.
    const std::vector<CFreeCopper*>& AreaCopper(CNet* net);
    const std::vector<CFreeCopper*>& NetCopper(CNet* net);
    // The routed tracks of the net's connections marked in the slot.
    const std::set<TrackEnds>& ProtectedTracks(CNet* net, int slot);

    CDesign* design;
    // The names the writer gave the design's items, derived again from the design.
    WrittenNames names;
    std::unordered_map<CNet*, std::unique_ptr<NetNodeIndex>> nodes;
    // The first pad, via or free pad node of a net, once found.
    std::unordered_map<CNet*, CNode*> physical;
    // Free pads by their rebuilt names, in lower case.
    std::unordered_map<std::string, CFreePad*> freePads;

private:
    void BuildCopper();
    bool m_bCopperBuilt = false;
    std::unordered_map<CNet*, std::vector<CFreeCopper*>> m_AreaCopper;
    std::unordered_map<CNet*, std::vector<CFreeCopper*>> m_NetCopper;
    std::unordered_map<CNet*, std::set<TrackEnds>> m_Protected;
};

}  // namespace dsnbridge
