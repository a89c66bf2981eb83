// The ULTImate board import on generated boards of two sizes, ten times
// apart: the time per segment stays when the import grows linearly.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>

#include "afx/string.h"
#include "conduix/result.h"
#include "design/design.h"
#include "import/entry_points.h"
#include "synthetic_ulti_board.h"
#include "testing/temp_dir.h"

namespace {

void ImportUltiBoard(benchmark::State& state) {
    const bench::UltiBoardShape shape{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    host::testing::TempDir dir;
    const CString path = dir.File("board.txt");
    const std::string text = bench::SyntheticUltiBoard(shape);
    std::ofstream(path.GetString(), std::ios::binary) << text;
    for (auto _ : state) {
        CPcbDesign design;
        if (Import(path, &design) != ConduixCompleted) state.SkipWithError("the import did not complete");
        if (design.CountBoard() != 1) state.SkipWithError("the outline was not joined into one");
        benchmark::DoNotOptimize(design.CountNets());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * (shape.trackSegments + shape.outlineSegments));
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
}

BENCHMARK(ImportUltiBoard)->Args({10000, 2000})->Args({100000, 20000})->Unit(benchmark::kMillisecond)->Iterations(1);

// A schematic whose one bus carries the names of many range labels, each of
// a hundred ranges: ten times the labels should cost ten times the time.
std::string BusLabelSchematic(int labels) {
    std::string text = "*P CAP\n1 0\n0 0 5000 4000 50\n*LV 0 500 500 500 800 0 1 0\n";
    for (int label = 0; label < labels; ++label) {
        text += "*A 510 700 0 0 20 0 0 label=";
        for (int range = 0; range < 100; ++range)
            text += (range ? "," : "") + ("L" + std::to_string(label) + "R" + std::to_string(range)) + "[0..4095]";
        text += ";\n";
    }
    return text + "**\n";
}

void ImportUltiBusLabels(benchmark::State& state) {
    host::testing::TempDir dir;
    const CString path = dir.File("bus.txt");
    std::ofstream(path.GetString(), std::ios::binary) << BusLabelSchematic(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CScmDesign design;
        if (Import(path, &design) != ConduixCompleted) state.SkipWithError("the import did not complete");
        benchmark::DoNotOptimize(design.CountNets());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(ImportUltiBusLabels)->Arg(4)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
