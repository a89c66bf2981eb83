// relicon's translation of generated DOS-era boards, and Vlmport's import of
// what comes out. A DOS-era file holds at most 2,047 references and 8,191
// tracks, so a board of more parts or tracks is translated as several files
// of at most 2,000 parts and 8,000 tracks each. Items per second that stay
// level from the smallest to the largest board show that the translation
// grows linearly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "afx/string.h"
#include "conduix/result.h"
#include "design/design.h"
#include "dos_file_builder.h"
#include "import/import_entry_points.h"
#include "relicon.h"
#include "testing/temp_dir.h"

namespace {

using relicon::testing::DosPlan;

constexpr int kPartsPerFile = 2000;
constexpr int kTracksPerFile = 8000;
constexpr int kFootprints = 16;

// One file's share: footprints of eight pads, parts on a grid, three-node
// tracks mostly on the two copper layers, some silk, free pads and texts.
DosPlan FileShare(int parts, int tracks) {
    DosPlan plan;
    for (int f = 0; f < kFootprints; ++f) {
        relicon::testing::DosDefinition def;
        def.name = "FP" + std::to_string(f);
        for (int p = 0; p < 8; ++p)
            def.pads.push_back({.x = 25 * (p % 4), .y = 60 * (p / 4), .padCode = p % 12, .size = 10, .drill = 5});
        def.tracks = {{{-10, -10, 2}, {90, -10, 2}, {90, 70, 2}, {-10, 70, 2}, {-10, -10, 2}}};
        def.texts = {{.x = 0, .y = -30, .string = def.name}};
        plan.defs.push_back(def);
    }
    for (int r = 0; r < parts; ++r)
        plan.refs.push_back({.x = 100 + 150 * (r % 50),
                             .y = 100 + 150 * (r / 50),
                             .partIndex = 1 + r % kFootprints,
                             .quarterTurns = r % 4,
                             .name = "U" + std::to_string(r + 1)});
    for (int t = 0; t < tracks; ++t) {
        const int x = t % 8000, y = (t * 7) % 8000;
        const int layer = t % 5 == 0 ? 9 : 1 + t % 2;
        plan.tracks.push_back({.nodes = {{x, y, 1, layer}, {x + 40, y, 1, layer}, {x + 40, y + 40, 1, layer}}});
    }
    for (int p = 0; p < 200; ++p)
        plan.pads.push_back({.x = 40 * p, .y = 40 * p, .layer = 1, .padCode = 0, .sizeCode = 3});
    for (int t = 0; t < 100; ++t) plan.texts.push_back({.x = 80 * t, .y = 100, .string = "TEXT " + std::to_string(t)});
    return plan;
}

struct Board {
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    std::int64_t bytes = 0;
};

Board WriteBoard(const host::testing::TempDir& dir, int parts, int tracks) {
    const int files =
        std::max((parts + kPartsPerFile - 1) / kPartsPerFile, (tracks + kTracksPerFile - 1) / kTracksPerFile);
    Board board;
    for (int f = 0; f < files; ++f) {
        const std::string stem = (dir.Path() / ("board" + std::to_string(f))).string();
        const auto bytes = relicon::testing::BuildDosFile(
                               FileShare(parts / files + (f < parts % files), tracks / files + (f < tracks % files)))
                               .bytes;
        relicon::testing::WriteFileBytes(stem + ".pcb", bytes);
        board.inputs.push_back(stem + ".pcb");
        board.outputs.push_back(stem + ".qtx");
        board.bytes += static_cast<std::int64_t>(bytes.size());
    }
    return board;
}

void TranslateDosBoard(benchmark::State& state) {
    host::testing::TempDir dir;
    const int parts = static_cast<int>(state.range(0));
    const int tracks = static_cast<int>(state.range(1));
    const Board board = WriteBoard(dir, parts, tracks);
    for (auto _ : state)
        for (const std::string& input : board.inputs) getVELM(input.c_str());
    state.SetItemsProcessed(state.iterations() * (parts + tracks));
    state.SetBytesProcessed(state.iterations() * board.bytes);
    state.counters["files"] = static_cast<double>(board.inputs.size());
}

void ImportTranslatedBoard(benchmark::State& state) {
    host::testing::TempDir dir;
    const int parts = static_cast<int>(state.range(0));
    const int tracks = static_cast<int>(state.range(1));
    const Board board = WriteBoard(dir, parts, tracks);
    for (const std::string& input : board.inputs) getVELM(input.c_str());
    for (auto _ : state) {
        for (const std::string& output : board.outputs) {
            CPcbDesign design;
            if (Import(CString(output), &design) != ConduixCompleted)
                state.SkipWithError("the import did not complete");
            benchmark::DoNotOptimize(design.CountNets());
        }
    }
    state.SetItemsProcessed(state.iterations() * (parts + tracks));
}

BENCHMARK(TranslateDosBoard)
    ->Args({1250, 5000})
    ->Args({2500, 10000})
    ->Args({5000, 20000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ImportTranslatedBoard)->Args({5000, 20000})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
