#include "set/shift_search.h"

#include <algorithm>
#include <vector>

#include "drill/drill_points.h"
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
// pairing lands about none, the true shift nearly all.
constexpr int kProbeHitsNeeded = static_cast<int>(kProbes / 4);
// The candidates of one seed counted over every hole: the shifts by one pin
// pitch of a row of pins come close to the true one on the probes alone.
constexpr std::size_t kCountedPerSeed = 4;

struct Candidate {
    int hits;
    std::int64_t dx, dy;
};

std::vector<CPoint> PointsOf(const CDrillPoints& list) {
    std::vector<CPoint> points;
    points.reserve(list.GetCount());
    for (std::size_t i = 0; i < list.GetCount(); ++i) points.push_back(list.GetAt(i).m_Point);
    return points;
}

// `count` indices spread evenly over `size` places, each at `part` of its stretch (in quarters).
std::vector<std::size_t> Spread(std::size_t size, std::size_t count, std::size_t quarters) {
    std::vector<std::size_t> at;
    if (size <= count) {
        for (std::size_t i = 0; i < size; ++i) at.push_back(i);
        return at;
    }
    for (std::size_t i = 0; i < count; ++i) at.push_back(((4 * i + quarters) * size) / (4 * count));
    return at;
}

class ShiftSearch {
public:
    ShiftSearch(const CDrillPoints& drills, const CDrillPoints& flashes, std::int64_t tolerance)
        : m_Holes(PointsOf(drills)), m_Flashes(PointsOf(flashes)), m_Windows(m_Flashes, tolerance),
          m_Tolerance(std::max<std::int64_t>(tolerance, 0)) {
        for (std::size_t at : Spread(m_Holes.size(), kProbes, 1)) m_Probes.push_back(m_Holes[at]);
    }

    ShiftSearchResult Run() {
        for (std::size_t at : Spread(m_Holes.size(), kSeeds, 2)) CountBestOf(CandidatesOf(m_Holes[at]));
        return m_Best;
    }

private:
    bool Lands(const CPoint& hole, std::int64_t dx, std::int64_t dy) const {
        return m_Windows.Covers(hole.x + dx, hole.y + dy);
    }

    bool Same(std::int64_t dx, std::int64_t dy, std::int64_t otherDx, std::int64_t otherDy) const {
        return Distance(dx, otherDx) <= m_Tolerance && Distance(dy, otherDy) <= m_Tolerance;
    }

    // The probes that land, or fewer than `needed` once that many can no longer land.
    int ProbeHits(std::int64_t dx, std::int64_t dy, int needed) const {
        const int allowedMisses = static_cast<int>(m_Probes.size()) - needed;
        int hits = 0, misses = 0;
        for (const CPoint& probe : m_Probes) {
            if (Lands(probe, dx, dy)) ++hits;
            else if (++misses > allowedMisses) break;
        }
        return hits;
    }

    // The seed's pairings with every flash whose shift lands the most probes, best first.
    std::vector<Candidate> CandidatesOf(const CPoint& seed) const {
        std::vector<Candidate> best;
        const int floor = std::min<int>(kProbeHitsNeeded, static_cast<int>(m_Probes.size()));
        for (const CPoint& flash : m_Flashes) {
            const std::int64_t dx = std::int64_t{flash.x} - seed.x, dy = std::int64_t{flash.y} - seed.y;
            const int needed = best.size() < kCountedPerSeed ? floor : std::max(floor, best.back().hits + 1);
            const int hits = ProbeHits(dx, dy, needed);
            if (hits < needed) continue;
            if (std::any_of(best.begin(), best.end(), [&](const Candidate& c) { return Same(dx, dy, c.dx, c.dy); }))
                continue;
            // After those with as many hits: the first found stays ahead.
            const auto at = std::find_if(best.begin(), best.end(), [hits](const Candidate& c) { return c.hits < hits; });
            best.insert(at, Candidate{hits, dx, dy});
            if (best.size() > kCountedPerSeed) best.pop_back();
        }
        return best;
    }

    // The holes that land, or no more than `toBeat` once the rest cannot beat it.
    int CountHoles(std::int64_t dx, std::int64_t dy, int toBeat) const {
        int count = 0;
        const std::size_t total = m_Holes.size();
        for (std::size_t i = 0; i < total; ++i) {
            if (Lands(m_Holes[i], dx, dy)) ++count;
            else if (static_cast<std::size_t>(count) + (total - i - 1) <= static_cast<std::size_t>(toBeat)) break;
        }
        return count;
    }

    void CountBestOf(const std::vector<Candidate>& candidates) {
        for (const Candidate& candidate : candidates) {
            if (std::any_of(m_Counted.begin(), m_Counted.end(),
                            [&](const Candidate& c) { return Same(candidate.dx, candidate.dy, c.dx, c.dy); }))
                continue;
            m_Counted.push_back(candidate);
            const int holes = CountHoles(candidate.dx, candidate.dy, m_Best.m_Holes);
            if (holes > m_Best.m_Holes) m_Best = ShiftSearchResult{holes, candidate.dx, candidate.dy};
        }
    }

    std::vector<CPoint> m_Holes;
    std::vector<CPoint> m_Flashes;
    CPointWindows m_Windows;
    std::int64_t m_Tolerance;
    std::vector<CPoint> m_Probes;
    std::vector<Candidate> m_Counted;  // shifts already counted over every hole
    ShiftSearchResult m_Best;
};

}  // namespace

ShiftSearchResult SearchShift(const CDrillPoints& drills, const CDrillPoints& flashes, std::int64_t tolerance) {
    if (drills.IsEmpty() || flashes.IsEmpty()) return {};
    return ShiftSearch(drills, flashes, tolerance).Run();
}

}  // namespace tessellan
