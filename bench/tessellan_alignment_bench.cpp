// The alignment of drill data to a Gerber layer's flashes: sorting both
// lists, scaling the holes and the votes of hole-flash pairs for their shift.
// Sizes from 2,500 holes and 6,250 flashes to 20,000 and 50,000; time per
// hole should grow no faster than log n.
//
// - Aligned: the holes are the flashes of a through-hole area moved by a
//   fixed shift and written ten times too large, beside surface pads
//   without holes: the votes stop at the threshold.
// - Unrelated: holes and flashes agree on no shift, so every step-th hole
//   meets every step-th flash, and the search from seed holes finds nothing
//   either: the worst case of the votes.
// - PlainVotes: the unrelated case with the votes kept in a list walked
//   whole for each vote (no index), on small sizes only: it grows with the
//   square of the pairs.
// - LargeBoard: 10,000 / 40,000 / 100,000 holes at random places in 0.1 mil
//   steps on a 12-inch board, a copper layer flashing a pad on every hole
//   and a fifth as many surface pads, the drill file moved by (+1.0, -0.5)
//   inch: the sampled votes miss, and the shift is sought from seed holes.
//
// Measured on the shared 8-core build machine (RelWithDebInfo, load 25 to 40
// from other builds, so the figures move by up to a factor of 3 between runs;
// medians of 3 and 5 repetitions):
//   LargeBoard 10,000 / 40,000 / 100,000 holes:        172-181 / 348-415 / 549-738 ms
//             (the sampled votes stop at 2^18 different shifts; the search
//             from seed holes grows linearly: 50 / 220 / 600 ms of it alone)
//   Aligned   2,500 / 5,000 / 10,000 / 20,000 holes:   13 / 28 / 85 / 168 ms
//   Unrelated 2,500 / 5,000 / 10,000 / 20,000 holes:   26 / 183 / 198 / 432 ms
//             (108k / 216k / 400k / 815k pairs: the pairs grow linearly)
//   PlainVotes 250 / 500 / 1,000 holes:                209 / 362 / 2,101 ms (earlier run)
//
// With the shift that lands the most holes taken (load 50 to 60: wall time
// ten times the CPU time, so CPU medians of 5 are given):
//   PitchBoard 2,500 / 10,000 / 25,000 pins:           2.2 / 14 / 45 ms
//   Panel6 1,000 / 4,000 / 10,000 / 20,000 pads:       22 / 252 / 636 / 1,015 ms
//   MostlyUnplated 2,000 / 8,000 / 20,000 / 40,000:    6 / 43 / 154 / 628 ms
//   Aligned 2,500 / 5,000 / 10,000 / 20,000 holes:     6 / 15 / 33 / 88 ms
//   LargeBoard 10,000 / 40,000 / 100,000 holes:        56 / 121 / 902 ms
//   Most of the time of Panel6 and MostlyUnplated (about 60 %) is the sampled
//   votes, whose table of shifts grows out of the cache until it reaches its
//   2^18 shifts; beyond, they cost no more, and the rest (the flashes' and
//   holes' hashes, the seeds' pairings, the counts) grows linearly.
//
// That time was fresh memory more than the votes themselves: on this machine
// the first write to a 4 KB page costs some 14 us (about 3.5 ms a MB), and
// the tables of a large board run to tens of MB, each read at random. With
// the tables of 2 MB and more on huge pages, the votes' list made in one
// allocation, the table read a few votes ahead and the windows' table at
// half its size (the same shifts, counts and results on every shape; load
// 15, CPU minimum and median of 5, all shapes in one run, before -> after):
//   PitchBoard 2,500 / 10,000 / 25,000 pins:        1.9 / 11-15 / 29-32  ->  1.8 / 8.6 / 22 ms
//   Panel6 1,000 / 4,000 / 10,000 / 20,000 pads:    24 / 172-254 / 393-564 / 533-777
//                                                   ->  16 / 63 / 183-201 / 285-298 ms
//   MostlyUnplated 2,000 / 8,000 / 20,000 / 40,000: 5.2 / 29 / 77 / 173-246  ->  5.0 / 28 / 69 / 134-138 ms
//   LargeBoard 10,000 / 40,000 / 100,000 holes:     28-170 / 63-310 / 500-770  ->  27-36 / 59-90 / 231-320 ms
//   (the first shape in a run pays for the process's fresh heap: LargeBoard
//   run alone before -> after: 123-171 / 223-310 / 501-559 -> 27-29 / 59-82 / 231-239 ms)
//
// With the climb by the flashes' spacing, every shift two pairs agree on
// counted for short lists, and the data as read counted before scaling
// (load 20 to 30, CPU medians of 3, before -> after, the same run):
//   PitchGrid 2,500 / 10,000 / 40,000 pads (new):     2.6 / 25 / 176 ms
//             (before, the shift taken was a pitch off)
//   PitchBoard 2,500 / 10,000 / 25,000 pins:          2.7 / 19 / 80  ->  2.2 / 15 / 97 ms
//   Panel6 1,000 / 4,000 / 10,000 / 20,000 pads:      25 / 113 / 330 / 708  ->  26 / 159 / 371 / 568 ms
//   MostlyUnplated 2,000 / 8,000 / 20,000 / 40,000:   6.5 / 48 / 185 / 424  ->  5.6 / 36 / 144 / 210 ms
//   Aligned 2,500 / 5,000 / 10,000 / 20,000 holes:    7.0 / 16 / 95 / 144  ->  6.4 / 13 / 64 / 88 ms
//             (the data as read counted through the flashes' hash when
//             only shrunk; figures move by up to 2x between runs here)
//   LargeBoard 10,000 / 40,000 / 100,000 holes:       42 / 111 / 404  ->  62 / 141 / 445 ms
//   The climb and the spacing steps are under 3 % of PitchGrid's time; most
//   of it was the search from seed points, whose look-ups of the flashes'
//   hash leave the cache as the grid grows (as PitchBoard's do).
//
// A seed's scan ends once its kept candidates land every probe (quiet
// machine, CPU medians of 3, before -> after):
//   PitchGrid 2,500 / 10,000 / 40,000 pads:           2.8 / 16 / 113  ->  1.7 / 8.1 / 33 ms
//   PitchBoard 2,500 / 10,000 / 25,000 pins:          2.2 / 10 / 27  ->  1.4 / 5.1 / 13 ms
//   Panel6 1,000 / 4,000 / 10,000 / 20,000 pads:      17 / 70 / 226 / 374  ->  16 / 58 / 160 / 262 ms
//   Unrelated 2,500 / 5,000 / 10,000 / 20,000 holes:  25 / 57 / 109 / 188  ->  20 / 45 / 79 / 131 ms
//   LargeBoard 10,000 / 40,000 / 100,000 holes:       37 / 83 / 305  ->  26 / 59 / 231 ms
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "drill/drill_points.h"
#include "set/alignment.h"

