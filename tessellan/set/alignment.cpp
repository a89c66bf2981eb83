#include "set/alignment.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "drill/drill_points.h"
#include "set/cell_hash.h"
#include "set/point_windows.h"
#include "set/shift_search.h"
#include "set/spacing_steps.h"

namespace tessellan {

namespace {

// value * factor, rounded half away from zero.
std::int64_t ScaledValue(std::int64_t value, double factor) {
    const double product = static_cast<double>(value) * factor;
    return static_cast<std::int64_t>(product < 0 ? -std::floor(-product + 0.5) : std::floor(product + 0.5));
}

// The four values of a bounding box, kept apart from the list while it is scaled.
struct Extent {
    std::int64_t left = 0, bottom = 0, right = 0, top = 0;
    std::int64_t Width() const { return right - left; }
    std::int64_t Height() const { return top - bottom; }
    void Scale(double factor) {
        left = ScaledValue(left, factor);
        bottom = ScaledValue(bottom, factor);
        right = ScaledValue(right, factor);
        top = ScaledValue(top, factor);
    }
};

Extent ExtentOf(const CDrillPoints& points) {
    const CBox box = points.BoundingBox();
    return Extent{box.Left(), box.Bottom(), box.Right(), box.Top()};
}

// Whether `big` exceeds 8 times `small` on an axis where `small` is not 0.
bool FarLarger(std::int64_t big, std::int64_t small) { return small != 0 && big > 8 * small; }

std::vector<CPoint> PointsOf(const CDrillPoints& list) {
    std::vector<CPoint> points;
    points.reserve(list.GetCount());
    for (std::size_t i = 0; i < list.GetCount(); ++i) points.push_back(list.GetAt(i).m_Point);
    return points;
}

std::vector<CPoint> ReadPointsOf(const CDrillPoints& list) {
    std::vector<CPoint> points;
    points.reserve(list.GetCount());
    for (std::size_t i = 0; i < list.GetCount(); ++i) points.push_back(list.GetAt(i).m_Read);
    return points;
}

// The shifts put forward, each counted over every hole once: the first that
// lands the most holes stays, so that the data as read, counted first, is
// not moved by a shift that lands no more.
class LandingCount {
public:
    LandingCount(const std::vector<CPoint>& holes, const CPointWindows& flashes, std::int64_t tolerance)
        : m_Holes(holes), m_Flashes(flashes), m_Tolerance(tolerance) {}

    void Consider(const Shift& shift) {
        if (std::any_of(m_Counted.begin(), m_Counted.end(), [&](const Shift& s) {
                return Distance(s.m_Dx, shift.m_Dx) <= m_Tolerance && Distance(s.m_Dy, shift.m_Dy) <= m_Tolerance;
            }))
            return;
        m_Counted.push_back(shift);
        const int holes = CountLanding(m_Holes, m_Flashes, shift.m_Dx, shift.m_Dy, m_Landed);
        if (m_Counted.size() > 1 && holes <= m_Landed) return;
        m_Landed = holes;
        m_Best = shift;
    }

    // As Consider, without looking for the shifts counted before: for many
    // shifts that a short list of holes makes, each count is cheap.
    void Recount(const Shift& shift) {
        const int holes = CountLanding(m_Holes, m_Flashes, shift.m_Dx, shift.m_Dy, m_Landed);
        if (holes <= m_Landed) return;
        m_Counted.push_back(shift);
        m_Landed = holes;
        m_Best = shift;
    }

    // From the best shift, to the neighbour by one of `steps` that lands the
    // most holes, while one lands more than the shift it is next to.
    void Climb(const std::vector<Shift>& steps) {
        for (int climbs = 0; climbs < kClimbs && !AllLand(); ++climbs) {
            const Shift from = m_Best;
            bool better = false;
            for (const Shift& step : steps) {
                const Shift next{from.m_Dx + step.m_Dx, from.m_Dy + step.m_Dy};
                const int holes = CountLanding(m_Holes, m_Flashes, next.m_Dx, next.m_Dy, m_Landed);
                if (holes <= m_Landed) continue;
                m_Landed = holes;
                m_Best = next;
                better = true;
            }
            if (!better) return;
            // Twice as far along the step taken, while that lands more: a
            // shift found many pitches off gets there in a few counts.
            const Shift step{m_Best.m_Dx - from.m_Dx, m_Best.m_Dy - from.m_Dy};
            for (std::int64_t times = 2; times <= kFurthest; times *= 2) {
                const Shift further{from.m_Dx + times * step.m_Dx, from.m_Dy + times * step.m_Dy};
                const int holes = CountLanding(m_Holes, m_Flashes, further.m_Dx, further.m_Dy, m_Landed);
                if (holes <= m_Landed) break;
                m_Landed = holes;
                m_Best = further;
            }
            m_Counted.push_back(m_Best);
        }
    }

