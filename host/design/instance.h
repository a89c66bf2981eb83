#pragma once
// Placed parts: a component instance has one symbol instance per gate, and
// each symbol instance one pad instance per pad of its symbol, plus copies
// of the symbol's copper and texts. Everything a symbol instance holds
// follows its placement (mirror, rotation, position).
#include "design/component.h"
#include "design/graphics.h"
#include "design/shared_text.h"
#include "design/shared_text_pair.h"
#include "design/transform.h"

class CComponentInstance;
class CSymbolInstance;
class CSymbol;

class CPadInstance : public CPadItem {
    DECLARE_DESIGN_ITEM(CPadInstance)
public:
    CPadInstance() = default;

    // The symbol instance that holds the pad (its owner, below).
    CSymbolInstance* GetSymbolInstance() const;
    // The symbol's pad this one was made from.
    CFreePad* GetSourcePad() const { return m_pSourcePad; }
    // The instance's own style, or the symbol pad's.
    CPadStyle* GetStyle() const override;
    // A style of this pad alone (null: the symbol pad's). It is held where
    // every pad item holds its style, which a pad instance has no other use for.
    CPadStyle* GetOwnStyle() const { return CPadItem::GetStyle(); }
    void SetStyle(CPadStyle* style) override { CPadItem::SetStyle(style); }
    int GetTerminalNumber() const { return m_TerminalNumber; }
    const CString& GetPinNum() const { return m_Pin.First(); }
    void SetPinNum(const char* number) {
        WillChange();
        m_Pin.SetFirst(number ? number : "");
    }
    const CString& GetPinName() const { return m_Pin.Second(); }
    void SetPinName(const char* name) {
        WillChange();
        m_Pin.SetSecond(name ? name : "");
    }
    // The pin number names more than one pin joined inside the part.
    bool IsInternallyConnected() const;
    // Moved away from where the symbol puts it.
    bool IsMoved() const { return m_bMoved; }
    void SetPosition(const CPoint& p) override;

    void RemapReferences(const host::CloneMap& map) override;

private:
    friend class CSymbolInstance;
    friend class CDesign;
    // The flag and number first: they fill the pad item's tail. A board has
    // pads by the hundred thousand, so the pad holds no pointer to its symbol
    // instance: that is its owner.
    bool m_bMoved = false;
    int m_TerminalNumber = 0;
    CFreePad* m_pSourcePad = nullptr;
    // The pin number and name: the pairs repeat across the parts of a board, held once.
    host::SharedTextPair m_Pin;
};

class CSymbolInstance : public CDesignItem {
    DECLARE_DESIGN_ITEM(CSymbolInstance)
public:
    CSymbolInstance() = default;
    // A copy owns copies of the pads, copper and texts.
    CSymbolInstance(const CSymbolInstance& other);

    // The component instance that holds the symbol instance (its owner).
    CComponentInstance* GetComponentInstance() const;
    CSymbol* GetSymbol() const { return m_pSymbol; }
    int GetGateIndex() const { return m_GateIndex; }
    // The component instance's name, with the gate letter ("a" for gate 0)
    // when the part has more than one gate.
    CString GetName() const;
    // The gate letter (empty for a one-gate part).
    CString GetGateId() const;
    // The gate index a gate letter names (either case; empty: gate 0), or -1.
    static int GetGateId(const char* suffix);

    const CPoint& GetPosition() const { return m_Placement.position; }
    // The symbol's origin, which lands on the position.
    const CPoint& GetPlacementOrigin() const { return m_Placement.origin; }
    CAngle GetRotation() const { return m_Placement.rotation; }
    bool IsMirrored() const { return m_Placement.mirror; }
    const host::Placement& GetPlacement() const { return m_Placement; }
    bool IsPlaced() const { return m_bPlaced; }
    void SetPlaced(bool placed) {
        WillChange();
        m_bPlaced = placed;
    }
    // Some pad has a style of its own or was moved.
    bool IsDeviant() const;
    // Some pad lies on a top or bottom layer.
    bool IsSurfaceMount() const;

    void Shift(const CPoint& by);
    void MoveTo(const CPoint& position);
    // Turns by angle about the instance's position.
    void Rotate(CAngle angle);
    // Turns by angle about centre (the unset point: about the position).
    void RotateBy(CAngle angle, const CPoint& centre);
    void SetRotation(CAngle angle);
    // Sets the mirrored state; a change mirrors the position about the
    // vertical line through centre (the unset point: stays in place).
    void Mirror(bool mirrored, const CPoint& centre);

