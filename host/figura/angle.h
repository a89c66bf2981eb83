#pragma once
// CAngle: an angle in thousandths of a degree (90000 is a right angle).
// Built from an int it takes thousandths; built from a double, degrees.
#include <compare>

class CAngle {
public:
    constexpr CAngle() = default;
    constexpr CAngle(int thousandths) : m_Value(thousandths) {}
    CAngle(double degrees) : m_Value(FromDegrees(degrees)) {}

    // Degrees to thousandths, rounded half away from zero, saturated at the
    // int range; NaN gives 0.
    static int FromDegrees(double degrees);
    // Folds thousandths into one turn, [0, 360000).
    static int AngleNormalize(int thousandths);

    constexpr int ThouDegrees() const { return m_Value; }
    constexpr operator int() const { return m_Value; }
    double Degrees() const { return m_Value / 1000.0; }
    double Radians() const;
    CAngle Normalized() const { return CAngle(AngleNormalize(m_Value)); }

    constexpr CAngle operator-() const { return CAngle(-m_Value); }
    constexpr CAngle operator+(CAngle o) const { return CAngle(m_Value + o.m_Value); }
    constexpr CAngle operator-(CAngle o) const { return CAngle(m_Value - o.m_Value); }
    CAngle& operator+=(CAngle o) { m_Value += o.m_Value; return *this; }
    CAngle& operator-=(CAngle o) { m_Value -= o.m_Value; return *this; }
    friend constexpr bool operator==(CAngle a, CAngle b) { return a.m_Value == b.m_Value; }
    friend constexpr auto operator<=>(CAngle a, CAngle b) { return a.m_Value <=> b.m_Value; }

private:
    int m_Value = 0;
};