    int Landed() const { return m_Landed; }
    const Shift& Best() const { return m_Best; }
    bool AllLand() const { return static_cast<std::size_t>(m_Landed) == m_Holes.size(); }

private:
    // Each climb lands more holes: a shift found a few pitches off climbs a
    // few times; this bounds the time where each climb gains a hole or two.
    static constexpr int kClimbs = 64;
    static constexpr std::int64_t kFurthest = std::int64_t{1} << 20;

    const std::vector<CPoint>& m_Holes;
    const CPointWindows& m_Flashes;
    std::int64_t m_Tolerance;
    std::vector<Shift> m_Counted;
    int m_Landed = 0;
    Shift m_Best;
};

// Up to this many pairs of a hole and a flash, each pair votes and every
// shift that two pairs agree on is counted: too few points for the sampled
// votes' threshold or the probes of the search from seed points to tell
// the true shift from the others that a pitch grid and stray holes make.
constexpr std::size_t kAllPairs = std::size_t{1} << 14;

// Steps of the flashes' spacing whose neighbours a shift is compared with.
constexpr std::size_t kSpacingSteps = 8;

}  // namespace

int Vote(TShiftCounts& votes, std::int64_t dx, std::int64_t dy, std::int64_t tolerance) {
    for (auto& vote : votes)
        if (Distance(vote->m_Dx, dx) <= tolerance && Distance(vote->m_Dy, dy) <= tolerance) return ++vote->m_Count;
    votes.push_back(std::make_unique<TShiftCount>(TShiftCount{1, dx, dy}));
    return 1;
}

std::pair<std::int64_t, std::int64_t> BestShift(TShiftCounts& votes) {
    const TShiftCount* best = nullptr;
    for (const auto& vote : votes)
        if (!best || vote->m_Count > best->m_Count) best = vote.get();
    const std::pair<std::int64_t, std::int64_t> shift = best ? std::pair(best->m_Dx, best->m_Dy) : std::pair(0L, 0L);
    votes.clear();
    return shift;
}

CShiftVotes::CShiftVotes(std::int64_t tolerance)
    : m_Tolerance(std::max<std::int64_t>(tolerance, 0)), m_CellSize(2 * m_Tolerance + 1) {}

std::size_t CShiftVotes::FindInCell(std::uint64_t hash, std::int64_t dx, std::int64_t dy, std::size_t first) const {
    if (m_Cells.empty()) return first;
    const std::uint32_t tag = static_cast<std::uint32_t>(hash >> 32);
    const std::size_t mask = m_Cells.size() - 1;
    // The votes of one cell lie on its run of places up to the first free one.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const CellSlot& slot = m_Cells[at];
        if (slot.vote == kFree) return first;
        if (slot.tag != tag || slot.vote >= first) continue;
        const TShiftCount& vote = m_Votes[slot.vote];
        if (Distance(vote.m_Dx, dx) <= m_Tolerance && Distance(vote.m_Dy, dy) <= m_Tolerance) first = slot.vote;
    }
}

void CShiftVotes::AddCell(std::uint64_t hash, std::uint32_t vote) {
    const std::size_t mask = m_Cells.size() - 1;
    std::size_t at = hash & mask;
    while (m_Cells[at].vote != kFree) at = (at + 1) & mask;
    m_Cells[at] = CellSlot{vote, static_cast<std::uint32_t>(hash >> 32)};
}

std::int64_t CShiftVotes::Cell(std::int64_t value) const { return CellOf(value, m_CellSize); }

