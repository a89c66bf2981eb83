/*
 * Finds the nodes, inner track vertices and segments of a net near a point, through a hash table
 * keyed by net and square grid cell. A lookup visits the cells its tolerance reaches and then
 * checks the real coordinates. Entries do not follow later changes: a node must be removed under
 * its old position before it moves or is deleted, since lookups read through the stored pointers.
 * Vertex entries are only hints, checked against the live track, and deleted connections are
 * marked in m_Forgotten instead of being searched out of the cells.
 */
#include "import/net_point_index.h"

#include <algorithm>
#include <cstdlib>

#include "design/layer.h"
#include "layoutkit/nets.h"

namespace ultimate {
namespace {

constexpr std::int64_t kCellSize = 16;

bool Near(const CPoint& a, const CPoint& b, int tolerance) {
    return std::llabs(static_cast<std::int64_t>(a.x) - b.x) <= tolerance &&
           std::llabs(static_cast<std::int64_t>(a.y) - b.y) <= tolerance;
}

}  // namespace

std::size_t NetPointIndex::KeyHash::operator()(const Key& k) const noexcept {
    // Cells of one net lie side by side: mix well so they spread over the buckets.
    auto mix = [](std::uint64_t x) {
        x += 0x9e3779b97f4a7c15ULL;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
        return x ^ (x >> 31);
    };
    const auto owner = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(k.owner));
    return static_cast<std::size_t>(mix(owner ^ mix(static_cast<std::uint64_t>(k.cx) ^ mix(static_cast<std::uint64_t>(k.cy)))));
}

std::int64_t NetPointIndex::Cell(std::int32_t v) {
    const std::int64_t x = v;
    // Rounds down on both sides of zero: -1 and -16 fall in cell -1, and -17 in cell -2. Plain
    // division would put -15 to 15 together in cell 0.
    return x >= 0 ? x / kCellSize : -((-x + kCellSize - 1) / kCellSize);
}

template <class Fn>
void NetPointIndex::ForCells(const CPoint& p, int tolerance, Fn fn) {
    // The range is cut to 32 bits before the cast, which would otherwise wrap round for a point
    // near the limit. With tolerance 2, an x of 15 reaches from 13 to 17 and so cells 0 and 1.
    const std::int64_t x0 = Cell(static_cast<std::int32_t>(std::max<std::int64_t>(INT32_MIN, std::int64_t(p.x) - tolerance)));
    const std::int64_t x1 = Cell(static_cast<std::int32_t>(std::min<std::int64_t>(INT32_MAX, std::int64_t(p.x) + tolerance)));
    const std::int64_t y0 = Cell(static_cast<std::int32_t>(std::max<std::int64_t>(INT32_MIN, std::int64_t(p.y) - tolerance)));
    const std::int64_t y1 = Cell(static_cast<std::int32_t>(std::min<std::int64_t>(INT32_MAX, std::int64_t(p.y) + tolerance)));
    for (std::int64_t cx = x0; cx <= x1; ++cx)
        for (std::int64_t cy = y0; cy <= y1; ++cy) fn(cx, cy);
}

// Unlike At, a miss here creates no empty bucket.
const NetPointIndex::Bucket* NetPointIndex::Find(const void* net, std::int64_t cx, std::int64_t cy) const {
    auto it = m_Cells.find(Key{net, cx, cy});
    return it == m_Cells.end() ? nullptr : &it->second;
}

NetPointIndex::Bucket& NetPointIndex::At(const void* net, const CPoint& p) { return m_Cells[Key{net, Cell(p.x), Cell(p.y)}]; }

void NetPointIndex::Clear() {
    m_Cells.clear();
    m_NodeOrder.clear();
    m_Forgotten.clear();
    m_NextOrder = 0;
}

void NetPointIndex::AddNode(CNode* node) {
    if (!node || !node->GetNet()) return;
    // A node put back after a move keeps its first number, so its rank in FindNode and NodesNear
    // stays the same.
    auto [it, added] = m_NodeOrder.try_emplace(node, m_NextOrder);
    if (added) ++m_NextOrder;
    const CPoint p = node->GetPosition();
    At(node->GetNet(), p).nodes.push_back(NodeEntry{node, it->second});
}

// The point must be the position the node was filed under, as an entry in another cell would stay
// behind.
void NetPointIndex::RemoveNode(CNet* net, CNode* node, const CPoint& at) {
    auto it = m_Cells.find(Key{net, Cell(at.x), Cell(at.y)});
    if (it != m_Cells.end()) std::erase_if(it->second.nodes, [&](const NodeEntry& e) { return e.node == node; });
}

