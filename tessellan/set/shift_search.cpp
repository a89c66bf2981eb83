#include "set/shift_search.h"

#include <algorithm>
#include <vector>

#include "set/cell_hash.h"
#include "set/point_windows.h"

namespace tessellan {

namespace {

// Seeds and probes: enough that a seed without a flash, or a probe that an
// unplated hole is, does not hide the shift; few enough that every flash
// meets every seed in time linear in the flashes.
constexpr std::size_t kSeeds = 8;
constexpr std::size_t kProbes = 16;
// A candidate under which fewer probes land is no alignment: a stray
// pairing lands about none, the true shift most of them when most points
// of this set lie on the other.
constexpr int kProbeHitsNeeded = static_cast<int>(kProbes / 4);
// The candidates kept of one seed: the shifts by one pin pitch of a row of
// pins come close to the true one on the probes alone.
constexpr std::size_t kCountedPerSeed = 4;

struct Candidate {
    int hits;
    std::int64_t dx, dy;
};

// `count` indices spread evenly over `size` places, each at `quarters` of its stretch.
std::vector<std::size_t> Spread(std::size_t size, std::size_t count, std::size_t quarters) {
    std::vector<std::size_t> at;
    if (size <= count) {
        for (std::size_t i = 0; i < size; ++i) at.push_back(i);
        return at;
    }
    for (std::size_t i = 0; i < count; ++i) at.push_back(((4 * i + quarters) * size) / (4 * count));
    return at;
}

bool Same(std::int64_t tolerance, const Shift& a, std::int64_t dx, std::int64_t dy) {
    return Distance(a.m_Dx, dx) <= tolerance && Distance(a.m_Dy, dy) <= tolerance;
}

class ShiftSearch {
public:
    ShiftSearch(const std::vector<CPoint>& from, const std::vector<CPoint>& onto, const CPointWindows& windows,
                std::int64_t tolerance)
        : m_From(from), m_Onto(onto), m_Windows(windows), m_Tolerance(std::max<std::int64_t>(tolerance, 0)) {
        for (std::size_t at : Spread(m_From.size(), kProbes, 1)) m_Probes.push_back(m_From[at]);
    }

    std::vector<Shift> Run() {
        std::vector<Shift> found;
        for (std::size_t at : Spread(m_From.size(), kSeeds, 2))
            for (const Candidate& candidate : CandidatesOf(m_From[at]))
                if (std::none_of(found.begin(), found.end(),
                                 [&](const Shift& s) { return Same(m_Tolerance, s, candidate.dx, candidate.dy); }))
                    found.push_back(Shift{candidate.dx, candidate.dy});
        return found;
    }

private:
    // The probes that land, or fewer than `needed` once that many can no longer land.
    int ProbeHits(std::int64_t dx, std::int64_t dy, int needed) const {
        const int allowedMisses = static_cast<int>(m_Probes.size()) - needed;
        int hits = 0, misses = 0;
        for (const CPoint& probe : m_Probes) {
            if (m_Windows.Covers(probe.x + dx, probe.y + dy)) ++hits;
            else if (++misses > allowedMisses) break;
        }
        return hits;
    }

    // The seed's pairings with every point of the other set whose shift lands the most probes, best first.
    std::vector<Candidate> CandidatesOf(const CPoint& seed) const {
        std::vector<Candidate> best;
        const int floor = std::min<int>(kProbeHitsNeeded, static_cast<int>(m_Probes.size()));
        for (const CPoint& other : m_Onto) {
            const std::int64_t dx = std::int64_t{other.x} - seed.x, dy = std::int64_t{other.y} - seed.y;
            const int needed = best.size() < kCountedPerSeed ? floor : std::max(floor, best.back().hits + 1);
            // Once the kept candidates land every probe none can beat them: on a
            // pitch grid that is soon after the seed meets its first flashes.
            if (needed > static_cast<int>(m_Probes.size())) break;
            const int hits = ProbeHits(dx, dy, needed);
            if (hits < needed) continue;
            if (std::any_of(best.begin(), best.end(), [&](const Candidate& c) {
                    return Same(m_Tolerance, Shift{c.dx, c.dy}, dx, dy);
                }))
                continue;
            // After those with as many hits: the first found stays ahead.
            const auto at = std::find_if(best.begin(), best.end(), [hits](const Candidate& c) { return c.hits < hits; });
            best.insert(at, Candidate{hits, dx, dy});
            if (best.size() > kCountedPerSeed) best.pop_back();
        }
        return best;
    }

    const std::vector<CPoint>& m_From;
    const std::vector<CPoint>& m_Onto;
    const CPointWindows& m_Windows;
    std::int64_t m_Tolerance;
    std::vector<CPoint> m_Probes;
};

}  // namespace

std::vector<Shift> SearchShifts(const std::vector<CPoint>& from, const std::vector<CPoint>& onto,
                                const CPointWindows& ontoWindows, std::int64_t tolerance) {
    if (from.empty() || onto.empty()) return {};
    return ShiftSearch(from, onto, ontoWindows, tolerance).Run();
}

int CountLanding(const std::vector<CPoint>& points, const CPointWindows& windows, std::int64_t dx, std::int64_t dy,
                 int toBeat) {
    int count = 0;
    const std::size_t total = points.size();
    for (std::size_t i = 0; i < total; ++i) {
        if (windows.Covers(points[i].x + dx, points[i].y + dy)) ++count;
        else if (static_cast<std::int64_t>(count) + static_cast<std::int64_t>(total - i - 1) <= toBeat) break;
    }
    return count;
}

}  // namespace tessellan