namespace {

using tessellan::CDrillPoints;

struct Board {
    std::vector<CPoint> holes;
    std::vector<CPoint> flashes;
};

// Holes on a 0.01 inch grid over most of the board; the flashes are those
// holes (moved) and surface pads in a strip along the right edge, so that,
// sorted, the n-th hole meets the n-th flash (which the pairing of every
// step-th hole with every step-th flash relies on) and the holes' extent,
// ten times too large, is more than 8 times the flashes'.
Board MakeBoard(int holes, int flashes, bool related) {
    std::mt19937 random(20261217);
    const int side = static_cast<int>(std::sqrt(static_cast<double>(flashes))) * 4;
    std::uniform_int_distribution<int> left(0, side), right(side + 5, side + side / 10), y(0, side);
    std::uniform_int_distribution<int> scatter(5000, 500000);
    Board board;
    const CPoint shift(1270000, -508000);
    for (int i = 0; i < holes; ++i) {
        const CPoint flash(left(random) * 2540, y(random) * 2540);
        board.flashes.push_back(flash);
        if (related) {
            board.holes.emplace_back((flash.x - shift.x) * 10, (flash.y - shift.y) * 10);
        } else {
            // Each off its flash by its own amount: no shift brings many of them onto flashes.
            board.holes.emplace_back((flash.x + scatter(random)) * 10, (flash.y + scatter(random)) * 10);
        }
    }
    while (static_cast<int>(board.flashes.size()) < flashes) board.flashes.emplace_back(right(random) * 2540, y(random) * 2540);
    return board;
}

void Fill(CDrillPoints& list, const std::vector<CPoint>& points, std::int32_t tolerance) {
    list.SetTolerance(tolerance);
    tessellan::CDrillWidth* width = list.AddWidth(1, 8890);
    for (const CPoint& p : points) list.AddPoint(p, width);
}

void Align(benchmark::State& state, bool related) {
    const int holes = static_cast<int>(state.range(0));
    const Board board = MakeBoard(holes, holes * 5 / 2, related);
    int best = 0;
    std::int64_t pairs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CDrillPoints drills, flashes;
        Fill(drills, board.holes, 254);
        Fill(flashes, board.flashes, 0);
        state.ResumeTiming();
        const tessellan::AlignmentResult result = tessellan::AlignDrillPoints(drills, flashes);
        best = result.m_Best;
        const std::int64_t step = result.m_Step;
        // Every step-th hole with every step-th flash: all of them when no shift gets enough votes.
        pairs = static_cast<std::int64_t>(board.holes.size()) / step * (static_cast<std::int64_t>(board.flashes.size()) / step);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        // The lists are destroyed outside the timing.
        {
            CDrillPoints gone = std::move(drills);
            CDrillPoints alsoGone = std::move(flashes);
        }
        state.ResumeTiming();
    }
    state.counters["best"] = best;
    state.SetComplexityN(holes);
    if (related) {
        state.SetItemsProcessed(state.iterations() * holes);
    } else {
        // Items are the pairs voted: their count grows linearly with the holes.
        state.counters["pairs"] = static_cast<double>(pairs);
        state.SetItemsProcessed(state.iterations() * pairs);
    }
}

