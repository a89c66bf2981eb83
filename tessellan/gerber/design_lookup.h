#pragma once
// DesignLookup: the design's nodes, free pads, component pads and track
// corners by place, built once per file and kept up to date by the
// importer, so that finding what stands at a point does not scan the design.
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "gerber/point_grid.h"

class CDesign;
class CNode;
class CFreePad;
class CPadItem;
class CConnection;

namespace tessellan {

struct TrackCorner {
    CConnection* connection;
    int segment;  // the corner is that segment's start
};

class DesignLookup {
public:
    // tolerance: the largest distance on each axis at which items count as at one place.
    DesignLookup(CDesign& design, std::int32_t tolerance);

    void AddNode(CNode* node);
    void RemoveNode(CNode* node);
    void AddPad(CFreePad* pad);
    // Puts a pad (and its node) at another point.
    void MovePad(CFreePad* pad, const CPoint& to);
    // Registers the inner corners of a connection's track.
    void AddTrackCorners(CConnection* connection);
    void ForgetConnection(CConnection* connection) { m_deadConnections.insert(connection); }
    bool IsDead(const CConnection* connection) const { return m_deadConnections.count(connection) > 0; }

    const PointGrid<CNode>& Nodes() const { return m_nodes; }
    const PointGrid<CFreePad>& Pads() const { return m_pads; }
    const PointGrid<CPadItem>& ComponentPads() const { return m_componentPads; }
    const PointGrid<TrackCorner>& Corners() const { return m_corners; }

private:
    std::uint64_t m_next = 0;
    PointGrid<CNode> m_nodes;
    PointGrid<CFreePad> m_pads;
    PointGrid<CPadItem> m_componentPads;
    PointGrid<TrackCorner> m_corners;
    std::vector<std::unique_ptr<TrackCorner>> m_cornerStore;
    std::unordered_set<const CConnection*> m_deadConnections;
};

}  // namespace tessellan