CNode* NetPointIndex::FindNode(CNet* net, const CPoint& point, CLayer* layer, bool exact) const {
    const int tolerance = exact ? 0 : kTolerance;
    CNode* best = nullptr;
    std::uint64_t bestOrder = 0;
    ForCells(point, tolerance, [&](std::int64_t cx, std::int64_t cy) {
        const auto* cell = Find(net, cx, cy);
        if (!cell) return;
        for (const NodeEntry& e : cell->nodes) {
            if (e.node->GetNet() != net || !Near(e.node->GetPosition(), point, tolerance)) continue;
            if (layer && !host::SharesLayer(e.node->GetItemLayer(), layer)) continue;
            // Among several nodes in reach the one added first wins, not the nearest, so the
            // result does not depend on the order in which cells are visited.
            if (!best || e.order < bestOrder) {
                best = e.node;
                bestOrder = e.order;
            }
        }
    });
    return best;
}

std::vector<CNode*> NetPointIndex::NodesNear(CNet* net, const CPoint& point, int tolerance) const {
    std::vector<NodeEntry> found;
    ForCells(point, tolerance, [&](std::int64_t cx, std::int64_t cy) {
        const auto* cell = Find(net, cx, cy);
        if (!cell) return;
        for (const NodeEntry& e : cell->nodes)
            if (e.node->GetNet() == net && Near(e.node->GetPosition(), point, tolerance)) found.push_back(e);
    });
    std::sort(found.begin(), found.end(), [](const NodeEntry& a, const NodeEntry& b) { return a.order < b.order; });
    std::vector<CNode*> nodes;
    // A node filed twice is returned once, at its first place.
    for (const NodeEntry& e : found)
        if (std::find(nodes.begin(), nodes.end(), e.node) == nodes.end()) nodes.push_back(e.node);
    return nodes;
}

// Marks the address alone, so FindVertex can skip old entries without reading through the pointer.
void NetPointIndex::ForgetConnection(const CConnection* connection) { m_Forgotten.insert(connection); }

void NetPointIndex::ForgetConnectionsAt(const CNode* node) {
    POSITION pos;
    for (CConnection* c = node->FirstConnection(pos); c; c = node->NextConnection(pos)) ForgetConnection(c);
}

void NetPointIndex::ForgetConnectionsBetween(const CNode* a, const CNode* b) {
    POSITION pos;
    for (CConnection* c = a->FirstConnection(pos); c; c = a->NextConnection(pos))
        if (c->GetOtherNode(a) == b) ForgetConnection(c);
}

void NetPointIndex::AddVertex(CConnection* connection, const CPoint& point) {
    // A new connection can get the address of a deleted one, so a mark left by that one is lifted
    // here.
    m_Forgotten.erase(connection);
    auto& list = At(connection->GetNet(), point).vertices;
    if (std::find(list.begin(), list.end(), connection) == list.end()) list.push_back(connection);
}

void NetPointIndex::AddTrack(CConnection* connection) {
    const CTrack* track = connection ? connection->GetTrack() : nullptr;
    if (!track) return;
    m_Forgotten.erase(connection);
    // The last segment is left out, as its end is the end of the track and belongs to a node:
    // three segments give two vertices.
    for (int i = 0; i + 1 < track->GetSegmentCount(); ++i) AddVertex(connection, track->GetSegment(i).GetEnd());
}

CConnection* NetPointIndex::FindVertex(CNet* net, CLayer* layer, const CPoint& point, int& vertex) const {
    CConnection* found = nullptr;
    ForCells(point, kTolerance, [&](std::int64_t cx, std::int64_t cy) {
        // Returning from the lambda ends one cell only, so this test skips the remaining ones.
        if (found) return;
        const auto* cell = Find(net, cx, cy);
        if (!cell) return;
        for (CConnection* c : cell->vertices) {
            if (m_Forgotten.count(c)) continue;
            const CTrack* track = c->GetTrack();
            if (!track || c->GetNet() != net || track->GetLayer() != layer) continue;
            // A split may have handed the joint to another connection since the entry was made, so
            // the track is searched again, which also gives the current segment number.
            for (int i = 0; i + 1 < track->GetSegmentCount(); ++i) {
                if (Near(track->GetSegment(i).GetEnd(), point, kTolerance)) {
                    found = c;
                    vertex = i;
                    return;
                }
            }
        }
    });
    return found;
}

void NetPointIndex::AddSegment(CNet* net, CLayer* layer, const CPoint& a, const CPoint& b) {
    // Filed under both ends, so HasSegment needs to look only around its first point, whichever
    // way the segment was drawn.
    At(net, a).segments.push_back(SegmentEntry{layer, a, b});
    At(net, b).segments.push_back(SegmentEntry{layer, a, b});
}

bool NetPointIndex::HasSegment(CNet* net, CLayer* layer, const CPoint& a, const CPoint& b) const {
    bool found = false;
    ForCells(a, kTolerance, [&](std::int64_t cx, std::int64_t cy) {
        if (found) return;
        const auto* cell = Find(net, cx, cy);
        if (!cell) return;
        for (const SegmentEntry& s : cell->segments) {
            if (s.layer != layer) continue;
            if ((Near(s.a, a, kTolerance) && Near(s.b, b, kTolerance)) ||
                (Near(s.a, b, kTolerance) && Near(s.b, a, kTolerance))) {
                found = true;
                return;
            }
        }
    });
    return found;
}

}  // namespace ultimate
