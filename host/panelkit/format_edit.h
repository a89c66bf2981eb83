#pragma once
// Panelkit's length edit: holds a length in design units and shows it in
// the design's units and precision. The user may type a number in the
// design's units, or follow it with the name of another unit ("25mil",
// "0.5 mm").
#include "afx/window.h"

class CDesign;

class CFormatEdit : public CEdit {
public:
    CFormatEdit() = default;
    explicit CFormatEdit(const CDesign* design) : m_pDesign(design) {}

    void SetDesign(const CDesign* design) { m_pDesign = design; }
    const CDesign* GetDesign() const { return m_pDesign; }

    void SetValue(long dsu);
    // False, with `dsu` left as it was, when the text is no length that
    // design units can hold.
    bool GetValue(long& dsu) const;

    // The length a text stands for, in design units; false when it is none.
    static bool ParseLength(const char* text, int defaultUnits, long& dsu);

private:
    const CDesign* m_pDesign = nullptr;
};

// Exchanges a length edit's value; a text that is no length tells the user
// and fails the exchange.
void DDX_FormatEdit(CDataExchange* pDX, CFormatEdit& edit, long& dsu);