int CShiftVotes::CellHashes(std::int64_t dx, std::int64_t dy, std::uint64_t (&hashes)[4]) const {
    // One or two cells on each axis.
    const std::int64_t fromX = Cell(dx - m_Tolerance), toX = Cell(dx + m_Tolerance);
    const std::int64_t fromY = Cell(dy - m_Tolerance), toY = Cell(dy + m_Tolerance);
    int count = 0;
    for (std::int64_t ix = fromX; ix <= toX; ++ix)
        for (std::int64_t iy = fromY; iy <= toY; ++iy) hashes[count++] = CellHash(ix, iy);
    return count;
}

void CShiftVotes::PrefetchCells(std::int64_t dx, std::int64_t dy) const {
    if (m_Cells.empty()) return;
    std::uint64_t hashes[4];
    const int count = CellHashes(dx, dy, hashes);
    for (int i = 0; i < count; ++i) __builtin_prefetch(&m_Cells[hashes[i] & (m_Cells.size() - 1)]);
}

void CShiftVotes::PrefetchVotes(std::int64_t dx, std::int64_t dy) const {
    if (m_Cells.empty()) return;
    std::uint64_t hashes[4];
    const int count = CellHashes(dx, dy, hashes);
    const std::size_t mask = m_Cells.size() - 1;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t tag = static_cast<std::uint32_t>(hashes[i] >> 32);
        for (std::size_t at = hashes[i] & mask; m_Cells[at].vote != kFree; at = (at + 1) & mask)
            if (m_Cells[at].tag == tag && m_Cells[at].vote < m_Votes.size()) __builtin_prefetch(&m_Votes[m_Cells[at].vote]);
    }
}

int CShiftVotes::Vote(std::int64_t dx, std::int64_t dy) {
    std::uint64_t hashes[4];
    const int count = CellHashes(dx, dy, hashes);
    // The table of a large board does not fit the cache: its places are
    // fetched together rather than one after the other.
    if (!m_Cells.empty())
        for (int i = 0; i < count; ++i) __builtin_prefetch(&m_Cells[hashes[i] & (m_Cells.size() - 1)]);
    std::size_t first = kNoVote;
    for (int i = 0; i < count; ++i) first = FindInCell(hashes[i], dx, dy, first);
    if (first != kNoVote) return ++m_Votes[first].m_Count;
    if (2 * (m_Votes.size() + 1) > m_Cells.size()) {
        // Twice as many places, every vote's cell placed again.
        m_Cells.assign(std::max<std::size_t>(64, 2 * m_Cells.size()), CellSlot{});
        for (std::size_t i = 0; i < m_Votes.size(); ++i)
            AddCell(CellHash(Cell(m_Votes[i].m_Dx), Cell(m_Votes[i].m_Dy)), static_cast<std::uint32_t>(i));
    }
    AddCell(CellHash(Cell(dx), Cell(dy)), static_cast<std::uint32_t>(m_Votes.size()));
    m_Votes.push_back(TShiftCount{1, dx, dy});
    return 1;
}

std::pair<std::int64_t, std::int64_t> CShiftVotes::BestShift() {
    const TShiftCount* best = nullptr;
    for (const TShiftCount& vote : m_Votes)
        if (!best || vote.m_Count > best->m_Count) best = &vote;
    const std::pair<std::int64_t, std::int64_t> shift = best ? std::pair(best->m_Dx, best->m_Dy) : std::pair(0L, 0L);
    m_Votes.clear();
    m_Cells.clear();
    return shift;
}

std::vector<TShiftCount> CShiftVotes::TopVotes(std::size_t count) const {
    // One walk in vote order, keeping the best `count` so far: a vote joins
    // after those of as many votes, which came before it.
    std::vector<TShiftCount> top;
    if (count == 0) return top;
    top.reserve(std::min(count, m_Votes.size()) + 1);
    for (const TShiftCount& vote : m_Votes) {
        if (top.size() == count && vote.m_Count <= top.back().m_Count) continue;
        const auto at = std::find_if(top.begin(), top.end(), [&](const TShiftCount& t) { return t.m_Count < vote.m_Count; });
        top.insert(at, vote);
        if (top.size() > count) top.pop_back();
    }
    return top;
}

