#pragma once
// Net tools: unrouting, re-planning the unrouted connections of nets, and
// the node helpers imports use while they build nets.
#include "design/design.h"

class CDesignDrawing;

// Turns routed connections back into unrouted ones. Connections, nodes and
// nets marked in the ignore slot are left alone; with the keep-arcs switch
// set, tracks holding an arc stay too. Junctions and vias left without a
// routed connection go, and their neighbours are joined directly.
class CUnrouteNets {
public:
    CUnrouteNets(CDesign* design, CDesignDrawing* drawing, bool redraw);

    // Every net, then re-plans each net's unrouted connections.
    void AllNets();
    // Every net, without re-planning.
    void AllNetsNoOptimise();
    // Only the nets that hold a value in `slot`.
    void MarkedNets(int slot);

    // A workspace slot whose marked items are not unrouted (-1 for none).
    int m_IgnoreWorkspace = -1;
    // Keep tracks that hold an arc.
    bool m_bKeepArcs = false;

    // How many tracks the last run removed.
    int GetUnroutedCount() const { return m_Unrouted; }

private:
    void UnrouteNet(CNet* net);
    bool Ignored(const CDesignItem* item) const;

    CDesign* m_pDesign;
    int m_Unrouted = 0;
};

// Re-plans the unrouted connections of each net as a minimum spanning tree
// over its nodes, counting nodes already joined by tracks as one group.
class COptimiseNets {
public:
    COptimiseNets(CDesign* design, CDesignDrawing* drawing, bool redraw, bool report, int first, int last);
    void AllNets();
    void Net(CNet* net);

private:
    CDesign* m_pDesign;
};

// Moves every connection of `from` to `to` (track ends follow); `from` stays.
void ChangeNode(CNode* from, CNode* to);

// Joins junctions and vias at the node's place into it and drops junctions
// of the node's net left without connections; `accept` (may be null) tells
// which other nodes may be joined. True when the net's nodes changed.
bool RepairNode(CNode* node, bool (*accept)(CNode* node), bool dropDeadJunctions);

namespace host {

// Tidies a net an import built: drops zero-length track segments and tracks
// left empty (their connections then are unrouted), joins junctions at one
// place and layer into one, drops connections that start and end at one
// node, and junctions left without connections.
void TidyNet(CDesign& design, CNet* net);

// The first node of the net within `tolerance` of the point whose item
// shares a layer with `layer` (null: any layer).
CNode* FindNode(CNet* net, const CPoint& point, CLayer* layer, int tolerance);
// All such nodes in net order.
CNode* FindFirstNode(CNet* net, const CPoint& point, CLayer* layer, int tolerance, POSITION& pos);
CNode* FindNextNode(CNet* net, const CPoint& point, CLayer* layer, int tolerance, POSITION& pos);

// Hands the connections of a junction's node to another node of its net and
// deletes the junction.
void ReplaceJunctionNode(CNode* junctionNode, CNode* newNode);

// Whether an item's layer and a layer have a copper layer in common.
bool SharesLayer(CLayer* a, CLayer* b);

}  // namespace host
