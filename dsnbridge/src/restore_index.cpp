/*
 * Answers the session reader's repeated lookups from tables instead of fresh walks through the
 * design. A net's nodes are filed in a grid of square cells, and each node gets a rising place
 * number; where several nodes match, the lowest place decides, which keeps net order. The node
 * index, copper lists and protected tracks are built on first use and then kept. They do not
 * follow later changes to the design, so code that adds or removes a node during the read has to
 * tell the net's index.
 */
#include "restore_index.h"

#include <algorithm>
#include <limits>

#include "design/design.h"
#include "layoutkit/nets.h"

namespace dsnbridge {

namespace {

// Beyond this many cells a search looks at every node of the net instead.
constexpr std::int64_t kMaxCellsPerSearch = 64;

// The differences are widened before squaring: 100000 units apart already gives 10000000000, too
// much for 32 bits.
std::int64_t Distance2(const CPoint& a, const CPoint& b) {
    const std::int64_t dx = static_cast<std::int64_t>(a.x) - b.x;
    const std::int64_t dy = static_cast<std::int64_t>(a.y) - b.y;
    return dx * dx + dy * dy;
}

// Rounds down rather than towards zero, so -25 by 10 gives -3, not -2. With plain division the
// cells on both sides of zero would fall together.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    std::int64_t quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) --quotient;
    return quotient;
}

}  // namespace

// --- NetNodeIndex ----------------------------------------------------------------

NetNodeIndex::NetNodeIndex(CNet* net, int cellSize) : m_CellSize(std::max(cellSize, 1)) {
    POSITION pos = nullptr;
    for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos)) Add(node);
}

std::int64_t NetNodeIndex::Cell(long coordinate) const { return FloorDiv(coordinate, m_CellSize); }

// The node's address is its identity, so a node must be removed before it is destroyed; a new node
// at the same address would otherwise count as known.
std::uint64_t NetNodeIndex::NodeKey(const CNode* node) { return reinterpret_cast<std::uintptr_t>(node); }

// Packs cx into the upper and cy into the lower 32 bits. The mask keeps the sign bits of a
// negative cy out of the upper half: (1, -1) becomes 0x00000001FFFFFFFF.
std::uint64_t NetNodeIndex::Key(std::int64_t cx, std::int64_t cy) {
    return (static_cast<std::uint64_t>(cx) << 32) ^ (static_cast<std::uint64_t>(cy) & 0xffffffffu);
}

// Null and already filed nodes are ignored, so adding twice does no harm. The cell is taken from
// the position at this moment.
void NetNodeIndex::Add(CNode* node) {
    if (!node) return;
    const auto place = static_cast<std::uint32_t>(m_Entries.size());
    if (!m_Place.TryEmplace(NodeKey(node), place).second) return;
    const CPoint p = node->GetPosition();
    // A cell's first entry ends the chain with kNone; a later one points back to the former last
    // entry before taking its place.
    auto [last, added] = m_Last.TryEmplace(Key(Cell(p.x), Cell(p.y)), place);
    m_Entries.push_back(Entry{node, added ? kNone : *last});
    *last = place;
}

// The entry is emptied, not erased, because erasing would shift the places that chains and the
// node table refer to.
void NetNodeIndex::Remove(CNode* node) {
    const std::uint32_t place = m_Place.Find(NodeKey(node));
    if (place == host::FlatKeyTable::kNone) return;
    m_Entries[place].node = nullptr;
    m_Place.Erase(NodeKey(node));
}

// Visits the newest entry first, so callers that want net order must sort or keep the lowest
// place.
template <class Visit>
void NetNodeIndex::ForEachInCell(std::int64_t cx, std::int64_t cy, Visit&& visit) const {
    for (std::uint32_t place = m_Last.Find(Key(cx, cy)); place != kNone; place = m_Entries[place].previous)
        if (m_Entries[place].node) visit(place, m_Entries[place].node);
}