    CPadInstance* FirstPad(POSITION& pos) const { return m_Pads.First(pos); }
    CPadInstance* NextPad(POSITION& pos) const { return m_Pads.Next(pos); }
    int CountPads() const { return m_Pads.Count(); }
    CPadInstance* FindPad(int terminal) const;
    // The pad whose pin number is the text, or null.
    CPadInstance* FindPinNum(const char* pinNumber) const;
    // The pad whose pin name is the text, or null.
    CPadInstance* FindPin(const char* pinName) const;
    CFreeCopper* FirstCopper(POSITION& pos) const { return m_Copper.First(pos); }
    CFreeCopper* NextCopper(POSITION& pos) const { return m_Copper.Next(pos); }
    int CountCopper() const { return m_Copper.Count(); }
    CFreeText* FirstText(POSITION& pos) const { return m_Texts.First(pos); }
    CFreeText* NextText(POSITION& pos) const { return m_Texts.Next(pos); }
    int CountText() const { return m_Texts.Count(); }

    // Shows or hides the pin texts (kind 32 names, 64 numbers) of every pad.
    void SetPinValuesDisplayed(int kind, bool displayed);
    CBox GetExtents() const override;

    void RemapReferences(const host::CloneMap& map) override;
    void ForEachChild(const std::function<void(CDesignItem&)>& fn) override;

private:
    friend class CComponentInstance;
    friend class CDesign;
    // Builds the pads, copper and texts from the symbol at the placement.
    void Build(CSymbol* symbol, const CGate* gate, bool schematic);
    // Moves everything to a new placement.
    void Replace(const host::Placement& placement);

    // No pointer to the component instance: that is the owner.
    CSymbol* m_pSymbol = nullptr;
    int m_GateIndex = 0;
    host::Placement m_Placement;
    bool m_bPlaced = false;
    host::ItemList<CPadInstance> m_Pads;
    host::ItemList<CFreeCopper> m_Copper;
    host::ItemList<CFreeText> m_Texts;
};

class CComponentInstance : public CDesignItem {
    DECLARE_DESIGN_ITEM(CComponentInstance)
public:
    CComponentInstance() = default;
    // A copy owns copies of the symbol instances.
    CComponentInstance(const CComponentInstance& other);

    const CString& GetName() const { return m_Name; }
    void SetName(const char* name);
    CComponent* GetComponent() const { return m_pComponent; }
    const CString& GetPackage() const { return m_Package.Get(); }
    void SetPackage(const char* package) {
        WillChange();
        m_Package.Set(package ? package : "");
    }
    const CString& GetValueText() const { return m_Value.Get(); }
    void SetValueText(const char* value) {
        WillChange();
        m_Value.Set(value ? value : "");
    }

    // Four display switches of the instance's name text.
    void GetNameDisplayed(bool& first, bool& second, bool& third, bool& fourth) const;
    void SetNameDisplayed(bool first, bool second, bool third, bool fourth);
    bool GetNameDisplayed(int which) const { return which >= 0 && which < 4 && m_NameDisplayed[which]; }

    // Places or unplaces every symbol instance.
    void SetPlaced(bool placed);
    bool IsPlaced() const;

    CSymbolInstance* FirstSymbolInstance(POSITION& pos) const { return m_SymbolInstances.First(pos); }
    CSymbolInstance* NextSymbolInstance(POSITION& pos) const { return m_SymbolInstances.Next(pos); }
    CSymbolInstance* FirstUnplacedSymbolInstance() const;
    // The symbol instance of a gate (by position from 0), or null.
    CSymbolInstance* GetSymbolInstance(int gate) const { return m_SymbolInstances.At(gate); }
    int CountSymbolInstances() const { return m_SymbolInstances.Count(); }
    CBox GetExtents() const override;

    void RemapReferences(const host::CloneMap& map) override;
    void ForEachChild(const std::function<void(CDesignItem&)>& fn) override;

private:
    friend class CDesign;
    CString m_Name;
    CComponent* m_pComponent = nullptr;
    // Packages and values repeat across the parts of a board: held once.
    host::SharedText m_Package;
    host::SharedText m_Value;
    bool m_NameDisplayed[4] = {true, false, false, false};
    host::ItemList<CSymbolInstance> m_SymbolInstances;
};

// An item's owner is set when its owner's tree joins a design, and for the
// items of a copy when the copy is made; a pad or symbol instance made or
// copied on its own has none.
inline CSymbolInstance* CPadInstance::GetSymbolInstance() const {
    return static_cast<CSymbolInstance*>(GetParentItem());
}

inline CComponentInstance* CSymbolInstance::GetComponentInstance() const {
    return static_cast<CComponentInstance*>(GetParentItem());
}
