#pragma once
// CSymbol: a footprint (PCB) or symbol drawing (schematic) of the library:
// pads numbered by terminal, texts and copper, around its origin.
#include "design/graphics.h"

class CSymbol : public CDesignItem {
    DECLARE_DESIGN_ITEM(CSymbol)
public:
    CSymbol() = default;
    explicit CSymbol(const char* name) : m_Name(name) {}

    const CString& GetName() const { return m_Name; }
    void SetName(const char* name);
    const CPoint& GetOrigin() const { return m_Origin; }
    void SetOrigin(const CPoint& p) {
        WillChange();
        m_Origin = p;
    }

    // A new pad; without a number of its own it takes the next terminal number.
    CFreePad* AddPad(CPadStyle* style, const CPoint& position, CLayer* layer = nullptr);
    CFreePad* AddPad(const CFreePad& localPad);
    CFreePad* FindPad(int terminal) const;
    CFreePad* FirstPad(POSITION& pos) const { return m_Pads.First(pos); }
    CFreePad* NextPad(POSITION& pos) const { return m_Pads.Next(pos); }
    int CountPads() const { return m_Pads.Count(); }
    void DeletePad(CFreePad* pad);

    CFreeText* AddText(const CFreeText& localText);
    CFreeText* FirstText(POSITION& pos) const { return m_Texts.First(pos); }
    CFreeText* NextText(POSITION& pos) const { return m_Texts.Next(pos); }
    int CountText() const { return m_Texts.Count(); }
    void DeleteText(CFreeText* text);

    CFreeCopper* AddCopper();
    CFreeCopper* AddCopper(const CFreeCopper& localCopper);
    CFreeCopper* FirstCopper(POSITION& pos) const { return m_Copper.First(pos); }
    CFreeCopper* NextCopper(POSITION& pos) const { return m_Copper.Next(pos); }
    int CountCopper() const { return m_Copper.Count(); }
    void DeleteCopper(CFreeCopper* copper);

    // Turns every pad, text, copper item and value position about centre.
    void RotateBy(CAngle angle, const CPoint& centre);
    // Mirrors every pad and copper item about the vertical line through x;
    // texts and value positions keep y and take x' = 2x - x (no other change).
    void MirrorAbout(std::int32_t x);
    // Box of the pads, texts and copper.
    CBox GetBox() const;
    CBox GetExtents() const override { return GetBox(); }

    void ForEachChild(const std::function<void(CDesignItem&)>& fn) override;

private:
    CString m_Name;
    CPoint m_Origin;
    host::ItemList<CFreePad> m_Pads;
    host::ItemList<CFreeText> m_Texts;
    host::ItemList<CFreeCopper> m_Copper;
};
