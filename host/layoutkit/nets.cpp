#include "layoutkit/nets.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <queue>
#include <tuple>
#include <vector>

#include "layoutkit/nearest_point_index.h"
#include "utility/flat_key_table.h"

namespace {

bool IsJunctionNode(const CNode* node) { return node->OwnsItem() && node->GetItem()->IsKindOf(RUNTIME_CLASS(CJunction)); }

bool IsConnectPointNode(const CNode* node) {
    return node->OwnsItem() && node->GetItem()->IsKindOf(RUNTIME_CLASS(CConnectPoint));
}

bool HasRoutedConnection(const CNode* node) {
    POSITION pos;
    for (CConnection* c = node->FirstConnection(pos); c; c = node->NextConnection(pos))
        if (c->IsTrack()) return true;
    return false;
}

std::vector<CNode*> Nodes(const CNet* net) {
    std::vector<CNode*> nodes;
    POSITION pos;
    for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos)) nodes.push_back(node);
    return nodes;
}

std::vector<CConnection*> Connections(const CNode* node) {
    std::vector<CConnection*> list;
    POSITION pos;
    for (CConnection* c = node->FirstConnection(pos); c; c = node->NextConnection(pos)) list.push_back(c);
    return list;
}

std::vector<CConnection*> Connections(const CNet* net) {
    std::vector<CConnection*> list;
    POSITION pos;
    for (CConnection* c = net->FirstConnection(pos); c; c = net->NextConnection(pos)) list.push_back(c);
    return list;
}

// Removes a connect point whose connections are all unrouted, joining the
// nodes it linked directly so the net stays one.
void Dissolve(CNet* net, CNode* node) {
    std::vector<CNode*> neighbours;
    for (CConnection* c : Connections(node)) {
        CNode* other = c->GetOtherNode(node);
        if (other && other != node && std::find(neighbours.begin(), neighbours.end(), other) == neighbours.end())
            neighbours.push_back(other);
    }
    net->DeleteNode(node);
    for (std::size_t i = 1; i < neighbours.size(); ++i)
        if (!net->FindConnection(neighbours[0], neighbours[i])) net->AddConnection(neighbours[0], neighbours[i]);
}

}  // namespace

// --- CUnrouteNets -------------------------------------------------------------

CUnrouteNets::CUnrouteNets(CDesign* design, CDesignDrawing*, bool) : m_pDesign(design) {}

bool CUnrouteNets::Ignored(const CDesignItem* item) const {
    return m_IgnoreWorkspace >= 0 && item && item->HasValue(m_IgnoreWorkspace);
}

void CUnrouteNets::UnrouteNet(CNet* net) {
    for (CConnection* c : Connections(net)) {
        CTrack* track = c->GetTrack();
        if (!track || Ignored(c) || (m_bKeepArcs && track->HasArc())) continue;
        c->Unroute();
        ++m_Unrouted;
    }
    for (CNode* node : Nodes(net)) {
        if (!IsConnectPointNode(node) || Ignored(node) || HasRoutedConnection(node)) continue;
        if (auto* via = dynamic_cast<CVia*>(node->GetItem()); via && via->GetLocked()) continue;
        Dissolve(net, node);
    }
}

void CUnrouteNets::AllNets() {
    AllNetsNoOptimise();
    COptimiseNets(m_pDesign, nullptr, false, false, -1, -1).AllNets();
}

void CUnrouteNets::AllNetsNoOptimise() {
    m_Unrouted = 0;
    if (!m_pDesign) return;
    POSITION pos;
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) UnrouteNet(net);
}

void CUnrouteNets::MarkedNets(int slot) {
    m_Unrouted = 0;
    if (!m_pDesign) return;
    POSITION pos;
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) {
        if (!net->HasValue(slot)) continue;
        UnrouteNet(net);
        COptimiseNets(m_pDesign, nullptr, false, false, -1, -1).Net(net);
    }
}

// --- COptimiseNets ------------------------------------------------------------

COptimiseNets::COptimiseNets(CDesign* design, CDesignDrawing*, bool, bool, int, int) : m_pDesign(design) {}

void COptimiseNets::AllNets() {
    if (!m_pDesign) return;
    POSITION pos;
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) Net(net);
}

