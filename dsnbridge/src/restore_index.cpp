#include "restore_index.h"

#include <algorithm>
#include <limits>

#include "design/design.h"
#include "layoutkit/nets.h"

namespace dsnbridge {

namespace {

// Beyond this many cells a search looks at every node of the net instead.
constexpr std::int64_t kMaxCellsPerSearch = 64;

std::int64_t Distance2(const CPoint& a, const CPoint& b) {
    const std::int64_t dx = static_cast<std::int64_t>(a.x) - b.x;
    const std::int64_t dy = static_cast<std::int64_t>(a.y) - b.y;
    return dx * dx + dy * dy;
}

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

std::uint64_t NetNodeIndex::Key(std::int64_t cx, std::int64_t cy) {
    return (static_cast<std::uint64_t>(cx) << 32) ^ (static_cast<std::uint64_t>(cy) & 0xffffffffu);
}

void NetNodeIndex::Add(CNode* node) {
    if (!node || m_Order.count(node)) return;
    const CPoint p = node->GetPosition();
    const std::uint64_t order = m_NextOrder++;
    m_Order.emplace(node, order);
    m_Cells[Key(Cell(p.x), Cell(p.y))].push_back(Entry{order, node});
}

void NetNodeIndex::Remove(CNode* node) {
    auto found = m_Order.find(node);
    if (found == m_Order.end()) return;
    m_Order.erase(found);
    // A node keeps its place while it is in the index.
    const CPoint p = node->GetPosition();
    auto cell = m_Cells.find(Key(Cell(p.x), Cell(p.y)));
    if (cell == m_Cells.end()) return;
    std::vector<Entry>& entries = cell->second;
    entries.erase(std::remove_if(entries.begin(), entries.end(), [node](const Entry& e) { return e.node == node; }),
                  entries.end());
}

CNode* NetNodeIndex::Find(const CPoint& point, const CLayer* layer, int tolerance) const {
    const std::int64_t reach = std::max(tolerance, 0);
    const std::int64_t limit = reach * reach;
    const Entry* best = nullptr;
    auto consider = [&](const Entry& entry) {
        if (best && best->order < entry.order) return;
        if (Distance2(entry.node->GetPosition(), point) > limit) return;
        if (layer && !host::SharesLayer(entry.node->GetItemLayer(), const_cast<CLayer*>(layer))) return;
        best = &entry;
    };
    const std::int64_t x0 = FloorDiv(point.x - reach, m_CellSize), x1 = FloorDiv(point.x + reach, m_CellSize);
    const std::int64_t y0 = FloorDiv(point.y - reach, m_CellSize), y1 = FloorDiv(point.y + reach, m_CellSize);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerSearch) {
        for (const auto& [key, entries] : m_Cells)
            for (const Entry& entry : entries) consider(entry);
    } else {
        for (std::int64_t cx = x0; cx <= x1; ++cx)
            for (std::int64_t cy = y0; cy <= y1; ++cy) {
                auto cell = m_Cells.find(Key(cx, cy));
                if (cell == m_Cells.end()) continue;
                for (const Entry& entry : cell->second) consider(entry);
            }
    }
    return best ? best->node : nullptr;
}

std::vector<CNode*> NetNodeIndex::At(const CPoint& point) const {
    std::vector<Entry> found;
    auto cell = m_Cells.find(Key(Cell(point.x), Cell(point.y)));
    if (cell != m_Cells.end())
        for (const Entry& entry : cell->second)
            if (entry.node->GetPosition() == point) found.push_back(entry);
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    std::vector<CNode*> nodes;
    for (const Entry& entry : found) nodes.push_back(entry.node);
    return nodes;
}

// --- RestoreIndex --------------------------------------------------------------------

TrackEnds MakeTrackEnds(const CLayer* layer, const CPoint& a, const CPoint& b) {
    std::pair<std::int64_t, std::int64_t> first{a.x, a.y}, second{b.x, b.y};
    if (second < first) std::swap(first, second);
    return {layer, first.first, first.second, second.first, second.second};
}

NetNodeIndex& RestoreIndex::Nodes(CNet* net, int cellSize) {
    std::unique_ptr<NetNodeIndex>& index = nodes[net];
    if (!index) index = std::make_unique<NetNodeIndex>(net, cellSize);
    return *index;
}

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