// kNone is the largest 32-bit value, so the first match always replaces it. A negative tolerance
// counts as 0, and a node exactly at the tolerance still matches.
CNode* NetNodeIndex::Find(const CPoint& point, const CLayer* layer, int tolerance) const {
    const std::int64_t reach = std::max(tolerance, 0);
    const std::int64_t limit = reach * reach;
    std::uint32_t best = kNone;
    auto consider = [&](std::uint32_t place, CNode* node) {
        if (place > best) return;
        if (Distance2(node->GetPosition(), point) > limit) return;
        if (layer && !host::SharesLayer(node->GetItemLayer(), const_cast<CLayer*>(layer))) return;
        best = place;
    };
    // With cells of 10, a tolerance of 10 and x at 25, the search covers 15 to 35, which is cells
    // 1 to 3.
    const std::int64_t x0 = FloorDiv(point.x - reach, m_CellSize), x1 = FloorDiv(point.x + reach, m_CellSize);
    const std::int64_t y0 = FloorDiv(point.y - reach, m_CellSize), y1 = FloorDiv(point.y + reach, m_CellSize);
    // With cells of 1 and a tolerance of 5 there would be 121 cells to visit. Walking all entries
    // gives the same answer.
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerSearch) {
        for (std::uint32_t place = 0; place < m_Entries.size(); ++place)
            if (m_Entries[place].node) consider(place, m_Entries[place].node);
    } else {
        for (std::int64_t cx = x0; cx <= x1; ++cx)
            for (std::int64_t cy = y0; cy <= y1; ++cy) ForEachInCell(cx, cy, consider);
    }
    return best == kNone ? nullptr : m_Entries[best].node;
}

std::vector<CNode*> NetNodeIndex::At(const CPoint& point) const {
    std::vector<std::uint32_t> found;
    ForEachInCell(Cell(point.x), Cell(point.y), [&](std::uint32_t place, CNode* node) {
        if (node->GetPosition() == point) found.push_back(place);
    });
    // The chain delivers places in falling order; sorting restores net order.
    std::sort(found.begin(), found.end());
    std::vector<CNode*> nodes;
    for (std::uint32_t place : found) nodes.push_back(m_Entries[place].node);
    return nodes;
}

// --- RestoreIndex --------------------------------------------------------------------

TrackEnds MakeTrackEnds(const CLayer* layer, const CPoint& a, const CPoint& b) {
    // Pairs compare by x, then y, so (5,9) to (5,2) is stored as (5,2), (5,9).
    std::pair<std::int64_t, std::int64_t> first{a.x, a.y}, second{b.x, b.y};
    if (second < first) std::swap(first, second);
    return {layer, first.first, first.second, second.first, second.second};
}

// The cell size counts only on the first call for a net; later calls return the index as it was
// made.
NetNodeIndex& RestoreIndex::Nodes(CNet* net, int cellSize) {
    std::unique_ptr<NetNodeIndex>& index = nodes[net];
    if (!index) index = std::make_unique<NetNodeIndex>(net, cellSize);
    return *index;
}

// The flag is set before the walk, so both lists are gathered once, even when they turn out empty.
void RestoreIndex::BuildCopper() {
    if (m_bCopperBuilt) return;
    m_bCopperBuilt = true;
    POSITION pos = nullptr;
    for (CArea* area = design->FirstArea(pos); area; area = design->NextArea(pos)) {
        if (area->GetKind() != AreaTemplate || !area->GetNet()) continue;
        POSITION copperPos = nullptr;
        for (CFreeCopper* copper = area->FirstCopper(copperPos); copper; copper = area->NextCopper(copperPos))
            m_AreaCopper[area->GetNet()].push_back(copper);
    }
    for (CFreeCopper* copper = design->FirstCopper(pos); copper; copper = design->NextCopper(pos))
        if (copper->GetNet()) m_NetCopper[copper->GetNet()].push_back(copper);
}

const std::vector<CFreeCopper*>& RestoreIndex::AreaCopper(CNet* net) {
    BuildCopper();
    return m_AreaCopper[net];
}

const std::vector<CFreeCopper*>& RestoreIndex::NetCopper(CNet* net) {
    BuildCopper();
    return m_NetCopper[net];
}

// The result is kept by net alone, so the slot must be the same on every call for that net.
const std::set<TrackEnds>& RestoreIndex::ProtectedTracks(CNet* net, int slot) {
    auto found = m_Protected.find(net);
    if (found != m_Protected.end()) return found->second;
    std::set<TrackEnds>& tracks = m_Protected[net];
    POSITION pos = nullptr;
    for (CConnection* connection = net->FirstConnection(pos); connection; connection = net->NextConnection(pos)) {
        const CTrack* track = connection->GetTrack();
        if (track && connection->HasValue(slot))
            tracks.insert(MakeTrackEnds(track->GetLayer(), track->GetStart(), track->GetEnd()));
    }
    return tracks;
}

}  // namespace dsnbridge