int VoteShifts(const CDrillPoints& drills, const CDrillPoints& flashes, int step, int threshold, CShiftVotes& votes,
               std::size_t maxShifts) {
    int best = 0;
    if (step < 1 || best >= threshold) return best;
    const std::size_t stride = static_cast<std::size_t>(step);
    // Counted from 1: the step-th point is the first one paired.
    std::vector<CPoint> holes, paired;
    for (std::size_t d = stride - 1; d < drills.GetCount(); d += stride) holes.push_back(drills.GetAt(d).m_Point);
    for (std::size_t f = stride - 1; f < flashes.GetCount(); f += stride) paired.push_back(flashes.GetAt(f).m_Point);
    if (paired.empty()) return best;
    // The pairs in order, the k-th being hole k / |paired| with flash k % |paired|.
    const std::size_t pairs = holes.size() * paired.size();
    // The shifts stop after the hole that takes them past maxShifts.
    votes.Reserve(std::min(pairs, maxShifts < pairs ? maxShifts + paired.size() : pairs));
    auto shiftOf = [&](std::size_t k) {
        const CPoint& hole = holes[k / paired.size()];
        const CPoint& flash = paired[k % paired.size()];
        return Shift{std::int64_t{flash.x} - hole.x, std::int64_t{flash.y} - hole.y};
    };
    // Once the table of shifts outgrows the cache, each vote waits on
    // memory: the places of the votes some pairs ahead are fetched early.
    constexpr std::size_t kCellsAhead = 16, kVotesAhead = 8;
    for (std::size_t k = 0; k < std::min(pairs, kCellsAhead); ++k) {
        const Shift ahead = shiftOf(k);
        votes.PrefetchCells(ahead.m_Dx, ahead.m_Dy);
    }
    for (std::size_t k = 0; k < pairs; ++k) {
        if (k + kCellsAhead < pairs) {
            const Shift ahead = shiftOf(k + kCellsAhead);
            votes.PrefetchCells(ahead.m_Dx, ahead.m_Dy);
        }
        if (k + kVotesAhead < pairs) {
            const Shift ahead = shiftOf(k + kVotesAhead);
            votes.PrefetchVotes(ahead.m_Dx, ahead.m_Dy);
        }
        const Shift shift = shiftOf(k);
        best = std::max(best, votes.Vote(shift.m_Dx, shift.m_Dy));
        if (best >= threshold) return best;
        // After each hole's votes.
        if ((k + 1) % paired.size() == 0 && votes.GetVotes().size() > maxShifts) return best;
    }
    return best;
}

