// Alignment of drill data to the flashes of a Gerber layer: the votes, the
// indexed votes against the plain walk, scaling by powers of ten,
// thresholds and steps, and data that must not be moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "drill/drill_points.h"
#include "drill_list_fill.h"
#include "set/alignment.h"
#include "set/point_windows.h"

namespace tessellan {
namespace {

using Shift = std::pair<std::int64_t, std::int64_t>;

std::vector<std::tuple<int, std::int64_t, std::int64_t>> Contents(const TShiftCounts& votes) {
    std::vector<std::tuple<int, std::int64_t, std::int64_t>> out;
    for (const auto& vote : votes) out.emplace_back(vote->m_Count, vote->m_Dx, vote->m_Dy);
    return out;
}

std::vector<std::tuple<int, std::int64_t, std::int64_t>> Contents(const std::vector<TShiftCount>& votes) {
    std::vector<std::tuple<int, std::int64_t, std::int64_t>> out;
    for (const TShiftCount& vote : votes) out.emplace_back(vote.m_Count, vote.m_Dx, vote.m_Dy);
    return out;
}

TEST(ShiftVoteTest, AShiftJoinsTheFirstVoteWithinTheToleranceOnBothAxes) {
    TShiftCounts votes;
    EXPECT_EQ(Vote(votes, 100, 100, 5), 1);
    EXPECT_EQ(Vote(votes, 110, 100, 5), 1);  // 10 away on x: a vote of its own
    EXPECT_EQ(Vote(votes, 105, 100, 5), 2);  // within 5 of both: the first one gains
    EXPECT_EQ(Vote(votes, 105, 106, 5), 1);  // within on x, 6 away on y
    EXPECT_EQ(Vote(votes, 95, 95, 5), 3);    // the tolerance's edge counts
    const std::vector<std::tuple<int, std::int64_t, std::int64_t>> expected{
        {3, 100, 100}, {1, 110, 100}, {1, 105, 106}};
    EXPECT_EQ(Contents(votes), expected);
}

TEST(ShiftVoteTest, BestShiftIsTheFirstGreatestCountAndEmptiesTheList) {
    TShiftCounts votes;
    EXPECT_EQ(BestShift(votes), Shift(0, 0));
    Vote(votes, 7, 8, 0);
    Vote(votes, -3, 4, 0);
    Vote(votes, -3, 4, 0);
    Vote(votes, 9, 9, 0);
    Vote(votes, 9, 9, 0);
    EXPECT_EQ(BestShift(votes), Shift(-3, 4));
    EXPECT_TRUE(votes.empty());
    EXPECT_EQ(BestShift(votes), Shift(0, 0));
}

// The hashed votes must give exactly what the walk of the whole list gives:
// the same answer for every vote, the same list in the same order.
TEST(ShiftVoteTest, IndexedVotesEqualTheListWalkOnRandomShifts) {
    std::mt19937_64 random(20261217);
    for (const std::int64_t tolerance : {0, 1, 2, 5, 37, 1000}) {
        for (const std::int64_t spread : {std::int64_t{3}, std::int64_t{40}, std::int64_t{5000}, std::int64_t{1} << 40}) {
            std::uniform_int_distribution<std::int64_t> value(-spread, spread);
            TShiftCounts plain;
            CShiftVotes indexed(tolerance);
            for (int i = 0; i < 3000; ++i) {
                const std::int64_t dx = value(random), dy = value(random);
                ASSERT_EQ(indexed.Vote(dx, dy), Vote(plain, dx, dy, tolerance))
                    << "tolerance " << tolerance << " spread " << spread << " vote " << i;
            }
            ASSERT_EQ(Contents(indexed.GetVotes()), Contents(plain)) << "tolerance " << tolerance << " spread " << spread;
            EXPECT_EQ(indexed.BestShift(), BestShift(plain));
            EXPECT_TRUE(indexed.GetVotes().empty());
            // Emptied, the index forgets its cells too.
            EXPECT_EQ(indexed.Vote(1, 1), 1);
        }
    }
}

// The flashes' hash answers what a walk of every flash answers, at the
// edges of the windows and of the cells, and on both sides of zero.
TEST(PointWindowsTest, CoversWhatAWalkOfThePointsFinds) {
    std::mt19937 random(5);
    for (const std::int64_t tolerance : {0, 1, 7, 300}) {
        std::uniform_int_distribution<int> place(-2000, 2000);
        std::vector<CPoint> points;
        for (int i = 0; i < 300; ++i) points.emplace_back(place(random), place(random) / 50 * 50);
        const CPointWindows windows(points, tolerance);
        int covered = 0;
        for (int q = 0; q < 4000; ++q) {
            // Half the questions just inside or outside some point's window.
            std::int64_t x = place(random), y = place(random);
            if (q % 2) {
                const CPoint& near = points[static_cast<std::size_t>(q) % points.size()];
                x = near.x + (q % 4 == 1 ? tolerance : tolerance + 1) * (q % 8 < 4 ? 1 : -1);
                y = near.y - tolerance;
            }
            const bool expected = std::any_of(points.begin(), points.end(), [&](const CPoint& p) {
                return std::abs(p.x - x) <= tolerance && std::abs(p.y - y) <= tolerance;
            });
            ASSERT_EQ(windows.Covers(x, y), expected) << "tolerance " << tolerance << " at " << x << "," << y;
            covered += expected;
        }
        EXPECT_GE(covered, 1000);  // the questions just inside a window
    }
    EXPECT_FALSE(CPointWindows({}, 5).Covers(0, 0));
}

// --- alignment ------------------------------------------------------------

// Flash positions of a board about 3 by 2 inches on a 0.01 inch grid, in
// random places, so that only one shift brings many holes onto flashes.
// `fromX` and `toX` bound the x coordinate in grid steps.
std::vector<CPoint> BoardFlashes(int count, unsigned seed, int fromX = 0, int toX = 300) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> x(fromX, toX), y(0, 200);
    std::vector<CPoint> points;
    while (static_cast<int>(points.size()) < count) {
        const CPoint p(x(random) * 2540, y(random) * 2540);  // 0.01 inch steps
        if (std::find(points.begin(), points.end(), p) == points.end()) points.push_back(p);
    }
    return points;
}

using testing::Fill;

std::vector<CPoint> Points(const CDrillPoints& list) {
    std::vector<CPoint> out;
    for (std::size_t i = 0; i < list.GetCount(); ++i) out.push_back(list.GetAt(i).m_Point);
    std::sort(out.begin(), out.end(), [](const CPoint& a, const CPoint& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return out;
}

// Holes at the first `holes` flashes, moved back by `shift` and written `scale` times too large.
std::vector<CPoint> HolesOf(const std::vector<CPoint>& flashes, int holes, const CPoint& shift, double scale) {
    std::vector<CPoint> out;
    for (int i = 0; i < holes; ++i) {
        const CPoint& f = flashes[static_cast<std::size_t>(i)];
        out.emplace_back(static_cast<std::int32_t>(std::lround((f.x - shift.x) * scale)),
                         static_cast<std::int32_t>(std::lround((f.y - shift.y) * scale)));
    }
    return out;
}

struct ScaleCase {
    const char* name;
    double scale;  // how much larger the drill file's numbers are
    int shrinks;
    int grows;
};

class AlignmentScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(AlignmentScaleTest, HolesInAnotherScaleAndPlaceEndOnTheFlashes) {
    const ScaleCase& c = GetParam();
    const std::vector<CPoint> flashPoints = BoardFlashes(80, 7);
    const CPoint shift(1270000, -254000);  // 5 inches right, 1 inch down
    CDrillPoints drills, flashes;
    Fill(drills, HolesOf(flashPoints, 64, shift, c.scale), 25);
    Fill(flashes, flashPoints, 0);

    const AlignmentResult result = AlignDrillPoints(drills, flashes);
    EXPECT_EQ(result.m_Shrinks, c.shrinks);
    EXPECT_EQ(result.m_Grows, c.grows);
    EXPECT_EQ(result.m_Threshold, 16);
    EXPECT_EQ(result.m_Step, 1);
    ASSERT_TRUE(result.m_bMoved);
    EXPECT_EQ(result.m_Best, 64);  // every hole lands under the shift taken
    // Every hole now lies on its flash.
    CDrillPoints expected;
    Fill(expected, std::vector<CPoint>(flashPoints.begin(), flashPoints.begin() + 64), 0);
    EXPECT_EQ(Points(drills), Points(expected));
    // Growing by ten makes the tolerance ten times larger too; shrinking leaves it.
    EXPECT_EQ(drills.m_Tolerance, c.grows ? 250 : 25);
}

INSTANTIATE_TEST_SUITE_P(Scales, AlignmentScaleTest,
                         ::testing::Values(ScaleCase{"same", 1.0, 0, 0}, ScaleCase{"tenTimes", 10.0, 1, 0},
                                           ScaleCase{"hundredTimes", 100.0, 2, 0}, ScaleCase{"tenth", 0.1, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The sampled votes against a plain walk of the same pairs into the list of
// Vote: where they stop (at the threshold, or after the hole whose votes
// pass the limit of shifts), the counts, and the greatest counts in order,
// ties in the order voted.
TEST(ShiftVoteTest, SampledVotesStopAndRankAsAPlainWalkOfThePairs) {
    struct Case {
        int step, threshold;
        std::size_t maxShifts;
    };
    std::mt19937 random(11);
    std::uniform_int_distribution<int> coordinate(0, 12);
    std::vector<CPoint> holePoints, flashPoints;
    for (int i = 0; i < 60; ++i) holePoints.emplace_back(coordinate(random) * 10, coordinate(random) * 10);
    for (int i = 0; i < 45; ++i) flashPoints.emplace_back(coordinate(random) * 10 + 3, coordinate(random) * 10);
    CDrillPoints drills, flashes;
    Fill(drills, holePoints, 0);
    Fill(flashes, flashPoints, 0);
    drills.Sort();
    flashes.Sort();
    const std::size_t unlimited = static_cast<std::size_t>(-1);
    for (const Case& c : {Case{1, 1000, unlimited}, Case{1, 6, unlimited}, Case{2, 4, unlimited}, Case{1, 1000, 100},
                          Case{3, 1000, 30}, Case{4, 1000, unlimited}}) {
        SCOPED_TRACE(::testing::Message() << "step " << c.step << " threshold " << c.threshold << " shifts " << c.maxShifts);
        TShiftCounts plain;
        int plainBest = 0;
        const std::size_t stride = static_cast<std::size_t>(c.step);
        for (std::size_t d = stride - 1; d < drills.GetCount() && plainBest < c.threshold; d += stride) {
            for (std::size_t f = stride - 1; f < flashes.GetCount() && plainBest < c.threshold; f += stride) {
                const CPoint& hole = drills.GetAt(d).m_Point;
                const CPoint& flash = flashes.GetAt(f).m_Point;
                plainBest = std::max(plainBest, Vote(plain, flash.x - hole.x, flash.y - hole.y, 1));
            }
            if (plain.size() > c.maxShifts) break;
        }
        CShiftVotes sampled(1);
        EXPECT_EQ(VoteShifts(drills, flashes, c.step, c.threshold, sampled, c.maxShifts), plainBest);
        ASSERT_EQ(Contents(sampled.GetVotes()), Contents(plain));

        std::vector<TShiftCount> ranked;
        for (const auto& vote : plain) ranked.push_back(*vote);
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const TShiftCount& a, const TShiftCount& b) { return a.m_Count > b.m_Count; });
        for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{8}, ranked.size() + 3}) {
            const std::vector<TShiftCount> expected(ranked.begin(), ranked.begin() + std::min(count, ranked.size()));
            EXPECT_EQ(Contents(sampled.TopVotes(count)), Contents(expected)) << count << " votes";
        }
    }
}

TEST(AlignmentTest, FourHundredHolesAndNineHundredFlashesPairEveryFifth) {
    // The pads without holes lie right of the holes, as the connector pads of
    // a board's edge might: sorted, the n-th hole then meets the n-th flash,
    // which the pairing of every fifth hole with every fifth flash relies on.
    std::vector<CPoint> flashPoints = BoardFlashes(400, 11, 0, 150);
    for (const CPoint& p : BoardFlashes(500, 12, 160, 300)) flashPoints.push_back(p);
    const CPoint shift(-50800, 76200);
    CDrillPoints drills, flashes;
    Fill(drills, HolesOf(flashPoints, 400, shift, 1.0), 25);
    Fill(flashes, flashPoints, 0);
    const AlignmentResult result = AlignDrillPoints(drills, flashes);
    EXPECT_EQ(result.m_Threshold, 20);
    EXPECT_EQ(result.m_Step, 5);
    ASSERT_TRUE(result.m_bMoved);
    EXPECT_EQ(Shift(result.m_Dx, result.m_Dy), Shift(shift.x, shift.y));
}

TEST(AlignmentTest, WithoutAgreementEveryFifthPairVotesAndNothingMoves) {
    // Holes that match no flash arrangement: random places on a fine grid, far apart from the flashes' pattern.
    std::mt19937 random(3);
    std::uniform_int_distribution<int> coordinate(0, 2000000);
    std::vector<CPoint> holes, flashPoints;
    for (int i = 0; i < 400; ++i) holes.emplace_back(coordinate(random) * 7 + 1, coordinate(random) * 7 + 3);
    for (int i = 0; i < 900; ++i) flashPoints.emplace_back(coordinate(random) * 11, coordinate(random) * 11);
    CDrillPoints drills, flashes;
    Fill(drills, holes, 0);
    Fill(flashes, flashPoints, 0);
    drills.Sort();
    flashes.Sort();

    CShiftVotes votes(0);
    EXPECT_LT(VoteShifts(drills, flashes, 5, 20, votes), 20);
    int pairs = 0;
    for (const TShiftCount& vote : votes.GetVotes()) pairs += vote.m_Count;
    EXPECT_EQ(pairs, (400 / 5) * (900 / 5));

    const std::vector<CPoint> before = Points(drills);
    const AlignmentResult result = AlignDrillPoints(drills, flashes);
    EXPECT_FALSE(result.m_bMoved);
    EXPECT_EQ(Points(drills), before);
}

// An ordinary through-hole board: rows of pins on a 0.1 inch pitch in many
// places, and surface pads among them, which make the sorted holes and
// flashes fall out of step with each other.
std::vector<CPoint> PinRows(int holes, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> x(0, 160), y(0, 120), pins(4, 20);  // 0.05 inch steps, an 8 by 6 inch board
    std::set<std::pair<int, int>> used;
    std::vector<CPoint> points;
    while (static_cast<int>(points.size()) < holes) {
        const int left = x(random), bottom = y(random), count = pins(random);
        // Two rows 0.3 inch apart, the pins 0.1 inch apart.
        std::vector<std::pair<int, int>> places;
        for (int pin = 0; pin < count; ++pin)
            for (int row : {0, 6}) places.emplace_back(left + 2 * pin, bottom + row);
        if (std::any_of(places.begin(), places.end(), [&](const auto& p) { return used.count(p) > 0; })) continue;
        for (const auto& p : places) {
            if (static_cast<int>(points.size()) == holes) break;
            used.insert(p);
            points.emplace_back(p.first * 12700, p.second * 12700);
        }
    }
    return points;
}

TEST(AlignmentTest, WhenSampledPairsMissEveryHoleMeetsEveryFlash) {
    // 2,704 holes and 3,143 flashes, the drill file moved by (+1.0, -0.5) inch.
    std::vector<CPoint> flashPoints = PinRows(2704, 5);
    std::mt19937 random(6);
    std::uniform_int_distribution<int> x(0, 1600), y(0, 1200);  // 0.005 inch steps
    while (flashPoints.size() < 3143) {
        const CPoint p(x(random) * 1270 + 635, y(random) * 1270 + 635);  // off the pins' grid
        if (std::find(flashPoints.begin(), flashPoints.end(), p) == flashPoints.end()) flashPoints.push_back(p);
    }
    std::shuffle(flashPoints.begin() + 2704, flashPoints.end(), random);
    const CPoint shift(-254000, 127000);
    CDrillPoints drills, flashes;
    Fill(drills, HolesOf(flashPoints, 2704, shift, 1.0), 25);
    Fill(flashes, flashPoints, 0);
    {
        // Every 13th hole against every 13th flash: the true shift stays far below the threshold.
        CDrillPoints sortedDrills, sortedFlashes;
        Fill(sortedDrills, HolesOf(flashPoints, 2704, shift, 1.0), 25);
        Fill(sortedFlashes, flashPoints, 0);
        sortedDrills.Sort();
        sortedFlashes.Sort();
        CShiftVotes sampled(50);
        EXPECT_LT(VoteShifts(sortedDrills, sortedFlashes, 13, 52, sampled), 52);
    }
    const AlignmentResult result = AlignDrillPoints(drills, flashes);
    EXPECT_EQ(result.m_Threshold, 52);
    EXPECT_EQ(result.m_Step, 13);
    EXPECT_TRUE(result.m_bFullVote);
    ASSERT_TRUE(result.m_bMoved);
    EXPECT_EQ(Shift(result.m_Dx, result.m_Dy), Shift(shift.x, shift.y));
    CDrillPoints expected;
    Fill(expected, std::vector<CPoint>(flashPoints.begin(), flashPoints.begin() + 2704), 0);
    EXPECT_EQ(Points(drills), Points(expected));
}

// A 12-inch board: holes at random places in 0.1 mil steps, flashes on every
// hole and a fifth as many surface pads among them. Sorted, the n-th hole no
// longer meets the n-th flash, and the sampled pairs miss.
TEST(AlignmentTest, LargeBoardsAlignWhateverTheirSize) {
    struct Case {
        int holes;
        CPoint shift;  // flash - hole
    };
    // From 25,000 holes on, a vote of every hole against every flash needs
    // more different shifts than it can keep before the true one wins.
    for (const Case& c : {Case{25000, CPoint(-254000, 127000)}, Case{40000, CPoint(0, 0)}}) {
        SCOPED_TRACE(c.holes);
        std::mt19937 random(static_cast<unsigned>(c.holes));
        std::uniform_int_distribution<int> place(0, 120000);
        std::vector<CPoint> flashPoints;
        for (int i = 0; i < c.holes + c.holes / 5; ++i)
            flashPoints.emplace_back(place(random) * 254 / 10, place(random) * 254 / 10);
        CDrillPoints drills, flashes;
        Fill(drills, HolesOf(flashPoints, c.holes, c.shift, 1.0), 25);
        Fill(flashes, flashPoints, 0);
        const AlignmentResult result = AlignDrillPoints(drills, flashes);
        EXPECT_TRUE(result.m_bFullVote);
        ASSERT_TRUE(result.m_bMoved);
        EXPECT_EQ(Shift(result.m_Dx, result.m_Dy), Shift(c.shift.x, c.shift.y));
        EXPECT_EQ(result.m_Best, c.holes);
        CDrillPoints expected;
        Fill(expected, std::vector<CPoint>(flashPoints.begin(), flashPoints.begin() + c.holes), 0);
        EXPECT_EQ(Points(drills), Points(expected));
    }
}

TEST(AlignmentTest, BelowTheThresholdTheHolesStay) {
    // 64 holes of which only 15 lie, shifted alike, on flashes: one short of the threshold of 16.
    const std::vector<CPoint> flashPoints = BoardFlashes(80, 5);
    std::vector<CPoint> holes = HolesOf(flashPoints, 15, CPoint(2540, 2540), 1.0);
    // The others off the flashes' 0.01 inch grid, so that they agree on no shift.
    for (const CPoint& p : BoardFlashes(49, 6)) holes.emplace_back(p.x + 1111, p.y + 1111);
    CDrillPoints drills, flashes;
    Fill(drills, holes, 0);
    Fill(flashes, flashPoints, 0);
    const std::vector<CPoint> before = Points(drills);
    const AlignmentResult result = AlignDrillPoints(drills, flashes);
    EXPECT_EQ(result.m_Threshold, 16);
    EXPECT_EQ(result.m_Best, 15);
    EXPECT_FALSE(result.m_bMoved);
    EXPECT_EQ(Points(drills), before);
}

TEST(AlignmentTest, FlashesWithoutExtentSkipTheScaling) {
    // Neither list has an extent: no scaling is tried, and the votes still run.
    CDrillPoints drills, flashes;
    Fill(drills, std::vector<CPoint>(8, CPoint(100, 100)), 0);
    Fill(flashes, std::vector<CPoint>(8, CPoint(5100, 100)), 0);
    const AlignmentResult result = AlignDrillPoints(drills, flashes);
    EXPECT_EQ(result.m_Shrinks + result.m_Grows, 0);
    EXPECT_TRUE(result.m_bMoved);
    EXPECT_EQ(drills.GetAt(0).m_Point, CPoint(5100, 100));
}

TEST(AlignmentTest, ExtremeCoordinatesScaleAndVoteWithoutOverflow) {
    const std::int32_t low = std::numeric_limits<std::int32_t>::min(), high = std::numeric_limits<std::int32_t>::max();
    {
        // Holes across the whole 32-bit range, flashes a few units apart: shrunk until they fit.
        CDrillPoints drills, flashes;
        Fill(drills, {CPoint(low, low), CPoint(high, high), CPoint(0, 0), CPoint(high, low)}, 0);
        Fill(flashes, {CPoint(0, 0), CPoint(3, 3), CPoint(1, 2), CPoint(2, 1)}, 0);
        const AlignmentResult result = AlignDrillPoints(drills, flashes);
        EXPECT_GE(result.m_Shrinks, 8);
    }
    {
        // Holes a unit apart, flashes across the whole range: grown, the tolerance with them. As read
        // every hole lies on the flash at (0, 0), which no grown shift beats: the growth is undone.
        CDrillPoints drills, flashes;
        Fill(drills, {CPoint(0, 0), CPoint(1, 1), CPoint(1, 0), CPoint(0, 1)}, 1);
        Fill(flashes, {CPoint(low, low), CPoint(high, high), CPoint(0, 0), CPoint(high, low)}, 0);
        const AlignmentResult result = AlignDrillPoints(drills, flashes);
        EXPECT_GE(result.m_Grows, 8);
        EXPECT_EQ(result.m_AsRead, 4);
        EXPECT_FALSE(result.m_bScaled);
        EXPECT_EQ(drills.m_Tolerance, 1);
        EXPECT_EQ(Points(drills), (std::vector<CPoint>{CPoint(0, 0), CPoint(0, 1), CPoint(1, 0), CPoint(1, 1)}));
    }
}

}  // namespace
}  // namespace tessellan
