#pragma once
// Items that can stand at a node of a net: pads, vias, junctions and copper
// terminals. CPadItem holds what every pad-like item has (place, rotation,
// pad style); connect points (vias, junctions) belong to the net they join.
#include "design/item.h"
#include "figura/angle.h"

class CNode;
class CNet;
class CPadStyle;
class CLayerSpan;

class CNodeItem : public CLayeredItem {
    DECLARE_RUNTIME_CLASS(CNodeItem)
public:
    virtual CPoint GetPosition() const = 0;
    // The node that holds this item in a net, or null.
    CNode* GetNode() const { return m_pNode; }
    CNet* GetNet() const;

    void RemapReferences(const host::CloneMap& map) override;

protected:
    CNodeItem() = default;

private:
    friend class CNode;
    friend class CNet;
    CNode* m_pNode = nullptr;
};

class CPadItem : public CNodeItem {
    DECLARE_RUNTIME_CLASS(CPadItem)
public:
    CPoint GetPosition() const override { return m_Position; }
    virtual void SetPosition(const CPoint& p) {
        WillChange();
        m_Position = p;
    }
    virtual void Shift(const CPoint& by) { SetPosition(m_Position + by); }
    CAngle GetRotation() const { return m_Rotation; }
    void SetRotation(CAngle angle) {
        WillChange();
        m_Rotation = CAngle::AngleNormalize(angle.ThouDegrees());
    }
    // Turns the item by angle about its own place.
    void Rotate(CAngle angle) { SetRotation(m_Rotation + angle); }
    virtual CPadStyle* GetStyle() const { return m_pStyle; }
    virtual void SetStyle(CPadStyle* style) {
        WillChange();
        m_pStyle = style;
    }
    bool GetTestland() const { return m_bTestland; }
    void SetTestland(bool on) {
        WillChange();
        m_bTestland = on;
    }
    // The box of the style's size around the place.
    CBox GetExtents() const override;

    void RemapReferences(const host::CloneMap& map) override;

protected:
    CPadItem() = default;
    CPadItem(CPadStyle* style, const CPoint& position) : m_Position(position), m_pStyle(style) {}

private:
    // The small fields last: a derived item's own small fields follow them
    // in the same word.
    CPoint m_Position;
    CPadStyle* m_pStyle = nullptr;
    CAngle m_Rotation;
    bool m_bTestland = false;
};

class CConnectPoint : public CPadItem {
    DECLARE_RUNTIME_CLASS(CConnectPoint)
protected:
    CConnectPoint() = default;
    CConnectPoint(CPadStyle* style, const CPoint& position) : CPadItem(style, position) {}
};

class CVia : public CConnectPoint {
    DECLARE_DESIGN_ITEM(CVia)
public:
    CVia() = default;
    CVia(CPadStyle* style, const CPoint& position, CLayerSpan* span = nullptr);

    CLayerSpan* GetLayerSpan() const;
    void SetLayerSpan(CLayerSpan* span);
    bool GetLocked() const { return m_bLocked; }
    void SetLocked(bool locked) {
        WillChange();
        m_bLocked = locked;
    }

private:
    bool m_bLocked = false;
};

class CJunction : public CConnectPoint {
    DECLARE_DESIGN_ITEM(CJunction)
public:
    CJunction() = default;
    CJunction(CPadStyle* style, const CPoint& position) : CConnectPoint(style, position) {}
};
