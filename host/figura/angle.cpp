#include "figura/angle.h"

#include <cmath>
#include <limits>
#include <numbers>

int CAngle::FromDegrees(double degrees) {
    // Angles read from files can be anything: out of range they stop at the
    // int range rather than wrap, and a NaN is no turn.
    const double thousandths = std::round(degrees * 1000.0);
    if (std::isnan(thousandths)) return 0;
    if (thousandths <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (thousandths >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(thousandths);
}

int CAngle::AngleNormalize(int thousandths) {
    int folded = thousandths % 360000;
    return folded < 0 ? folded + 360000 : folded;
}

double CAngle::Radians() const { return m_Value / 1000.0 * std::numbers::pi / 180.0; }
