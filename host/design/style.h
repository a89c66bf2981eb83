#pragma once
// Styles of a design: pad styles (with per-layer exceptions), track, line and
// text styles, and net classes.
#include <array>
#include <map>

#include "design/item.h"

class CLayer;
class CFreePad;

// Pad shape codes. 11, 12 and 24 draw like round, 13 like finger, 14 like
// bullet, and 6, 7, 15, 16 and 17 like rectangle.
enum EPadShape { PadRound = 0, PadSquare = 1, PadRectangle = 2, PadFinger = 3, PadBullet = 4, PadOctagon = 9 };

// A shape that replaces a pad style's own shape on one layer.
struct CPadException {
    int shape = PadRound;
    int size = 0;
    int second = 0;
    int third = 0;
    int fourth = 0;
    friend bool operator==(const CPadException&, const CPadException&) = default;
};

// The twelve values that identify a pad style, in the host's order: shape,
// size, length, third, fourth, drill, further (the hole's shape), plated,
// hole second dimension, hole third dimension, spare, hole flag.
struct CPadStyleValues {
    int shape = PadRound;
    int size = 0;
    int length = 0;
    int third = 0;
    int fourth = 0;
    int drill = 0;
    int further = 0;
    bool plated = true;
    int holeSecond = 0;
    int holeThird = 0;
    int spare = 0;
    bool holeFlag = false;
    friend auto operator<=>(const CPadStyleValues&, const CPadStyleValues&) = default;
};

class CPadStyle : public CDesignItem {
    DECLARE_DESIGN_ITEM(CPadStyle)
public:
    CPadStyle() = default;
    CPadStyle(const char* name, const CPadStyleValues& values) : m_Name(name), m_Values(values) {}
    CPadStyle(int shape, int size, int length = 0, int drill = 0);

    const CString& GetName() const { return m_Name; }
    void SetName(const char* name);

    const CPadStyleValues& GetValues() const { return m_Values; }
    void SetValues(const CPadStyleValues& values);
    int GetShape() const { return m_Values.shape; }
    void SetShape(int shape);
    int GetSize() const { return m_Values.size; }
    void SetSize(int size);
    int GetLength() const { return m_Values.length; }  // second dimension
    void SetLength(int length);
    int GetThird() const { return m_Values.third; }
    void SetThird(int value);
    int GetFourth() const { return m_Values.fourth; }
    void SetFourth(int value);
    int GetDrill() const { return m_Values.drill; }
    void SetDrill(int drill);
    int GetHoleShape() const { return m_Values.further; }
    void SetHoleShape(int shape);
    bool GetPlated() const { return m_Values.plated; }
    void SetPlated(bool plated);
    int GetHoleSecond() const { return m_Values.holeSecond; }
    int GetHoleThird() const { return m_Values.holeThird; }
    bool GetHoleFlag() const { return m_Values.holeFlag; }

    // A style that belongs to one pad alone (a private style), or null.
    CFreePad* GetOwnerPad() const { return m_pOwnerPad; }
    void SetOwnerPad(CFreePad* pad) {
        WillChange();
        m_pOwnerPad = pad;
    }

    // The shape used on one layer instead of the style's own, or null.
    CPadException* GetException(const CLayer* layer, bool create = false);
    void SetException(CLayer* layer, const CPadException& exception);
    void DeleteException(const CLayer* layer);
    int CountExceptions() const { return static_cast<int>(m_Exceptions.size()); }
    const std::map<CLayer*, CPadException>& Exceptions() const { return m_Exceptions; }

    // The hole takes the whole pad.
    bool IsDrilledOut() const { return m_Values.drill > 0 && m_Values.drill >= m_Values.size; }

    static bool HasSecondDimension(int shape);
    static bool HasThirdDimension(int shape);
    static bool HasFourthDimension(int shape);
    static const char* GetShapeName(int shape);

    // Equal values and equal exceptions (the names are not compared).
    bool operator==(const CPadStyle& other) const;

