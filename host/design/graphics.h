#pragma once
// Free items of a design (and of symbols): pads, texts, copper with its
// terminals, boards, areas, overlays, and the drawings that own free pads.
#include "design/connect.h"
#include "design/item_list.h"
#include "figura/shape.h"

class CLineStyle;
class CTextStyle;
class CFreeCopper;

namespace host {
// The box a one-line text takes, estimated from the style's height and the
// number of characters; position is the text's anchor, about which it turns.
CBox EstimateTextExtents(const CString& text, const CTextStyle* style, const CPoint& position, CAngle rotation,
                         bool mirror);
}  // namespace host

// An item drawn as an outline with a line style.
class CShapeItem : public CLayeredItem {
    DECLARE_RUNTIME_CLASS(CShapeItem)
public:
    // The outline handed out may be changed by the caller.
    CShape& GetShape() {
        WillChange();
        return m_Shape;
    }
    const CShape& GetShape() const { return m_Shape; }
    void SetShape(const CShape& shape) {
        WillChange();
        m_Shape = shape;
    }
    CLineStyle* GetStyle() const { return m_pStyle; }
    void SetStyle(CLineStyle* style) {
        WillChange();
        m_pStyle = style;
    }
    // Width of the line style (0 without one).
    int GetWidth() const;
    CBox GetExtents() const override;
    virtual void Shift(const CPoint& by);

    void RemapReferences(const host::CloneMap& map) override;

protected:
    CShapeItem() = default;

private:
    CShape m_Shape;
    CLineStyle* m_pStyle = nullptr;
};

// A pad on its own: a free pad of the design, or a pad of a symbol (whose
// number is its terminal number).
class CFreePad : public CPadItem {
    DECLARE_DESIGN_ITEM(CFreePad)
public:
    CFreePad() = default;
    CFreePad(CPadStyle* style, const CPoint& position, CLayer* layer = nullptr);

    int GetNumber() const { return m_Number; }
    void SetNumber(int number) {
        WillChange();
        m_Number = number;
    }
    const CString& GetName() const { return m_Name; }
    void SetName(const char* name) {
        WillChange();
        m_Name = name;
    }
    // The drawing (drill table, layer stack) that owns the pad, or null.
    CDesignItem* GetOwner() const { return m_pOwner; }
    void SetOwner(CDesignItem* owner) {
        WillChange();
        m_pOwner = owner;
    }

    void RemapReferences(const host::CloneMap& map) override;

private:
    int m_Number = 0;
    CString m_Name;
    CDesignItem* m_pOwner = nullptr;
};

class CFreeText : public CLayeredItem {
    DECLARE_DESIGN_ITEM(CFreeText)
public:
    CFreeText() = default;
    CFreeText(const char* text, const CPoint& position, CTextStyle* style = nullptr)
        : m_Text(text), m_Position(position), m_pStyle(style) {}

    const CString& GetText() const { return m_Text; }
    void SetText(const char* text) {
        WillChange();
        m_Text = text;
    }
    const CPoint& GetPosition() const { return m_Position; }
    void SetPosition(const CPoint& p) {
        WillChange();
        m_Position = p;
    }
    void Shift(const CPoint& by) {
        WillChange();
        m_Position += by;
    }
    CTextStyle* GetStyle() const { return m_pStyle; }
    void SetStyle(CTextStyle* style) {
        WillChange();
        m_pStyle = style;
    }
    CAngle GetRotation() const { return m_Rotation; }
    void SetRotation(CAngle angle) {
        WillChange();
        m_Rotation = CAngle::AngleNormalize(angle.ThouDegrees());
    }
    void Rotate(CAngle angle) { SetRotation(m_Rotation + angle); }
    bool GetMirror() const { return m_bMirror; }
    void SetMirror(bool mirror) {
        WillChange();
        m_bMirror = mirror;
    }
    void Mirror() {
        WillChange();
        m_bMirror = !m_bMirror;
    }
    int GetAlignment() const { return m_Alignment; }
    void SetAlignment(int alignment) {
        WillChange();
        m_Alignment = alignment;
    }
    // An estimate from the style's height and the number of characters.
    CBox GetExtents() const override;

    void RemapReferences(const host::CloneMap& map) override;

private:
    CString m_Text;
    CPoint m_Position;
    CTextStyle* m_pStyle = nullptr;
    CAngle m_Rotation;
    bool m_bMirror = false;
    int m_Alignment = 0;
};

// A point of a copper item where a net's node can stand.
class CCopperTerminal : public CNodeItem {
    DECLARE_DESIGN_ITEM(CCopperTerminal)
public:
    CCopperTerminal() = default;
    explicit CCopperTerminal(const CPoint& position) : m_Position(position) {}
    CPoint GetPosition() const override { return m_Position; }
    void SetPosition(const CPoint& p) {
        WillChange();
        m_Position = p;
    }
    CFreeCopper* GetCopper() const { return m_pCopper; }

    void RemapReferences(const host::CloneMap& map) override;

private:
    friend class CFreeCopper;
    CPoint m_Position;
    CFreeCopper* m_pCopper = nullptr;
};

