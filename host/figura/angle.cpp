#include "figura/angle.h"

#include <cmath>
#include <numbers>

int CAngle::FromDegrees(double degrees) { return static_cast<int>(std::lround(degrees * 1000.0)); }

int CAngle::AngleNormalize(int thousandths) {
    int folded = thousandths % 360000;
    return folded < 0 ? folded + 360000 : folded;
}

double CAngle::Radians() const { return m_Value / 1000.0 * std::numbers::pi / 180.0; }
