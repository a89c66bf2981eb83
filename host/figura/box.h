#pragma once
// CBox: an axis-aligned rectangle in design units. A new box is empty until a
// point or box is included.
#include <cstdint>

#include "afx/basics.h"

class CBox {
public:
    CBox() = default;
    CBox(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    CBox(const CPoint& a, const CPoint& b);

    bool IsEmpty() const { return m_bEmpty; }
    void SetEmpty() { m_bEmpty = true; m_Low = m_High = CPoint(); }
    void Include(const CPoint& p);
    void Include(const CBox& other);
    void Grow(std::int32_t by);  // every side moves out by `by`

    const CPoint& GetLow() const { return m_Low; }    // smallest x and y
    const CPoint& GetHigh() const { return m_High; }  // largest x and y
    std::int32_t Left() const { return m_Low.x; }
    std::int32_t Bottom() const { return m_Low.y; }
    std::int32_t Right() const { return m_High.x; }
    std::int32_t Top() const { return m_High.y; }
    std::int64_t Width() const { return static_cast<std::int64_t>(m_High.x) - m_Low.x; }
    std::int64_t Height() const { return static_cast<std::int64_t>(m_High.y) - m_Low.y; }
    CPoint Centre() const;

    bool Contains(const CPoint& p) const;  // edges count
    bool Intersects(const CBox& other) const;
    // 0: no common point, 1: overlap, 2: `other` lies wholly inside this box.
    int Covers(const CBox& other) const;
    CBox operator&(const CBox& other) const;  // intersection; empty when apart

    friend bool operator==(const CBox&, const CBox&) = default;

private:
    CPoint m_Low;
    CPoint m_High;
    bool m_bEmpty = true;
};
