/*
 * Keeps the nets and terminals of a bus, and adds, walks and counts the buses of a design. A bus
 * remembers nets by number and looks them up in the design when asked, so it holds no net pointer
 * that could go stale. Buses share the design's drawings list with other items, so the walk steps
 * over whatever is not a CBus.
 */
#include "design/bus.h"

#include <algorithm>
#include <unordered_map>

#include "design/design.h"
#include "design/content.h"

IMPLEMENT_DESIGN_ITEM(CBusTerminal, CNodeItem)
IMPLEMENT_DESIGN_ITEM(CBus, CShapeItem)

void CBusTerminal::RemapReferences(const host::CloneMap& map) {
    CNodeItem::RemapReferences(map);
    // Without this a copied terminal would still point at the bus it was copied from.
    map.Fix(m_pBus);
}

void CBus::AddNet(CNet* net, bool) {
    WillChange();
    // The insert both tests for a duplicate and records the number, which keeps the set and the
    // ordered list in step.
    if (!net || net->GetId() == 0 || !m_NetIdSet.insert(net->GetId()).second) return;
    m_NetIds.push_back(net->GetId());
}

bool CBus::HasNet(const CNet* net) const {
    // Numbers are never given twice in a design, so the number alone tells.
    return net && net->GetDesign() == GetDesign() && m_NetIdSet.contains(net->GetId());
}

int CBus::CountNets() const { return static_cast<int>(GetNets().size()); }

std::vector<CNet*> CBus::GetNets() const {
    std::vector<CNet*> nets;
    if (!GetDesign()) return nets;
    // One walk over the design's nets serves all lookups. With numbers 7, 3, 9 carried and net 3
    // deleted, the result is nets 7 and 9, in that order.
    std::unordered_map<int, CNet*> byId;
    POSITION pos;
    for (CNet* net = GetDesign()->FirstNet(pos); net; net = GetDesign()->NextNet(pos)) byId.emplace(net->GetId(), net);
    for (int id : m_NetIds)
        if (auto it = byId.find(id); it != byId.end()) nets.push_back(it->second);
    return nets;
}

CBusTerminal* CBus::AddTerminal(const CPoint& position, const CPoint& farPoint) {
    WillChange();
    auto terminal = std::make_unique<CBusTerminal>(position, farPoint);
    terminal->m_pBus = this;
    CBusTerminal* stored = m_Terminals.Add(std::move(terminal));
    // A bus that is not in a design yet, such as one built to be passed to AddBus, only stores the
    // terminal.
    if (GetDesign()) GetDesign()->Adopt(*stored, this);
    return stored;
}

void CBus::ForEachChild(const std::function<void(CDesignItem&)>& fn) {
    m_Terminals.ForEach([&](CBusTerminal& t) { fn(t); });
}

// --- the design's buses (kept with its other drawings) ----------------------

namespace {

// The item passed in is tested before the list moves on, so a bus at the very start is found.
// Afterwards pos is ready for the next call, and null means the list has ended.
CBus* SeekBus(const host::ItemList<CDesignItem>& list, CDesignItem* item, POSITION& pos) {
    while (item && !item->IsKindOf(RUNTIME_CLASS(CBus))) item = list.Next(pos);
    return static_cast<CBus*>(item);
}

}  // namespace

CBus* CDesign::AddBus(const CBus& localBus, bool) {
    // The design keeps a copy; later changes must go through the returned pointer, since localBus
    // is not linked to it.
    std::unique_ptr<CDesignItem> copy = host::CopyItem(localBus);
    CDesignItem* stored = Content().drawings.Add(std::move(copy));
    Adopt(*stored);
    return static_cast<CBus*>(stored);
}

CBus* CDesign::FirstBus(POSITION& pos) const {
    return SeekBus(Content().drawings, Content().drawings.First(pos), pos);
}

CBus* CDesign::NextBus(POSITION& pos) const { return SeekBus(Content().drawings, Content().drawings.Next(pos), pos); }

int CDesign::CountBuses() const {
    int count = 0;
    POSITION pos;
    for (CBus* bus = FirstBus(pos); bus; bus = NextBus(pos)) ++count;
    return count;
}

bool CDesign::IsBusNet(const CNet* net) const {
    POSITION pos;
    for (CBus* bus = FirstBus(pos); bus; bus = NextBus(pos))
        if (bus->HasNet(net)) return true;
    return false;
}
