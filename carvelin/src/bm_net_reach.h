#pragma once
// What a piece of open copper reaches among the nets, found without walking
// every net: vias and pad instances by the cell of their place, routed tracks
// by their layer and the cells their segments pass through. Each entry keeps its
// net's place in the design's net order and its connection's place in the
// net, so that a query gives the same hit as the walk over the nets in
// design order (a net's vias and pads before its tracks, its tracks in
// order).
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "afx/basics.h"
#include "bm_cell_grid.h"

class CDesign;
class CNet;
class CConnection;
class CLayer;
class CNodeItem;
class CShape;

namespace carvelin {

// Both layers exist and have a layer in common.
bool SharesLayer(CLayer* a, CLayer* b);

class TNetReach {
public:
    // Indexes the design's nets as they are now; the cell size comes from
    // the outlines that will be asked about and the tracks themselves.
    TNetReach(const CDesign& design, const std::vector<const CShape*>& outlines);

    struct Hit {
        CNet* net = nullptr;
        // Null when a via or pad of the net lies on the outline; else the
        // first routed connection of the net whose track touches it, at `at`.
        CConnection* connection = nullptr;
        CPoint at;
    };
    // The first net (design order) that open copper on `layer` with this
    // outline joins. `seen`: an earlier look at the outline found nothing
    // when this many tracks were indexed; only the tracks indexed since then
    // are tested (the vias, pads and tracks it tested have not changed).
    Hit Find(CLayer* layer, const CShape& outline, std::optional<std::size_t> seen = std::nullopt) const;
    std::size_t TrackCount() const { return m_Tracks.size(); }
    // A connection routed after the index was made: the last of its net.
    void AddTrack(CConnection* connection);

private:
    struct Point {
        std::size_t net;
        CNodeItem* item;
    };
    struct Track {
        std::size_t net;
        std::size_t order;
        CConnection* connection;
    };
    void IndexTrack(std::size_t net, CConnection* connection);
    bool PointHits(const Point& point, CLayer* layer, const CShape& outline) const;

    // Vias and pads are filed in cells of about the typical segment.
    std::int64_t m_CellSize = 1;
    std::vector<CNet*> m_Nets;
    std::unordered_map<const CNet*, std::size_t> m_NetOrder;
    std::vector<std::size_t> m_Connections;  // per net: connections seen so far
    std::vector<Point> m_Points;
    TCellGrid m_PointCells;
    std::vector<Track> m_Tracks;
    std::unordered_map<const CLayer*, TCellGrid> m_TrackCells;
};

}  // namespace carvelin