void Aligned(benchmark::State& state) { Align(state, true); }
void Unrelated(benchmark::State& state) { Align(state, false); }

void PlainVotes(benchmark::State& state) {
    const int holes = static_cast<int>(state.range(0));
    const Board board = MakeBoard(holes, holes * 5 / 2, false);
    CDrillPoints drills, flashes;
    Fill(drills, board.holes, 0);
    Fill(flashes, board.flashes, 0);
    drills.Sort();
    flashes.Sort();
    const int threshold = static_cast<int>(std::sqrt(static_cast<double>(holes)));
    const std::size_t step = static_cast<std::size_t>(threshold / 4);
    for (auto _ : state) {
        tessellan::TShiftCounts votes;
        int best = 0;
        for (std::size_t d = step - 1; d < drills.GetCount() && best < threshold; d += step)
            for (std::size_t f = step - 1; f < flashes.GetCount() && best < threshold; f += step) {
                const CPoint& a = drills.GetAt(d).m_Point;
                const CPoint& b = flashes.GetAt(f).m_Point;
                best = std::max(best, tessellan::Vote(votes, std::int64_t{b.x} - a.x, std::int64_t{b.y} - a.y, 0));
            }
        benchmark::DoNotOptimize(best);
    }
    state.SetComplexityN(holes);
}

// Shapes where the first shift to reach the threshold is not the one that
// lands the most holes, or where fewer than a quarter of the holes land:
// - PitchBoard: a square of through pins on a 0.1 inch pitch, the drill
//   data in place with one unplated hole first in sorted order: shifts by a
//   pitch land nearly as many holes; nothing may move.
// - Panel6: a board of random pads on a 0.05 inch grid (a fifth of them
//   surface pads), drilled as a panel of 6 copies moved by (+1.0, -0.5) inch.
// - MostlyUnplated: a board whose hits are 85 in 100 unplated (no flash),
//   moved by (+1.0, -0.5) inch.
// Sizes 1x / 4x / 10x: 2,500 / 10,000 / 25,000 pins; boards of 1,000 /
// 4,000 / 10,000 pads (6,000 / 24,000 / 60,000 hits); 2,000 / 8,000 /
// 20,000 hits.
struct Shape {
    std::vector<CPoint> holes, flashes;
    CPoint expected;  // the shift that lands the most holes (one of them for a panel)
    int landed;       // the holes it lands
    std::int32_t tolerance = 254;  // the drill data's
};

void Run(benchmark::State& state, const Shape& shape, bool anyCopy) {
    bool right = false;
    for (auto _ : state) {
        state.PauseTiming();
        CDrillPoints drills, flashes;
        Fill(drills, shape.holes, shape.tolerance);
        Fill(flashes, shape.flashes, 0);
        state.ResumeTiming();
        const tessellan::AlignmentResult result = tessellan::AlignDrillPoints(drills, flashes);
        right = result.m_bMoved && result.m_Best == shape.landed &&
                (anyCopy || (result.m_Dx == shape.expected.x && result.m_Dy == shape.expected.y));
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        {
            CDrillPoints gone = std::move(drills);
            CDrillPoints alsoGone = std::move(flashes);
        }
        state.ResumeTiming();
    }
    if (!right) state.SkipWithError("the alignment did not take the shift landing the most holes");
    state.SetComplexityN(static_cast<std::int64_t>(shape.holes.size()));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(shape.holes.size()));
}

// The holes of a 12-inch board in 0.1 mil steps; its copper flashes every
// hole and a fifth as many surface pads; the drill file is moved by
// (+1.0, -0.5) inch against the copper.
void LargeBoard(benchmark::State& state) {
    const int holes = static_cast<int>(state.range(0));
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> place(0, 120000);  // 0.1 mil steps of 25.4 units, rounded
    Shape shape;
    for (int i = 0; i < holes + holes / 5; ++i) {
        const CPoint flash(static_cast<std::int32_t>(place(random) * 254 / 10), static_cast<std::int32_t>(place(random) * 254 / 10));
        shape.flashes.push_back(flash);
        if (i < holes) shape.holes.emplace_back(flash.x + 254000, flash.y - 127000);
    }
    shape.expected = CPoint(-254000, 127000);
    shape.landed = holes;
    shape.tolerance = 25;
    Run(state, shape, false);
}