AlignmentResult AlignDrillPoints(CDrillPoints& drills, CDrillPoints& flashes) {
    AlignmentResult result;
    drills.Sort();
    flashes.Sort();
    const std::size_t n = std::min(drills.GetCount(), flashes.GetCount());
    if (n > 100) {
        result.m_Threshold = static_cast<int>(std::sqrt(static_cast<double>(n)));
        // The square root of a size_t may come out a hair too large or small.
        while (static_cast<std::size_t>(result.m_Threshold) * static_cast<std::size_t>(result.m_Threshold) > n)
            --result.m_Threshold;
        while (static_cast<std::size_t>(result.m_Threshold + 1) * static_cast<std::size_t>(result.m_Threshold + 1) <= n)
            ++result.m_Threshold;
        result.m_Step = result.m_Threshold / 4;
    } else {
        result.m_Threshold = static_cast<int>(n / 4);
        result.m_Step = 1;
    }

    // The tolerance as read: when the data as read lands as many holes as
    // any scaled shift, the scaling is undone.
    const std::int32_t readTolerance = drills.m_Tolerance;
    Extent drillBox = ExtentOf(drills);
    const Extent flashBox = ExtentOf(flashes);
    // Shrink by powers of ten while the holes spread far wider than the flashes.
    while (FarLarger(drillBox.Width(), flashBox.Width()) || FarLarger(drillBox.Height(), flashBox.Height())) {
        drills.Scale(0.1);
        drillBox.Scale(0.1);
        ++result.m_Shrinks;
    }
    // Grow while the flashes spread far wider than the holes; the tolerance grows with them.
    while (FarLarger(flashBox.Width(), drillBox.Width()) || FarLarger(flashBox.Height(), drillBox.Height())) {
        drills.Scale(10);
        const std::int64_t tolerance = std::int64_t{drills.m_Tolerance} * 10;
        drills.SetTolerance(static_cast<std::int32_t>(std::min<std::int64_t>(tolerance, INT32_MAX)));
        drillBox.Scale(10);
        ++result.m_Grows;
    }

    // The sampled votes stop at the first shift with the threshold's votes;
    // on a board of regular pitch that may be a shift by a pitch, and a few
    // votes may reach a threshold of 1. So the data as read, the shifts of
    // the most votes and those the search from seed points finds are each
    // counted over every hole, and the one that lands the most is taken.
    const std::int64_t tolerance = 2 * std::int64_t{drills.m_Tolerance};
    CShiftVotes votes(tolerance);
    result.m_bFullVote =
        VoteShifts(drills, flashes, result.m_Step, result.m_Threshold, votes, kSampledVoteShifts) < result.m_Threshold;
    const std::vector<CPoint> holes = PointsOf(drills), flashPoints = PointsOf(flashes);
    const CPointWindows flashWindows(flashPoints, tolerance);
    LandingCount landing(holes, flashWindows, tolerance);
    landing.Consider(Shift{0, 0});
    const bool scaled = result.m_Shrinks > 0 || result.m_Grows > 0;
    const std::int64_t readWindow = 2 * std::int64_t{readTolerance};
    if (!scaled) {
        result.m_AsRead = landing.Landed();
    } else if (readWindow == tolerance) {
        // Shrinking leaves the tolerance: the flashes' hash serves the data as read too.
        result.m_AsRead = CountLanding(ReadPointsOf(drills), flashWindows, 0, 0, -1);
    } else {
        result.m_AsRead = CountLanding(ReadPointsOf(drills), CPointWindows(flashPoints, readWindow), 0, 0, -1);
    }
    for (const TShiftCount& vote : votes.TopVotes(kSampledCandidates)) landing.Consider(Shift{vote.m_Dx, vote.m_Dy});
    votes.BestShift();
    if (!landing.AllLand()) {
        for (const Shift& shift : SearchShifts(holes, flashPoints, flashWindows, tolerance))
            landing.Consider(shift);
    }
    // Seed holes find what most holes agree on; where fewer than a quarter
    // land (copies of a board in a panel, many holes without a pad), seed
    // flashes find what most flashes agree on.
    if (4 * static_cast<std::size_t>(landing.Landed()) < holes.size()) {
        result.m_bFlashSeeds = true;
        const CPointWindows holeWindows(holes, tolerance);
        for (const Shift& shift : SearchShifts(flashPoints, holes, holeWindows, tolerance))
            landing.Consider(Shift{-shift.m_Dx, -shift.m_Dy});
    }
    if (!landing.AllLand() && holes.size() * flashPoints.size() <= kAllPairs) {
        CShiftVotes all(tolerance);
        for (const CPoint& hole : holes)
            for (const CPoint& flash : flashPoints) all.Vote(std::int64_t{flash.x} - hole.x, std::int64_t{flash.y} - hole.y);
        for (const TShiftCount& vote : all.GetVotes())
            if (vote.m_Count >= 2) landing.Recount(Shift{vote.m_Dx, vote.m_Dy});
    }
    if (!landing.AllLand()) landing.Climb(SpacingSteps(flashPoints, tolerance, kSpacingSteps));
    result.m_Best = landing.Landed();

    // The data as read stays when it lands as many holes as any shift; a
    // shift is taken only on the evidence of at least two holes: one hole
    // meets some flash under as many shifts as there are flashes.
    const bool inPlace = result.m_AsRead >= std::max(result.m_Threshold, 1) && result.m_AsRead >= result.m_Best;
    const bool moved = !inPlace && result.m_Best >= std::max(result.m_Threshold, 2) && result.m_Best > result.m_AsRead;
    result.m_bMoved = inPlace || moved;
    if (!moved) {
        if (scaled) {
            drills.PlaceAsRead();
            drills.SetTolerance(readTolerance);
        }
        return result;
    }
    result.m_bScaled = scaled;
    result.m_Dx = landing.Best().m_Dx;
    result.m_Dy = landing.Best().m_Dy;
    auto clamped = [](std::int64_t value) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
    };
    if (result.m_Dx != 0 || result.m_Dy != 0) drills.Translate(clamped(result.m_Dx), clamped(result.m_Dy));
    return result;
}

}  // namespace tessellan
