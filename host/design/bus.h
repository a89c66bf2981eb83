#pragma once
// Buses of a schematic: an outline drawn with a line style, the nets the bus
// carries, and terminals where a wire's net meets the bus (each terminal runs
// from where the wire met the bus to the wire's far point and can stand at a
// node of that net).
#include <unordered_set>
#include <vector>

#include "design/graphics.h"

class CBus;

class CBusTerminal : public CNodeItem {
    DECLARE_DESIGN_ITEM(CBusTerminal)
public:
    CBusTerminal() = default;
    CBusTerminal(const CPoint& position, const CPoint& farPoint) : m_Position(position), m_Far(farPoint) {}
    CPoint GetPosition() const override { return m_Position; }
    const CPoint& GetFarPoint() const { return m_Far; }
    CBus* GetBus() const { return m_pBus; }

    void RemapReferences(const host::CloneMap& map) override;

private:
    friend class CBus;
    CPoint m_Position;
    CPoint m_Far;
    CBus* m_pBus = nullptr;
};

class CBus : public CShapeItem {
    DECLARE_DESIGN_ITEM(CBus)
public:
    CBus() = default;

    // Nets are kept by the design's numbers, so a net merged away or deleted
    // simply drops out of the bus. A net is carried once.
    void AddNet(CNet* net, bool unused = true);
    bool HasNet(const CNet* net) const;
    int CountNets() const;
    // The carried nets still in the design, in the order they were added.
    std::vector<CNet*> GetNets() const;

    CBusTerminal* AddTerminal(const CPoint& position, const CPoint& farPoint);
    CBusTerminal* FirstTerminal(POSITION& pos) const { return m_Terminals.First(pos); }
    CBusTerminal* NextTerminal(POSITION& pos) const { return m_Terminals.Next(pos); }
    int CountTerminals() const { return m_Terminals.Count(); }

    void ForEachChild(const std::function<void(CDesignItem&)>& fn) override;

private:
    std::vector<int> m_NetIds;
    // The same numbers, for the check that carries a net once.
    std::unordered_set<int> m_NetIdSet;
    host::ItemList<CBusTerminal> m_Terminals;
};
