#include "set/spacing_steps.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "set/alignment.h"
#include "set/cell_hash.h"

namespace tessellan {

namespace {

// Points whose nearest neighbours are looked for: each costs a walk of the
// whole set, so a fixed few keep this linear.
constexpr std::size_t kSamples = 16;

// The square of the offset's length, in floating point: coordinates of 32 bits overflow a square of 64.
double Square(std::int64_t dx, std::int64_t dy) {
    const double x = static_cast<double>(dx), y = static_cast<double>(dy);
    return x * x + y * y;
}

}  // namespace

std::vector<Shift> SpacingSteps(const std::vector<CPoint>& points, std::int64_t tolerance, std::size_t count) {
    tolerance = std::max<std::int64_t>(tolerance, 0);
    CShiftVotes steps(tolerance);
    const std::size_t samples = std::min(points.size(), kSamples);
    for (std::size_t s = 0; s < samples; ++s) {
        const CPoint& from = points[(2 * s + 1) * points.size() / (2 * samples)];
        auto offset = [&](const CPoint& to) { return Shift{std::int64_t{to.x} - from.x, std::int64_t{to.y} - from.y}; };
        auto samePlace = [&](const Shift& o) { return Distance(o.m_Dx, 0) <= tolerance && Distance(o.m_Dy, 0) <= tolerance; };
        double nearest = std::numeric_limits<double>::infinity();
        for (const CPoint& to : points) {
            const Shift o = offset(to);
            if (!samePlace(o)) nearest = std::min(nearest, Square(o.m_Dx, o.m_Dy));
        }
        if (!std::isfinite(nearest)) continue;
        const double reach = std::sqrt(nearest) + static_cast<double>(tolerance), within = reach * reach;
        // All the neighbours as near, within the tolerance: on a grid, one a side.
        for (const CPoint& to : points) {
            const Shift o = offset(to);
            if (samePlace(o) || Square(o.m_Dx, o.m_Dy) > within) continue;
            steps.Vote(o.m_Dx, o.m_Dy);
            steps.Vote(-o.m_Dx, -o.m_Dy);
        }
    }
    std::vector<Shift> found;
    for (const TShiftCount& step : steps.TopVotes(count)) found.push_back(Shift{step.m_Dx, step.m_Dy});
    return found;
}

}  // namespace tessellan
