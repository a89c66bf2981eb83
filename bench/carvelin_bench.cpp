// Importing BoardMaker boards up to the format's largest counts (2,047
// components, 8,191 tracks, 4,095 free pads and texts), and boards full of
// open copper with many nodes per track, long runs among short ones and
// copper lying along tracks: time per item should stay flat as the board
// grows.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bm_file_builder.h"
#include "copper_shapes.h"
#include "design/design.h"
#include "import_bmaker.h"

namespace {

using carvelin::testing::BmFile;
using carvelin::testing::DefSpec;
using carvelin::testing::NodeSpec;

// A two-pad part with pins 48 units apart and a silk-screen line.
DefSpec Res100() {
    DefSpec res;
    res.name = "RES100";
    res.tracks = {{{{{-10, -10, 1, 0}, {58, -10, 1, 0}}}}};
    res.pads = {{.x = 0, .y = 0, .o = 20, .i = 8}, {.x = 48, .y = 0, .o = 20, .i = 8}};
    return res;
}

// `parts` two-pad parts in rows, each pin 2 wired to the next part's pin 1
// by a track of three runs; free pads and texts one per part.
BmFile SyntheticBoard(int parts) {
    BmFile file;
    file.defs = {Res100()};
    const int columns = 45;
    auto at = [&](int i) { return std::pair{100 + (i % columns) * 180, 100 + (i / columns) * 150}; };
    for (int i = 0; i < parts; ++i) {
        const auto [x, y] = at(i);
        file.refs.push_back({.x = x, .y = y, .definition = 1, .name = "R" + std::to_string(i + 1)});
        file.pads.push_back({.x = x + 90, .y = y + 60, .styleIndex = 3, .type = 1});
        file.texts.push_back({.x = x, .y = y + 100, .attribute = 1, .text = "T" + std::to_string(i)});
    }
    for (int i = 0; i + 1 < parts; ++i) {
        const auto [x1, y1] = at(i);
        const auto [x2, y2] = at(i + 1);
        if (y1 != y2) continue;
        file.nets.push_back({.name = "N" + std::to_string(i), .nodes = {{i + 1, 2}, {i + 2, 1}}});
        const int from = x1 + 48;
        const int mid = (from + x2) / 2;
        // Three runs: top, a change to the bottom layer, top again.
        file.tracks.push_back({{from, y1, 2, 1}, {mid - 20, y1, 2, 1}, {mid, y1 + 20, 2, 8}, {mid + 20, y1, 2, 1}, {x2, y2, 2, 1}});
        file.tracks.push_back({{from, y1 - 40, 1, 0}, {x2, y2 - 40, 1, 0}});  // silk line
    }
    return file;
}

// `cells` cells of open copper, 40 nodes a track, each cell a part whose
// pin 1 is a net: a zigzag through that pin (it becomes a routed track), a
// zigzag crossing the first (it joins the net once that track exists) and a
// zigzag touching nothing. The copper that touches nothing comes first and
// the crossing copper before the copper it waits for, so that the open-copper
// pass has every order to sort out. 80 cells make about 50 KB, 800 about 500 KB.
BmFile OpenCopperBoard(int cells) {
    constexpr int kNodes = 40;
    constexpr int kPitch = 270;
    constexpr int kColumns = 30;
    BmFile file;
    file.defs = {Res100()};
    std::vector<std::vector<NodeSpec>> lone, crossing, through;
    for (int i = 0; i < cells; ++i) {
        const int x0 = 130 + (i % kColumns) * kPitch;
        const int y0 = 130 + (i / kColumns) * kPitch;
        file.refs.push_back({.x = x0, .y = y0, .definition = 1, .name = "R" + std::to_string(i + 1)});
        file.nets.push_back({.name = "N" + std::to_string(i + 1), .nodes = {{i + 1, 1}}});
        std::vector<NodeSpec> a, b, c;
        for (int k = 0; k < kNodes; ++k) {
            // Node 20 of the upright zigzag lies on pin 1; its ends lie clear of both pads.
            c.push_back({x0 + (k % 2) * 8, y0 - 100 + 5 * k, 1, 1});
            b.push_back({x0 - 100 + 5 * k, y0 + 50 + (k % 2) * 20, 1, 1});
            a.push_back({x0 - 100 + 5 * k, y0 + 120 + (k % 2) * 20, 1, 1});
        }
        lone.push_back(a);
        crossing.push_back(b);
        through.push_back(c);
    }
    for (auto* group : {&lone, &crossing, &through})
        file.tracks.insert(file.tracks.end(), group->begin(), group->end());
    return file;
}

void ImportFile(benchmark::State& state, const BmFile& file, int items) {
    const std::string bytes = file.Build();
    const std::string path = (std::filesystem::temp_directory_path() / "carvelin-bench.pcb").string();
    std::ofstream(path, std::ios::binary) << bytes;
    for (auto _ : state) {
        CPcbDesign design;
        carvelin::CImportBMaker worker;
        worker.m_pDesign = &design;
        worker.m_Path = CString(path);
        worker.DoModal();
        if (!worker.m_Result) state.SkipWithError("import failed");
        benchmark::DoNotOptimize(design.CountNets());
    }
    state.SetComplexityN(items);
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.SetItemsProcessed(state.iterations() * items);
    std::filesystem::remove(path);
}

void BM_ImportBoard(benchmark::State& state) {
    const int parts = static_cast<int>(state.range(0));
    ImportFile(state, SyntheticBoard(parts), parts);
}
BENCHMARK(BM_ImportBoard)->RangeMultiplier(2)->Range(256, 2047)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// 1x and 10x: a board of open copper must import in time that grows with its size.
void BM_ImportOpenCopper(benchmark::State& state) {
    const int cells = static_cast<int>(state.range(0));
    ImportFile(state, OpenCopperBoard(cells), cells);
}
BENCHMARK(BM_ImportOpenCopper)->Arg(80)->Arg(800)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// `pieces` pieces of open copper far from everything, each a long diagonal
// run (2,000 units) and 30 one-unit zigzag runs, then as many pieces that
// each pass through pin 1 of a part in a net. The long runs make the typical
// cell small, so each diagonal crosses many cells; none of the new tracks
// comes near them. Coordinates stay within the format's 13 bits.
BmFile FarCopperBoard(int pieces) {
    constexpr int kColumns = 80;
    constexpr int kPerRow = 250;
    constexpr int kDiagonal = 1414;  // each way: 2,000 units long
    BmFile file;
    file.defs = {Res100()};
    for (int i = 0; i < pieces; ++i) {
        const int x0 = 100 + (i % kPerRow) * 25;
        const int y0 = 2200 + (i / kPerRow) * 1500;
        std::vector<NodeSpec> piece{{x0, y0, 1, 1}, {x0 + kDiagonal, y0 + kDiagonal, 1, 1}};
        for (int k = 1; k <= 30; ++k) piece.push_back({x0 + kDiagonal + k % 2, y0 + kDiagonal + k, 1, 1});
        file.tracks.push_back(piece);
    }
    for (int i = 0; i < pieces; ++i) {
        const int x = 100 + (i % kColumns) * 100;
        const int y = 100 + (i / kColumns) * 130;
        file.refs.push_back({.x = x, .y = y, .definition = 1, .name = "R" + std::to_string(i + 1)});
        file.nets.push_back({.name = "N" + std::to_string(i + 1), .nodes = {{i + 1, 1}}});
        file.tracks.push_back({{x, y - 60, 1, 1}, {x, y, 1, 1}, {x, y + 60, 1, 1}});
    }
    return file;
}

// 1x, 4x and 10x: long open copper far from the tracks the pass makes.
void BM_ImportFarOpenCopper(benchmark::State& state) {
    const int pieces = static_cast<int>(state.range(0));
    ImportFile(state, FarCopperBoard(pieces), pieces);
}
BENCHMARK(BM_ImportFarOpenCopper)->Arg(100)->Arg(400)->Arg(1000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// `tracks` tracks of `nodes` nodes, four to a part (so that 8,000 tracks
// need fewer parts than a file may hold): an upright zigzag through pin 1
// (it becomes a routed track) with three zigzags alongside it, each within a
// few units of it all the way, one meeting it only at its far end and two
// never. These come first, so each waits and is woken by the track.
// Coordinates stay within the format's 13 bits.
BmFile CopperAlongTracksBoard(int tracks, int nodes) {
    constexpr int kColumns = 80;
    const int cells = tracks / 4;
    const int middle = (nodes / 2) & ~1;  // an even node: on the pin
    const int pitch = 5 * nodes + 20;  // 8,000 tracks of 60 nodes fill the format's 13-bit board
    BmFile file;
    file.defs = {Res100()};
    std::vector<std::vector<NodeSpec>> along, lone, farther, through;
    for (int i = 0; i < cells; ++i) {
        const int x0 = 100 + (i % kColumns) * 100;
        const int y0 = 100 + 5 * middle + (i / kColumns) * pitch;
        file.refs.push_back({.x = x0, .y = y0, .definition = 1, .name = "R" + std::to_string(i + 1)});
        file.nets.push_back({.name = "N" + std::to_string(i + 1), .nodes = {{i + 1, 1}}});
        std::vector<NodeSpec> a, b, c, d;
        for (int k = 0; k < nodes; ++k) {
            const int x = x0 + (k % 2) * 8;
            const int y = y0 + 5 * (k - middle);
            c.push_back({x, y, 1, 1});
            a.push_back({x + 3, y, 1, 1});
            b.push_back({x - 3, y, 1, 1});
            d.push_back({x + 6, y, 1, 1});
        }
        a.back() = c.back();  // the one point where it meets the track
        along.push_back(a);
        lone.push_back(b);
        farther.push_back(d);
        through.push_back(c);
    }
    for (auto* group : {&along, &lone, &farther, &through})
        file.tracks.insert(file.tracks.end(), group->begin(), group->end());
    return file;
}

// Tracks 1x, 4x and 10x at 60 nodes, then 120 and 255 nodes (the format's
// most) at 1x.
void BM_ImportCopperAlongTracks(benchmark::State& state) {
    const int tracks = static_cast<int>(state.range(0));
    const int nodes = static_cast<int>(state.range(1));
    ImportFile(state, CopperAlongTracksBoard(tracks, nodes), tracks * nodes);
}
BENCHMARK(BM_ImportCopperAlongTracks)
    ->Args({800, 60})
    ->Args({3200, 60})
    ->Args({8000, 60})
    ->Args({800, 120})
    ->Args({800, 255})
    ->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Short runs waiting beside a pin that many pieces pass through, as many
// runs as pieces: 1x, 4x and 10x.
void BM_ImportRunsBesidePinFan(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ImportFile(state, carvelin::testing::PinFanBoard(count, count), 2 * count);
}
BENCHMARK(BM_ImportRunsBesidePinFan)->Arg(100)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);

// 400 pieces of open copper, each a long diagonal and a zigzag tail beside
// a track's zigzag tail, at 25, 100 and 250 nodes a piece (1x, 4x, 10x).
void BM_ImportTailsBesideTracks(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    ImportFile(state, carvelin::testing::TailBesideTracksBoard(400, nodes), 400 * nodes);
}
BENCHMARK(BM_ImportTailsBesideTracks)->Arg(25)->Arg(100)->Arg(250)->Unit(benchmark::kMillisecond);

}  // namespace
