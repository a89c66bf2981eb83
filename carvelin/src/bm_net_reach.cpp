#include "bm_net_reach.h"

#include <algorithm>
#include <tuple>

#include "bm_touch.h"
#include "design/design.h"

namespace carvelin {

namespace {

// Outlines touch within one design unit; two more keep rounding in the
// intersection of two segments inside the grown boxes.
constexpr std::int32_t kReach = 2;
// A box or query past this many cells is handled as reaching everything.
constexpr std::int64_t kWideCells = 64;

std::int64_t CellOf(std::int64_t value, std::int64_t size) {
    return value >= 0 ? value / size : -((-value + size - 1) / size);
}

std::uint64_t KeyOf(std::int64_t cx, std::int64_t cy) {
    return (static_cast<std::uint64_t>(cx) << 32) ^ (static_cast<std::uint64_t>(cy) & 0xFFFFFFFFu);
}

}  // namespace

bool SharesLayer(CLayer* a, CLayer* b) { return a && b && a->GetCommonLayer(b); }

TCellGrid::Span TCellGrid::SpanOf(const CBox& box) const {
    return {CellOf(box.Left(), m_CellSize), CellOf(box.Right(), m_CellSize), CellOf(box.Bottom(), m_CellSize),
            CellOf(box.Top(), m_CellSize)};
}

void TCellGrid::Add(const CBox& box, std::size_t id) {
    if (box.IsEmpty()) return;
    m_All.push_back(id);
    const Span span = SpanOf(box);
    if (span.Wide(kWideCells)) {
        m_Wide.push_back(id);
        return;
    }
    for (std::int64_t cx = span.x0; cx <= span.x1; ++cx)
        for (std::int64_t cy = span.y0; cy <= span.y1; ++cy) m_Cells[KeyOf(cx, cy)].push_back(id);
}

void TCellGrid::Collect(const CBox& box, std::vector<std::size_t>& ids) const {
    if (box.IsEmpty()) return;
    const Span span = SpanOf(box);
    if (span.Wide(kWideCells)) {
        ids.insert(ids.end(), m_All.begin(), m_All.end());
        return;
    }
    ids.insert(ids.end(), m_Wide.begin(), m_Wide.end());
    for (std::int64_t cx = span.x0; cx <= span.x1; ++cx)
        for (std::int64_t cy = span.y0; cy <= span.y1; ++cy) {
            auto found = m_Cells.find(KeyOf(cx, cy));
            if (found != m_Cells.end()) ids.insert(ids.end(), found->second.begin(), found->second.end());
        }
}

std::vector<CBox> ReachBoxes(const CShape& shape) {
    std::vector<CBox> boxes;
    for (const CSegment& s : shape.Segments()) {
        CBox box = s.Box();
        box.Grow(kReach);
        boxes.push_back(box);
    }
    return boxes;
}

std::int64_t TypicalCellSize(const std::vector<const CShape*>& shapes) {
    double sum = 0;
    std::size_t count = 0;
    for (const CShape* shape : shapes)
        for (const CSegment& s : shape->Segments()) {
            const CBox box = s.Box();
            sum += static_cast<double>(std::max(box.Width(), box.Height()) + 1);
            ++count;
        }
    // Twice the mean span: a segment then reaches a few cells.
    return count ? std::max<std::int64_t>(1, static_cast<std::int64_t>(2 * sum / static_cast<double>(count))) : 1;
}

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
    for (const CShape& shape : trackShapes) shapes.push_back(&shape);
    m_CellSize = TypicalCellSize(shapes);
    m_PointCells = TCellGrid(m_CellSize);

    for (std::size_t n = 0; n < m_Nets.size(); ++n) {
        CNet* net = m_Nets[n];
        for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos)) {
            CNodeItem* item = node->GetItem();
            if (!dynamic_cast<CVia*>(item) && !dynamic_cast<CPadInstance*>(item)) continue;
            const CPoint p = item->GetPosition();
            m_PointCells.Add(CBox(p, p), m_Points.size());
            m_Points.push_back({n, item});
        }
        for (CConnection* c = net->FirstConnection(pos); c; c = net->NextConnection(pos)) IndexTrack(n, c);
    }
}

void TNetReach::IndexTrack(std::size_t net, CConnection* connection) {
    const std::size_t order = m_Connections[net]++;
    CTrack* track = connection->GetTrack();
    if (!track) return;
    auto grid = m_TrackCells.try_emplace(track->GetLayer(), m_CellSize).first;
    const std::size_t id = m_Tracks.size();
    m_Tracks.push_back({net, order, connection});
    const CShape shape = track->GetShape();
    for (const CSegment& s : shape.Segments()) grid->second.Add(s.Box(), id);
}

void TNetReach::AddTrack(CConnection* connection) {
    auto found = m_NetOrder.find(connection->GetNet());
    if (found != m_NetOrder.end()) IndexTrack(found->second, connection);
}

bool TNetReach::PointHits(const Point& point, CLayer* layer, const CShape& outline) const {
    if (auto* pad = dynamic_cast<CPadInstance*>(point.item))
        if (!SharesLayer(pad->GetLayer(), layer)) return false;
    return OnOutline(outline, point.item->GetPosition());
}

TNetReach::Hit TNetReach::Find(CLayer* layer, const CShape& outline) const {
    std::vector<std::size_t> points;
    std::vector<std::size_t> tracks;
    auto grid = m_TrackCells.find(layer);
    for (const CBox& box : ReachBoxes(outline)) {
        m_PointCells.Collect(box, points);
        if (grid != m_TrackCells.end()) grid->second.Collect(box, tracks);
    }
    // The walk's order: by net; in a net its vias and pads, then its tracks in order.
    std::vector<std::tuple<std::size_t, int, std::size_t, std::size_t>> candidates;
    for (std::size_t p : points) candidates.emplace_back(m_Points[p].net, 0, 0, p);
    for (std::size_t t : tracks) candidates.emplace_back(m_Tracks[t].net, 1, m_Tracks[t].order, t);
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (const auto& [net, kind, order, id] : candidates) {
        if (kind == 0) {
            if (PointHits(m_Points[id], layer, outline)) return {m_Nets[net], nullptr, CPoint()};
            continue;
        }
        CConnection* connection = m_Tracks[id].connection;
        CTrack* track = connection->GetTrack();
        CPoint at;
        if (track && track->GetLayer() == layer && TouchPoint(track->GetShape(), outline, at))
            return {m_Nets[net], connection, at};
    }
    return {};
}

}  // namespace carvelin