void COptimiseNets::Net(CNet* net) {
    if (!net) return;
    std::vector<CConnection*> unrouted;
    for (CConnection* c : Connections(net))
        if (!c->IsTrack()) unrouted.push_back(c);
    net->DeleteConnections(unrouted);
    // A junction only serves tracks: without one it has no place in the net.
    for (CNode* node : Nodes(net))
        if (IsJunctionNode(node) && node->CountConnections() == 0) net->DeleteNode(node);

    std::vector<CNode*> nodes = Nodes(net);
    const std::size_t n = nodes.size();
    if (n < 2) return;
    // Each node's place in `nodes`, in a flat table: a net of hundreds of
    // thousands of nodes is looked up at random once per connection end.
    auto key = [](const CNode* node) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(node)); };
    host::FlatKeyTable indexes;
    std::vector<CPoint> place(n);
    for (std::size_t i = 0; i < n; ++i) {
        indexes.TryEmplace(key(nodes[i]), static_cast<std::uint32_t>(i));
        place[i] = nodes[i]->GetPosition();
    }
    auto indexOf = [&](const CNode* node) -> std::size_t {
        const std::uint32_t index = indexes.Find(key(node));
        return index == host::FlatKeyTable::kNone ? 0 : index;
    };
    // Nodes joined by tracks form one group.
    std::vector<std::size_t> group(n);
    std::iota(group.begin(), group.end(), 0);
    auto find = [&](std::size_t i) {
        while (group[i] != i) i = group[i] = group[group[i]];
        return i;
    };
    for (CConnection* c : Connections(net))
        group[find(indexOf(c->GetStartNode()))] = find(indexOf(c->GetEndNode()));
    // The members of each group, in net order: group g's members are
    // member[firstMember[g] .. firstMember[g + 1]), one flat list rather
    // than a list per group.
    std::vector<std::size_t> firstMember(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) ++firstMember[find(i) + 1];
    std::partial_sum(firstMember.begin(), firstMember.end(), firstMember.begin());
    std::vector<std::size_t> member(n);
    {
        std::vector<std::size_t> next(firstMember.begin(), firstMember.end() - 1);
        for (std::size_t i = 0; i < n; ++i) member[next[find(i)]++] = i;
    }

    // Prim's tree over the nodes, where a whole group joins at once. Ties go
    // as in a walk in net order: the first outside node of the smallest
    // distance is taken next, tied to the first tree node that reached it.
    // So each step takes the least of (distance, outside node, tree node's
    // joining rank) over all pairs; that is the least over the tree nodes of
    // each one's nearest outside node, which a tree node keeps in a queue
    // and looks up again only once that node has joined and the entry comes
    // up. A net of many groups thus costs about its size times a logarithm.
    // Node numbers fit 32 bits (the index holds no more), which keeps an
    // entry of the queue at 24 bytes.
    struct Reach {
        std::int64_t distance;
        std::uint32_t outside, rank, from;
        bool operator>(const Reach& other) const {
            return std::tie(distance, outside, rank) > std::tie(other.distance, other.outside, other.rank);
        }
    };
    host::NearestPointIndex outside(place);
    std::priority_queue<Reach, std::vector<Reach>, std::greater<Reach>> queue;
    std::vector<std::size_t> rank(n, 0);
    std::size_t joined = 0;
    auto reachFrom = [&](std::size_t a) {
        const host::NearestPointIndex::Found nearest = outside.Nearest(place[a]);
        if (nearest.point != host::NearestPointIndex::kNone)
            queue.push(Reach{nearest.squaredDistance, static_cast<std::uint32_t>(nearest.point),
                             static_cast<std::uint32_t>(rank[a]), static_cast<std::uint32_t>(a)});
    };
    auto join = [&](std::size_t g) {
        for (std::size_t m = firstMember[g]; m < firstMember[g + 1]; ++m) {
            outside.Remove(member[m]);
            rank[member[m]] = joined++;
        }
        for (std::size_t m = firstMember[g]; m < firstMember[g + 1]; ++m) reachFrom(member[m]);
    };
    join(find(0));
    while (!outside.Empty()) {
        const Reach next = queue.top();
        queue.pop();
        if (outside.Contains(next.outside)) {
            net->AddConnection(nodes[next.from], nodes[next.outside]);
            join(find(next.outside));
        }
        // Its nearest node has joined: the tree node looks for the next.
        reachFrom(next.from);
    }
}

// --- node helpers -------------------------------------------------------------

void ChangeNode(CNode* from, CNode* to) {
    if (!from || !to || from == to || from->GetNet() != to->GetNet()) return;
    CNet* net = from->GetNet();
    for (CConnection* c : Connections(from)) {
        if (c->GetStartNode() == from) c->SetStartNode(to);
        if (c->GetEndNode() == from) c->SetEndNode(to);
        if (c->GetStartNode() == c->GetEndNode()) net->DeleteConnection(c);
    }
}

bool RepairNode(CNode* node, bool (*accept)(CNode* node), bool dropDeadJunctions) {
    if (!node || !node->GetNet()) return false;
    CNet* net = node->GetNet();
    bool changed = false;
    for (CNode* other : Nodes(net)) {
        if (other == node || !IsConnectPointNode(other) || other->GetPosition() != node->GetPosition()) continue;
        if (!host::SharesLayer(other->GetItemLayer(), node->GetItemLayer())) continue;
        if (accept && !accept(other)) continue;
        host::ReplaceJunctionNode(other, node);
        changed = true;
    }
    if (dropDeadJunctions) {
        for (CNode* other : Nodes(net)) {
            if (other != node && IsJunctionNode(other) && other->CountConnections() == 0) {
                net->DeleteNode(other);
                changed = true;
            }
        }
    }
    return changed;
}

