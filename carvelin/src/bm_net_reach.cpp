/*
 * Answers which net a piece of copper joins, giving the same result as a walk over all nets in
 * design order. The constructor numbers the nets, files vias and pads by position and files tracks
 * per layer in cell grids. Find collects candidates from the cells near an outline, sorts them
 * back into walk order and runs the exact tests until one hits. Tracks routed later must be passed
 * to AddTrack, or queries will not see them.
 */
#include "bm_net_reach.h"

#include <algorithm>
#include <tuple>

#include "bm_touch.h"
#include "design/design.h"

namespace carvelin {

bool SharesLayer(CLayer* a, CLayer* b) { return a && b && a->GetCommonLayer(b); }

TNetReach::TNetReach(const CDesign& design, const std::vector<const CShape*>& outlines) {
    POSITION pos;
    for (CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos)) {
        m_NetOrder.emplace(net, m_Nets.size());
        m_Nets.push_back(net);
    }
    m_Connections.assign(m_Nets.size(), 0);
    std::vector<CShape> trackShapes;
    std::vector<const CShape*> shapes = outlines;
    for (CNet* net : m_Nets)
        for (CConnection* c = net->FirstConnection(pos); c; c = net->NextConnection(pos))
            if (c->GetTrack()) trackShapes.push_back(c->GetTrack()->GetShape());
    // Pointers are taken only after trackShapes has stopped growing; taken earlier, they would
    // dangle when the vector reallocates.
    for (const CShape& shape : trackShapes) shapes.push_back(&shape);
    m_CellSize = TypicalCellSize(shapes);

    for (std::size_t n = 0; n < m_Nets.size(); ++n) {
        CNet* net = m_Nets[n];
        for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos)) {
            CNodeItem* item = node->GetItem();
            if (!dynamic_cast<CVia*>(item) && !dynamic_cast<CPadInstance*>(item)) continue;
            // The id filed in the grid is the index the point is about to get in m_Points, so the
            // two lines must stay in this order.
            m_PointCells.Add(item->GetPosition(), m_Points.size(), m_CellSize);
            m_Points.push_back({n, item});
        }
        for (CConnection* c = net->FirstConnection(pos); c; c = net->NextConnection(pos)) IndexTrack(n, c);
    }
}

void TNetReach::IndexTrack(std::size_t net, CConnection* connection) {
    // Counted even when the connection has no track, so that order is the connection's true place
    // in its net.
    const std::size_t order = m_Connections[net]++;
    CTrack* track = connection->GetTrack();
    if (!track) return;
    auto grid = m_TrackCells.try_emplace(track->GetLayer()).first;
    const std::size_t id = m_Tracks.size();
    m_Tracks.push_back({net, order, connection});
    const CShape shape = track->GetShape();
    for (const CSegment& s : shape.Segments()) grid->second.Add(s, id);
}

void TNetReach::AddTrack(CConnection* connection) {
    auto found = m_NetOrder.find(connection->GetNet());
    if (found != m_NetOrder.end()) IndexTrack(found->second, connection);
}

// A via is tested on position alone, whatever the layer; a pad must also share a layer with the
// copper.
bool TNetReach::PointHits(const Point& point, CLayer* layer, const CShape& outline) const {
    if (auto* pad = dynamic_cast<CPadInstance*>(point.item))
        if (!SharesLayer(pad->GetLayer(), layer)) return false;
    return OnOutline(outline, point.item->GetPosition());
}

TNetReach::Hit TNetReach::Find(CLayer* layer, const CShape& outline, std::optional<std::size_t> seen) const {
    // The walk's order: by net; in a net its vias and pads, then its tracks
    // in order. The first via or pad on the outline comes first; only the
    // tracks of nets before its net can come before it.
    std::vector<std::size_t> points;
    if (!seen) m_PointCells.Collect(outline, kTouchReach, points);
    std::sort(points.begin(), points.end(),
              [this](std::size_t a, std::size_t b) { return std::tie(m_Points[a].net, a) < std::tie(m_Points[b].net, b); });
    Hit pointHit;
    // With no point hit, the limit lies past the last net and lets tracks of every net through.
    std::size_t before = m_Nets.size();
    for (std::size_t p : points)
        if (PointHits(m_Points[p], layer, outline)) {
            pointHit = {m_Nets[m_Points[p].net], nullptr, CPoint()};
            before = m_Points[p].net;
            break;
        }
    std::vector<std::size_t> tracks;
    auto grid = m_TrackCells.find(layer);
    if (grid != m_TrackCells.end()) grid->second.Collect(outline, kTouchReach, tracks, seen.value_or(0));
    std::vector<std::tuple<std::size_t, std::size_t, std::size_t>> candidates;
    // Strictly less, because a net's points come before its own tracks: after a point hit in net
    // 3, only tracks of nets 0 to 2 can still win.
    for (std::size_t t : tracks)
        if (m_Tracks[t].net < before) candidates.emplace_back(m_Tracks[t].net, m_Tracks[t].order, t);
    std::sort(candidates.begin(), candidates.end());
    // A long track is filed in several cells and may be collected more than once; sorting has put
    // its copies side by side.
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    std::optional<TTouchIndex> touch;  // made for the first track there is to test
    for (const auto& [net, order, id] : candidates) {
        CConnection* connection = m_Tracks[id].connection;
        CTrack* track = connection->GetTrack();
        CPoint at;
        if (!track || track->GetLayer() != layer) continue;
        if (!touch) touch.emplace(outline);
        if (touch->TouchPoint(track->GetShape(), at)) return {m_Nets[net], connection, at};
    }
    return pointHit;
}

}  // namespace carvelin
