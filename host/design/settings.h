#pragma once
// Settings objects a design holds: its defaults (styles, class and layers
// new items take), its working grid and its colours.
#include <map>
#include <utility>
#include <vector>

#include "design/item.h"

class CPadStyle;
class CTrackStyle;
class CLineStyle;
class CTextStyle;
class CNetClass;
class CLayer;

class CDefaults : public CDesignItem {
    DECLARE_DESIGN_ITEM(CDefaults)
public:
    CDefaults() = default;

    // May be null.
    CPadStyle* GetViaStyle() const { return m_pVia; }
    void SetViaStyle(CPadStyle* style) {
        WillChange();
        m_pVia = style;
    }
    // Never null in a design.
    CPadStyle* GetJunctionStyle() const { return m_pJunction; }
    void SetJunctionStyle(CPadStyle* style) {
        WillChange();
        if (style) m_pJunction = style;
    }
    CPadStyle* GetPadStyle() const { return m_pPad; }
    void SetPadStyle(CPadStyle* style) {
        WillChange();
        if (style) m_pPad = style;
    }
    CTrackStyle* GetTrackStyle() const { return m_pTrack; }
    void SetTrackStyle(CTrackStyle* style) {
        WillChange();
        if (style) m_pTrack = style;
    }
    CLineStyle* GetLineStyle() const { return m_pLine; }
    void SetLineStyle(CLineStyle* style) {
        WillChange();
        if (style) m_pLine = style;
    }
    CTextStyle* GetTextStyle() const { return m_pText; }
    void SetTextStyle(CTextStyle* style) {
        WillChange();
        if (style) m_pText = style;
    }
    // May be null.
    CNetClass* GetNetClass() const { return m_pNetClass; }
    void SetNetClass(CNetClass* netClass) {
        WillChange();
        m_pNetClass = netClass;
    }
    CLayer* GetPadLayer() const { return m_pPadLayer; }
    void SetPadLayer(CLayer* layer) {
        WillChange();
        m_pPadLayer = layer;
    }
    CLayer* GetTrackLayer() const { return m_pTrackLayer; }
    void SetTrackLayer(CLayer* layer) {
        WillChange();
        m_pTrackLayer = layer;
    }
    CLayer* GetNameLayer() const { return m_pNameLayer; }
    void SetNameLayer(CLayer* layer) {
        WillChange();
        m_pNameLayer = layer;
    }

    void RemapReferences(const host::CloneMap& map) override;

private:
    friend class CDesign;
    CPadStyle* m_pVia = nullptr;
    CPadStyle* m_pJunction = nullptr;
    CPadStyle* m_pPad = nullptr;
    CTrackStyle* m_pTrack = nullptr;
    CLineStyle* m_pLine = nullptr;
    CTextStyle* m_pText = nullptr;
    CNetClass* m_pNetClass = nullptr;
    CLayer* m_pPadLayer = nullptr;
    CLayer* m_pTrackLayer = nullptr;
    CLayer* m_pNameLayer = nullptr;
};

class CGrid {
public:
    CGrid() = default;
    // The first step (design units); never 0 in a design.
    int GetStep() const { return m_Steps.empty() ? 0 : m_Steps.front(); }
    void SetStep(int step, int index = 0);
    int GetStepCount() const { return static_cast<int>(m_Steps.size()); }
    int GetStepAt(int index) const;
    int GetSnapMode() const { return m_SnapMode; }
    void SetSnapMode(int mode) { m_SnapMode = mode; }
    // Snaps a length to the nearest multiple of the first step (halves away
    // from zero); `snap` false leaves it. True when the length changed.
    bool Grid(long& value, bool snap) const;
    friend bool operator==(const CGrid&, const CGrid&) = default;

private:
    std::vector<int> m_Steps{6350};
    int m_SnapMode = 0;
};

class CDesignColours {
public:
    // Visibility of the value texts of a kind (32 pin names, 64 pin numbers...).
    void SetValueVisible(int kind, bool visible, bool printed);
    bool GetValueVisible(int kind) const;
    bool GetValuePrinted(int kind) const;
    // Visibility of a kind of item by the host's item number.
    void SetVisible(int item, bool visible) { m_Items[item] = visible; }
    bool GetVisible(int item) const;
    const std::map<int, std::pair<bool, bool>>& ValueVisibility() const { return m_Values; }
    const std::map<int, bool>& ItemVisibility() const { return m_Items; }

private:
    std::map<int, std::pair<bool, bool>> m_Values;
    std::map<int, bool> m_Items;
};