    void RemapReferences(const host::CloneMap& map) override;

private:
    void Changed();

    CString m_Name;
    CPadStyleValues m_Values;
    CFreePad* m_pOwnerPad = nullptr;
    std::map<CLayer*, CPadException> m_Exceptions;
};

// Track and line styles: a name and a width.
class CTrackStyle : public CDesignItem {
    DECLARE_DESIGN_ITEM(CTrackStyle)
public:
    CTrackStyle() = default;
    CTrackStyle(const char* name, int width) : m_Name(name), m_Width(width) {}
    const CString& GetName() const { return m_Name; }
    void SetName(const char* name);
    int GetWidth() const { return m_Width; }
    void SetWidth(int width);

private:
    CString m_Name;
    int m_Width = 0;
};

class CLineStyle : public CDesignItem {
    DECLARE_DESIGN_ITEM(CLineStyle)
public:
    CLineStyle() = default;
    CLineStyle(const char* name, int width) : m_Name(name), m_Width(width) {}
    const CString& GetName() const { return m_Name; }
    void SetName(const char* name);
    int GetWidth() const { return m_Width; }
    void SetWidth(int width);

private:
    CString m_Name;
    int m_Width = 0;
};

// A text style: its "width" is the text height, its line width the stroke.
class CTextStyle : public CDesignItem {
    DECLARE_DESIGN_ITEM(CTextStyle)
public:
    CTextStyle() = default;
    CTextStyle(const char* name, int height, int lineWidth, bool flag = false, const char* font = nullptr)
        : m_Name(name), m_Height(height), m_LineWidth(lineWidth), m_bFlag(flag), m_Font(font) {}
    const CString& GetName() const { return m_Name; }
    void SetName(const char* name) {
        WillChange();
        m_Name = name;
    }
    int GetWidth() const { return m_Height; }
    void SetWidth(int height);
    int GetHeight() const { return m_Height; }
    int GetLineWidth() const { return m_LineWidth; }
    void SetLineWidth(int width);
    bool GetFlag() const { return m_bFlag; }
    const CString& GetFont() const { return m_Font; }

private:
    void Changed();
    CString m_Name;
    int m_Height = 0;
    int m_LineWidth = 0;
    bool m_bFlag = false;
    CString m_Font;
};

class CNetClass : public CDesignItem {
    DECLARE_DESIGN_ITEM(CNetClass)
public:
    CNetClass() = default;
    CNetClass(const char* name, int kind, CTrackStyle* nominal, CTrackStyle* minimum, CPadStyle* via)
        : m_Name(name), m_Kind(kind), m_pNominal(nominal), m_pMinimum(minimum), m_pVia(via) {}

    const CString& GetName() const { return m_Name; }
    void SetName(const char* name);
    // The class kind (power nets and the like); 0 for a plain class.
    int GetKind() const { return m_Kind; }
    void SetKind(int kind) {
        WillChange();
        m_Kind = kind;
    }
    CTrackStyle* GetNominalStyle() const { return m_pNominal; }
    void SetNominalStyle(CTrackStyle* style) {
        WillChange();
        m_pNominal = style;
    }
    CTrackStyle* GetMinimumStyle() const { return m_pMinimum; }
    void SetMinimumStyle(CTrackStyle* style) {
        WillChange();
        m_pMinimum = style;
    }
    CPadStyle* GetViaStyle() const { return m_pVia; }
    void SetViaStyle(CPadStyle* style) {
        WillChange();
        m_pVia = style;
    }
    // Widths of the two track styles; 0 without a style.
    int GetNominalWidth() const;
    int GetMinimumWidth() const;

    void RemapReferences(const host::CloneMap& map) override;

private:
    CString m_Name;
    int m_Kind = 0;
    CTrackStyle* m_pNominal = nullptr;
    CTrackStyle* m_pMinimum = nullptr;
    CPadStyle* m_pVia = nullptr;
};