namespace host {

bool SharesLayer(CLayer* a, CLayer* b) { return !a || !b || a->GetCommonLayer(b) != nullptr; }

void ReplaceJunctionNode(CNode* junctionNode, CNode* newNode) {
    if (!junctionNode || !newNode || junctionNode == newNode || junctionNode->GetNet() != newNode->GetNet()) return;
    ChangeNode(junctionNode, newNode);
    junctionNode->GetNet()->DeleteNode(junctionNode);
}

CNode* FindNode(CNet* net, const CPoint& point, CLayer* layer, int tolerance) {
    POSITION pos;
    return FindFirstNode(net, point, layer, tolerance, pos);
}

namespace {

bool Matches(const CNode* node, const CPoint& point, CLayer* layer, int tolerance) {
    std::int64_t limit = static_cast<std::int64_t>(std::max(tolerance, 0));
    return host::SquaredDistance(node->GetPosition(), point) <= limit * limit && (!layer || SharesLayer(node->GetItemLayer(), layer));
}

}  // namespace

CNode* FindFirstNode(CNet* net, const CPoint& point, CLayer* layer, int tolerance, POSITION& pos) {
    pos = nullptr;
    if (!net) return nullptr;
    CNode* node = net->FirstNode(pos);
    while (node && !Matches(node, point, layer, tolerance)) node = net->NextNode(pos);
    return node;
}

CNode* FindNextNode(CNet* net, const CPoint& point, CLayer* layer, int tolerance, POSITION& pos) {
    if (!net || !pos) return nullptr;
    CNode* node = net->NextNode(pos);
    while (node && !Matches(node, point, layer, tolerance)) node = net->NextNode(pos);
    return node;
}

void TidyNet(CDesign&, CNet* net) {
    if (!net) return;
    for (CConnection* c : Connections(net)) {
        CTrack* track = c->GetTrack();
        if (!track) continue;
        for (int i = track->GetSegmentCount(); i-- > 0;) {
            const CTrackSegment& s = track->GetSegment(i);
            if (!s.IsArc() && s.GetStart() == s.GetEnd()) track->RemoveSegment(i);
        }
        if (track->GetSegmentCount() == 0) c->Unroute();
    }
    // Junctions at one place on a common layer become one.
    std::vector<CNode*> junctions;
    for (CNode* node : Nodes(net))
        if (IsJunctionNode(node)) junctions.push_back(node);
    // Only junctions at one place can meet: each looks at the later ones of
    // its place. Sorted by place and then net order, the later ones of a
    // place follow a junction directly; one flat list keeps this linear in
    // memory for nets of hundreds of thousands of junctions.
    struct AtPlace {
        long x, y;
        std::size_t index;
        bool SamePlace(const AtPlace& other) const { return x == other.x && y == other.y; }
    };
    std::vector<AtPlace> byPlace(junctions.size());
    for (std::size_t i = 0; i < junctions.size(); ++i) {
        const CPoint p = junctions[i]->GetPosition();
        byPlace[i] = AtPlace{p.x, p.y, i};
    }
    std::sort(byPlace.begin(), byPlace.end(), [](const AtPlace& a, const AtPlace& b) {
        return std::tie(a.x, a.y, a.index) < std::tie(b.x, b.y, b.index);
    });
    std::vector<std::size_t> slotOf(junctions.size());
    for (std::size_t slot = 0; slot < byPlace.size(); ++slot) slotOf[byPlace[slot].index] = slot;
    std::vector<bool> gone(junctions.size(), false);
    for (std::size_t i = 0; i < junctions.size(); ++i) {
        if (gone[i]) continue;
        const AtPlace& here = byPlace[slotOf[i]];
        for (std::size_t later = slotOf[i] + 1; later < byPlace.size() && byPlace[later].SamePlace(here); ++later) {
            const std::size_t j = byPlace[later].index;
            if (gone[j]) continue;
            if (!SharesLayer(junctions[i]->GetItemLayer(), junctions[j]->GetItemLayer())) continue;
            ReplaceJunctionNode(junctions[j], junctions[i]);
            gone[j] = true;
        }
    }
    for (CConnection* c : Connections(net))
        if (c->GetStartNode() == c->GetEndNode()) net->DeleteConnection(c);
    for (CNode* node : Nodes(net))
        if (IsJunctionNode(node) && node->CountConnections() == 0) net->DeleteNode(node);
}

}  // namespace host