// A full pitch grid of pads at 0.1 inch, a hole on each and four mounting
// holes 0.4 inch outside its corners, the drill data moved by
// (+0.7321, -0.4137) inch: shifts by a pitch tie with the true one on the
// seeds' probes, and the one found climbs to it.
void PitchGrid(benchmark::State& state) {
    const int side = static_cast<int>(std::sqrt(static_cast<double>(state.range(0))));
    const CPoint moved(185953, -105080);
    Shape shape;
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y) {
            shape.flashes.emplace_back(127000 + x * 25400, 127000 + y * 25400);
            shape.holes.emplace_back(shape.flashes.back().x + moved.x, shape.flashes.back().y + moved.y);
        }
    const std::int32_t far = 127000 + (side - 1) * 25400 + 101600, near = 127000 - 101600;
    for (const CPoint& corner : {CPoint(near, near), CPoint(far, near), CPoint(near, far), CPoint(far, far)})
        shape.holes.emplace_back(corner.x + moved.x, corner.y + moved.y);
    shape.expected = CPoint(-moved.x, -moved.y);
    shape.landed = side * side;
    Run(state, shape, false);
}

void PitchBoard(benchmark::State& state) {
    const int side = static_cast<int>(std::sqrt(static_cast<double>(state.range(0))));
    Shape shape;
    shape.holes.emplace_back(-25400, -25400);  // a mounting hole
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y) {
            shape.flashes.emplace_back(x * 25400, y * 25400);
            shape.holes.emplace_back(x * 25400, y * 25400);
        }
    shape.expected = CPoint(0, 0);
    shape.landed = side * side;
    Run(state, shape, false);
}

// `count` distinct places on a 0.05 inch grid of a board `side` steps square.
std::vector<CPoint> GridPads(int count, int side, std::mt19937& random, std::vector<char>& used) {
    std::uniform_int_distribution<int> place(0, side - 1);
    std::vector<CPoint> pads;
    while (static_cast<int>(pads.size()) < count) {
        const int x = place(random), y = place(random);
        char& taken = used[static_cast<std::size_t>(x) * side + y];
        if (taken) continue;
        taken = 1;
        pads.emplace_back(x * 12700, y * 12700);
    }
    return pads;
}

void Panel6(benchmark::State& state) {
    const int pads = static_cast<int>(state.range(0));
    const int side = static_cast<int>(std::sqrt(pads * 3.0));
    std::mt19937 random(20261218);
    std::vector<char> used(static_cast<std::size_t>(side) * side, 0);
    Shape shape;
    shape.flashes = GridPads(pads, side, random, used);
    const std::vector<CPoint> through(shape.flashes.begin(), shape.flashes.begin() + pads * 4 / 5);
    const int width = (side + 20) * 12700;
    for (int copy = 0; copy < 6; ++copy)
        for (const CPoint& p : through)
            shape.holes.emplace_back(p.x + 254000 + width * (copy % 3), p.y - 127000 + width * (copy / 3));
    std::shuffle(shape.holes.begin(), shape.holes.end(), random);
    shape.landed = static_cast<int>(through.size());
    Run(state, shape, true);
}

void MostlyUnplated(benchmark::State& state) {
    const int hits = static_cast<int>(state.range(0));
    const int side = static_cast<int>(std::sqrt(hits * 2.0));
    std::mt19937 random(20261219);
    std::vector<char> used(static_cast<std::size_t>(side) * side, 0);
    Shape shape;
    shape.flashes = GridPads(hits * 15 / 100, side, random, used);
    for (const CPoint& p : shape.flashes) shape.holes.emplace_back(p.x + 254000, p.y - 127000);
    // Off the pads' grid: no shift of the grid brings them onto a flash.
    for (const CPoint& p : GridPads(hits - hits * 15 / 100, side, random, used))
        shape.holes.emplace_back(p.x + 254000 + 5080, p.y - 127000 + 5080);
    std::shuffle(shape.holes.begin(), shape.holes.end(), random);
    shape.expected = CPoint(-254000, 127000);
    shape.landed = static_cast<int>(shape.flashes.size());
    Run(state, shape, false);
}

BENCHMARK(PitchGrid)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(PitchBoard)->Arg(2500)->Arg(10000)->Arg(25000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(Panel6)->Arg(1000)->Arg(4000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(MostlyUnplated)->Arg(2000)->Arg(8000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(Aligned)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(Unrelated)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(PlainVotes)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(LargeBoard)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
