#pragma once
// CSegment: one stretch of an outline. A segment runs from its start to its
// end; a sweep of 0 is a straight line, otherwise an arc of that many
// thousandths of a degree (its magnitude counts) turning counter-clockwise
// (y up) when the direction flag is set.
#include <cstdint>

#include "afx/basics.h"
#include "figura/angle.h"
#include "figura/box.h"

class CSegment {
public:
    CSegment() = default;
    CSegment(const CPoint& start, const CPoint& end, CAngle sweep = CAngle(), bool direction = true)
        : m_Start(start), m_End(end), m_Sweep(sweep), m_bDirection(direction) {}

    const CPoint& GetStart() const { return m_Start; }
    const CPoint& GetEnd() const { return m_End; }
    CAngle GetSweep() const { return m_Sweep; }
    bool GetDirection() const { return m_bDirection; }
    bool IsArc() const { return m_Sweep.ThouDegrees() != 0; }

    void SetStart(const CPoint& p) { m_Start = p; }
    void SetEnd(const CPoint& p) { m_End = p; }
    void SetSweep(CAngle sweep) { m_Sweep = sweep; }
    void SetDirection(bool direction) { m_bDirection = direction; }
    void Reverse();  // swaps the ends; an arc keeps its circle and turns the other way

    double Length() const;  // along the arc for an arc
    // An arc's centre (rounded) and radius; a line's midpoint and 0.
    CPoint Centre() const;
    double Radius() const;
    CBox Box() const;  // an arc's box reaches its extreme points, not just its ends
    // Distance from point to the segment; nearest gets the closest point on it.
    double NearPoint(const CPoint& point, CPoint& nearest) const;

    void Shift(const CPoint& by);
    void Rotate(CAngle angle, const CPoint& centre);
    void Mirror(std::int32_t x);  // about the vertical line through x; arcs turn the other way

    friend bool operator==(const CSegment&, const CSegment&) = default;

protected:
    CPoint m_Start;
    CPoint m_End;
    CAngle m_Sweep;
    bool m_bDirection = true;
};
