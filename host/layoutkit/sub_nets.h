#pragma once
// CSubNets: the part of a net that one node reaches through its connections,
// split off into a net of its own.
#include <vector>

#include "design/design.h"

class CSubNets {
public:
    explicit CSubNets(CDesign* design) : m_pDesign(design) {}

    // Collects the nodes reachable from `node` in `net` (through routed
    // connections only when `routedOnly` is set). False when the node is not
    // in the net.
    bool GenerateSubNetFromNode(CNet* net, CNode* node, bool routedOnly);
    // Moves the collected part into a new net of that name (empty: unnamed)
    // and gives it; null when nothing was collected. When the part is the
    // whole net, the net itself is given back unchanged.
    CNet* SplitSubNet(const char* name);

    const std::vector<CNode*>& GetNodes() const { return m_Nodes; }

private:
    CDesign* m_pDesign;
    CNet* m_pNet = nullptr;
    std::vector<CNode*> m_Nodes;
};
