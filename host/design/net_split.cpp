// CNet::MoveNodesTo: the part of a net that a split hands to another net.
#include <algorithm>
#include <unordered_set>

#include "design/design.h"
#include "design/net.h"

void CNet::MoveNodesTo(CNet* other, const std::vector<CNode*>& nodes) {
    if (!other || other == this) return;
    WillChange();
    other->WillChange();
    std::unordered_set<const CNode*> moving;
    // Nulls and nodes of other nets are dropped here, so the set holds nodes of this net alone.
    for (CNode* node : nodes)
        if (HasNode(node)) moving.insert(node);
    // The pointers are copied out first, since the loop below takes connections out of the list
    // they come from.
    std::vector<CConnection*> connections;
    m_Connections.ForEach([&](CConnection& c) { connections.push_back(&c); });
    for (CConnection* c : connections) {
        const bool start = moving.count(c->m_pStart) > 0;
        const bool end = moving.count(c->m_pEnd) > 0;
        // With A and B moving and C staying, A-B is handed over and B-C is deleted; a connection
        // between two staying nodes matches neither branch.
        if (start != end) {
            DeleteConnection(c);
        } else if (start) {
            std::unique_ptr<CConnection> moved = m_Connections.Release(c);
            moved->m_pNet = other;
            CConnection* stored = other->m_Connections.Add(std::move(moved));
            if (CDesign* design = other->GetDesign()) design->Adopt(*stored, other);
        }
    }
    for (CNode* node : nodes) {
        if (!moving.count(node)) continue;
        std::unique_ptr<CNode> moved = m_Nodes.Release(node);
        if (!moved) continue;
        moved->m_pNet = other;
        CNode* stored = other->m_Nodes.Add(std::move(moved));
        if (CDesign* design = other->GetDesign()) design->Adopt(*stored, other);
        // A node listed twice is thus skipped the second time, when the other net already holds
        // it.
        moving.erase(node);
    }
}
