/*
 * Keeps an axis-aligned rectangle whose low corner does not pass its high corner: the constructors
 * sort the corners, and Include only moves them outwards. The empty flag, not the corner values,
 * says whether there is a rectangle, so Include, Grow and the tests consult it first. Covers and
 * operator& build on Intersects and get their handling of empty boxes from it.
 */
#include "figura/box.h"

#include <algorithm>
#include <limits>

namespace {

// Sides stop at the edge of the 32-bit range instead of wrapping round.
std::int32_t Moved(std::int32_t side, std::int64_t by) {
    // The addition runs in 64 bits, so the sum is exact before it is clamped.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(side + by, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

CBox::CBox(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) : CBox(CPoint(x1, y1), CPoint(x2, y2)) {}

CBox::CBox(const CPoint& a, const CPoint& b)
    : m_Low(std::min(a.x, b.x), std::min(a.y, b.y)), m_High(std::max(a.x, b.x), std::max(a.y, b.y)), m_bEmpty(false) {}

void CBox::Include(const CPoint& p) {
    if (m_bEmpty) {
        m_Low = m_High = p;
        m_bEmpty = false;
        return;
    }
    m_Low = CPoint(std::min(m_Low.x, p.x), std::min(m_Low.y, p.y));
    m_High = CPoint(std::max(m_High.x, p.x), std::max(m_High.y, p.y));
}

void CBox::Include(const CBox& other) {
    // An empty box still has corner values, which would otherwise be taken in as real points.
    if (other.m_bEmpty) return;
    Include(other.m_Low);
    Include(other.m_High);
}

// For a box 10 wide and 10 high, -5 leaves the single middle point, while -6 needs 12 and empties
// it.
void CBox::Grow(std::int32_t by) {
    if (m_bEmpty) return;
    // Shrinking past the middle is decided before the sides are clamped.
    if (by < 0 && (Width() < -2 * static_cast<std::int64_t>(by) || Height() < -2 * static_cast<std::int64_t>(by))) {
        SetEmpty();
        return;
    }
    // Negated in 64 bits because the smallest 32-bit value has no positive counterpart.
    m_Low = CPoint(Moved(m_Low.x, -static_cast<std::int64_t>(by)), Moved(m_Low.y, -static_cast<std::int64_t>(by)));
    m_High = CPoint(Moved(m_High.x, by), Moved(m_High.y, by));
}

CPoint CBox::Centre() const {
    return CPoint(static_cast<std::int32_t>((static_cast<std::int64_t>(m_Low.x) + m_High.x) / 2),
                  static_cast<std::int32_t>((static_cast<std::int64_t>(m_Low.y) + m_High.y) / 2));
}

bool CBox::Contains(const CPoint& p) const {
    return !m_bEmpty && p.x >= m_Low.x && p.x <= m_High.x && p.y >= m_Low.y && p.y <= m_High.y;
}

bool CBox::Intersects(const CBox& other) const {
    return !m_bEmpty && !other.m_bEmpty && other.m_Low.x <= m_High.x && other.m_High.x >= m_Low.x &&
           other.m_Low.y <= m_High.y && other.m_High.y >= m_Low.y;
}

int CBox::Covers(const CBox& other) const {
    if (!Intersects(other)) return 0;
    // Two opposite corners are enough, since both boxes are axis-aligned.
    if (Contains(other.m_Low) && Contains(other.m_High)) return 2;
    return 1;
}

CBox CBox::operator&(const CBox& other) const {
    if (!Intersects(other)) return CBox();
    // Boxes that only touch give a box of zero width or height, which is not empty.
    return CBox(CPoint(std::max(m_Low.x, other.m_Low.x), std::max(m_Low.y, other.m_Low.y)),
                CPoint(std::min(m_High.x, other.m_High.x), std::min(m_High.y, other.m_High.y)));
}