class CFreeCopper : public CShapeItem {
    DECLARE_DESIGN_ITEM(CFreeCopper)
public:
    CFreeCopper() = default;

    CNet* GetNet() const { return m_Links.Get() ? m_Links.Get()->net : nullptr; }
    void SetNet(CNet* net);
    bool GetFilled() const { return m_bFilled; }
    void SetFilled(bool filled) {
        WillChange();
        m_bFilled = filled;
    }
    int GetType() const { return m_Type; }
    void SetType(int type) {
        WillChange();
        m_Type = type;
    }
    // In a symbol: the terminal number of the pad this copper belongs to (0 for none).
    int GetTerminalNumber() const { return m_Links.Get() ? m_Links.Get()->terminalNumber : 0; }
    void SetTerminalNumber(int number);
    // The outline is closed and does not cross itself at its segment ends.
    bool IsValidShape() const;

    CCopperTerminal* AddTerminal(const CPoint& position);
    CCopperTerminal* FirstTerminal(POSITION& pos) const {
        pos = nullptr;
        return m_Links.Get() ? m_Links.Get()->terminals.First(pos) : nullptr;
    }
    CCopperTerminal* NextTerminal(POSITION& pos) const {
        return m_Links.Get() ? m_Links.Get()->terminals.Next(pos) : nullptr;
    }
    int CountTerminals() const { return m_Links.Get() ? m_Links.Get()->terminals.Count() : 0; }
    void DeleteTerminal(CCopperTerminal* terminal);
    void Shift(const CPoint& by) override;

    void RemapReferences(const host::CloneMap& map) override;
    void ForEachChild(const std::function<void(CDesignItem&)>& fn) override;

private:
    // What ties copper to a net or a pad: most copper (a symbol's drawing
    // copied into every placed instance) has none of it, so it lives in a
    // block made on first use. Copper given a net gets a terminal on it too,
    // so the net goes with the terminals. Copies copy the block deeply,
    // terminals and all.
    struct Links {
        CNet* net = nullptr;
        int terminalNumber = 0;
        host::ItemList<CCopperTerminal> terminals;
    };
    class LinksHolder {
    public:
        LinksHolder() = default;
        LinksHolder(const LinksHolder& other) : m_p(other.m_p ? std::make_unique<Links>(*other.m_p) : nullptr) {}
        LinksHolder& operator=(const LinksHolder& other) {
            if (this != &other) m_p = other.m_p ? std::make_unique<Links>(*other.m_p) : nullptr;
            return *this;
        }
        LinksHolder(LinksHolder&&) noexcept = default;
        LinksHolder& operator=(LinksHolder&&) noexcept = default;
        ~LinksHolder() = default;

        Links* Get() const { return m_p.get(); }
        Links& Make() {
            if (!m_p) m_p = std::make_unique<Links>();
            return *m_p;
        }

    private:
        std::unique_ptr<Links> m_p;
    };

    int m_Type = 0;
    bool m_bFilled = false;
    LinksHolder m_Links;
};

class CBoard : public CShapeItem {
    DECLARE_DESIGN_ITEM(CBoard)
public:
    CBoard() = default;
};

// Area kinds and keep-out bits.
enum EAreaKind { AreaPlain = 0, AreaTemplate = 1 };
enum EAreaKeepOut { KeepOutBoundary = 1, KeepOutWires = 2, KeepOutVias = 8 };

class CArea : public CShapeItem {
    DECLARE_DESIGN_ITEM(CArea)
public:
    CArea() = default;
    CNet* GetNet() const { return m_pNet; }
    void SetNet(CNet* net) {
        WillChange();
        m_pNet = net;
    }
    int GetKind() const { return m_Kind; }
    void SetKind(int kind) {
        WillChange();
        m_Kind = kind;
    }
    int GetKeepOut() const { return m_KeepOut; }
    void SetKeepOut(int bits) {
        WillChange();
        m_KeepOut = bits;
    }
    // Copper poured into the area (items of the design's free copper).
    void AddCopper(CFreeCopper* copper);
    void RemoveCopper(const CFreeCopper* copper);
    CFreeCopper* FirstCopper(POSITION& pos) const;
    CFreeCopper* NextCopper(POSITION& pos) const;

    void RemapReferences(const host::CloneMap& map) override;

private:
    CNet* m_pNet = nullptr;
    int m_Kind = AreaPlain;
    int m_KeepOut = 0;
    std::vector<CFreeCopper*> m_Copper;
};

class COverlay : public CShapeItem {
    DECLARE_DESIGN_ITEM(COverlay)
public:
    COverlay() = default;
};

// Drawings that own free pads; only their kind matters to the plug-ins.
class CDrillTable : public CDesignItem {
    DECLARE_DESIGN_ITEM(CDrillTable)
public:
    CDrillTable() = default;
};

class CLayerStack : public CDesignItem {
    DECLARE_DESIGN_ITEM(CLayerStack)
public:
    CLayerStack() = default;
};
