#pragma once
// Point lookups that net building runs for every segment: the nodes of a net
// near a point, the tracks with a vertex near a point, and the segments
// already drawn. Kept beside the design so an import of n segments does not
// walk whole nets for each one. Entries may go stale as tracks are split or
// nodes move; every answer is checked against the design before use.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "design/net.h"

namespace ultimate {

class NetPointIndex {
public:
    // Points count as equal within this many design units in x and y.
    static constexpr int kTolerance = 2;

    void Clear();
    // Room for about this many points, so the tables do not grow step by step.
    void Reserve(std::size_t points) { m_Cells.reserve(points); }

    void AddNode(CNode* node);
    // Before a node is deleted or moved away from `at`.
    void RemoveNode(CNet* net, CNode* node, const CPoint& at);
    // The node of the net added first among those within tolerance of the
    // point whose item shares a layer with `layer` (null: any); `exact`
    // asks for the very point.
    CNode* FindNode(CNet* net, const CPoint& point, CLayer* layer, bool exact = false) const;
    // Every indexed node of the net within tolerance, in the order added.
    std::vector<CNode*> NodesNear(CNet* net, const CPoint& point, int tolerance) const;

    void AddVertex(CConnection* connection, const CPoint& point);
    // Before the design deletes a connection: its entries are passed over
    // from then on (until a connection at that address is indexed again).
    void ForgetConnection(const CConnection* connection);
    // Every connection at the node, or between the two nodes.
    void ForgetConnectionsAt(const CNode* node);
    void ForgetConnectionsBetween(const CNode* a, const CNode* b);
    // Every vertex of the connection's track.
    void AddTrack(CConnection* connection);
    // A routed connection of the net on the layer whose track has an inner
    // vertex within tolerance of the point; vertex gets its segment index
    // (the vertex is that segment's end).
    CConnection* FindVertex(CNet* net, CLayer* layer, const CPoint& point, int& vertex) const;

    // Segments already drawn, either way round.
    void AddSegment(CNet* net, CLayer* layer, const CPoint& a, const CPoint& b);
    bool HasSegment(CNet* net, CLayer* layer, const CPoint& a, const CPoint& b) const;

private:
    struct Key {
        const void* owner;
        std::int64_t cx;
        std::int64_t cy;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept;
    };
    struct NodeEntry {
        CNode* node;
        std::uint64_t order;
    };
    struct SegmentEntry {
        CLayer* layer;
        CPoint a;
        CPoint b;
    };
    static std::int64_t Cell(std::int32_t v);
    template <class Fn>
    static void ForCells(const CPoint& p, int tolerance, Fn fn);

    // Everything of one net in one cell, so a lookup hashes once.
    struct Bucket {
        std::vector<NodeEntry> nodes;
        std::vector<CConnection*> vertices;
        std::vector<SegmentEntry> segments;
    };
    const Bucket* Find(const void* net, std::int64_t cx, std::int64_t cy) const;
    Bucket& At(const void* net, const CPoint& p);

    std::unordered_map<Key, Bucket, KeyHash> m_Cells;
    std::unordered_map<const CNode*, std::uint64_t> m_NodeOrder;
    std::uint64_t m_NextOrder = 0;
    std::unordered_set<const CConnection*> m_Forgotten;
};

}  // namespace ultimate
