/*
 * Walks a net breadth first from one node and moves the nodes it reached into a new net.
 * GenerateSubNetFromNode must succeed first, as SplitSubNet works on the net and nodes it left
 * behind.
 */
#include "layoutkit/sub_nets.h"

#include <unordered_set>

bool CSubNets::GenerateSubNetFromNode(CNet* net, CNode* node, bool routedOnly) {
    m_pNet = nullptr;
    m_Nodes.clear();
    if (!net || !net->HasNode(node)) return false;
    m_pNet = net;
    std::unordered_set<const CNode*> seen{node};
    m_Nodes.push_back(node);
    // The list doubles as the queue: nodes appended here get their turn later. It is indexed
    // afresh each time because push_back may move its storage.
    for (std::size_t i = 0; i < m_Nodes.size(); ++i) {
        POSITION pos;
        for (CConnection* c = m_Nodes[i]->FirstConnection(pos); c; c = m_Nodes[i]->NextConnection(pos)) {
            if (routedOnly && !c->IsTrack()) continue;
            CNode* other = c->GetOtherNode(m_Nodes[i]);
            if (other && seen.insert(other).second) m_Nodes.push_back(other);
        }
    }
    return true;
}

CNet* CSubNets::SplitSubNet(const char* name) {
    if (!m_pNet || m_Nodes.empty() || !m_pDesign) return nullptr;
    if (static_cast<int>(m_Nodes.size()) == m_pNet->CountNodes()) return m_pNet;
    CNet* part = m_pDesign->AddNet(name ? name : "");
    part->SetNetClass(m_pNet->GetNetClass());
    m_pNet->MoveNodesTo(part, m_Nodes);
    return part;
}
