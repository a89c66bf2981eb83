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

}  // namespace
