// The transfer-text importer on the synthetic board. Files of two sizes show
// whether the import grows linearly with the file (bytes per second stays).
#include <benchmark/benchmark.h>

#include <string>

#include "afx/string.h"
#include "conduix/result.h"
#include "design/design.h"
#include "import/import_entry_points.h"
#include "synthetic_transfer_board.h"

namespace {

void ImportSyntheticBoard(benchmark::State& state) {
    const bench::BoardShape shape{static_cast<int>(state.range(0)), 20, static_cast<int>(state.range(1))};
    host::testing::TempDir dir;
    const CString path = dir.File("board.qtx");
    const std::string text = bench::SyntheticBoard(shape);
    if (!bench::WriteSyntheticBoard(text, path)) {
        state.SkipWithError("cannot write the board");
        return;
    }
    for (auto _ : state) {
        CPcbDesign design;
        const int result = Import(path, &design);
        if (result != ConduixCompleted) state.SkipWithError("the import did not complete");
        benchmark::DoNotOptimize(design.CountNets());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
}

// About 12 MB and 50 MB: parts and long nets grow together.
BENCHMARK(ImportSyntheticBoard)->Args({1700, 3000})->Args({7000, 3000})->Unit(benchmark::kMillisecond)->Iterations(1);

// Small files that make the finishing passes work hard: many inner layers
// named highest first, and many references of one name. Twice the count
// should take about twice the time, not four or eight times.
constexpr const char* kHeader =
    "pcb\n__version 4\n__origin VLMDESK\n__units 0.00000010\n__name bench\n"
    "__definition R\n0 0\n__pads 1\n0 0 0 0 0 0 0 0 6 15240 15240 7620 A 0\n"
    "__pinnameindex 1\n__pinnames 1\n1 1\n__parts 1\n__part RES-R\nR 1 1 1\n__design\n";

void ImportText(benchmark::State& state, const std::string& text) {
    host::testing::TempDir dir;
    const CString path = dir.File("small.qtx");
    if (!bench::WriteSyntheticBoard(text, path)) {
        state.SkipWithError("cannot write the file");
        return;
    }
    for (auto _ : state) {
        CPcbDesign design;
        if (Import(path, &design) != ConduixCompleted) state.SkipWithError("the import did not complete");
        benchmark::DoNotOptimize(design.CountComponentInstances());
    }
    state.counters["file_KB"] = static_cast<double>(text.size()) / 1e3;
}

void ImportManyInnerLayers(benchmark::State& state) {
    const int layers = static_cast<int>(state.range(0));
    std::string text = kHeader;
    bench::Append(text, "__text %d\n", layers);
    for (int layer = layers + 1; layer >= 2; --layer) bench::Append(text, "0 0 %d 10 1 0 0 t\n", layer);
    text += "__references 0\n__nets 0\n__end\n";
    ImportText(state, text);
}
BENCHMARK(ImportManyInnerLayers)->Arg(400)->Arg(800)->Arg(1600)->Unit(benchmark::kMillisecond)->Iterations(1);

void ImportManyCopiesOfOneReference(benchmark::State& state) {
    const int copies = static_cast<int>(state.range(0));
    std::string text = kHeader;
    bench::Append(text, "__references %d\n", copies);
    for (int i = 0; i < copies; ++i) bench::Append(text, "__reference R1\nRES-R\n%d 0 0 0 0 0\n0 0 0 1\n", 1000 * i);
    text += "__nets 0\n__end\n";
    ImportText(state, text);
}
BENCHMARK(ImportManyCopiesOfOneReference)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
