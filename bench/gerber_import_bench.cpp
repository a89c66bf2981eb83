// The Gerber import on a synthetic copper layer: rows of flashed pads joined
// by tracks, two draws from each pad to the next. The full size is about
// 12 MB with 100,000 flashes and 199,800 draws; the half and quarter sizes
// show whether the import grows linearly (bytes per second stays).
//
// Notes, measured on the shared 8-core build machine (RelWithDebInfo build,
// one run each, other builds running beside it):
//   this benchmark, 3 / 6 / 12 MB:        0.24 / 0.44 / 0.93 s CPU (about 12 MB/s: linear)
//   hostrun import of the 12 MB file:     1.2 s wall, 0.8 s user (process start, design teardown included)
//   gerbv -x rs274x on the same file:     1.1 to 1.3 s wall, 0.6 to 0.9 s user
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "afx/string.h"
#include "conduix/result.h"
#include "design/design.h"
#include "gerber/import_gerber.h"
#include "testing/temp_dir.h"

namespace {

// rows x columns pads, 2.54 mm apart; every pad joined to the next in its row.
std::string SyntheticCopperLayer(int rows, int columns) {
    std::string text = "G04 synthetic copper layer*\n%FSLAX46Y46*%\n%MOMM*%\n%ADD10C,1.6*%\n%ADD11R,1.6X1.6*%\n"
                       "%ADD12C,0.25*%\n";
    text.reserve(static_cast<std::size_t>(rows) * columns * 100);
    char line[160];
    auto coordinate = [](long value) { return value * 254; };  // 2.54 mm steps of 0.01 mm, in 10^-6 mm
    for (int row = 0; row < rows; ++row) {
        text += row % 2 ? "G54D11*\n" : "G54D10*\n";
        for (int column = 0; column < columns; ++column) {
            std::snprintf(line, sizeof line, "G01X%010ldY%010ldD03*\n", coordinate(column * 100L),
                          coordinate(row * 100L));
            text += line;
        }
    }
    text += "G54D12*\n";
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column + 1 < columns; ++column) {
            const long x = coordinate(column * 100L), y = coordinate(row * 100L);
            std::snprintf(line, sizeof line, "G01X%010ldY%010ldD02*\nG01X%010ldY%010ldD01*\nG01X%010ldY%010ldD01*\n",
                          x, y, x + coordinate(50), y + coordinate(30), x + coordinate(100), y);
            text += line;
        }
    }
    return text + "M02*\n";
}

void ImportSyntheticCopperLayer(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    host::testing::TempDir dir;
    const CString path = dir.File("copper.gbr");
    const std::string text = SyntheticCopperLayer(rows, 1000);
    if (std::FILE* file = std::fopen(path, "wb")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    for (auto _ : state) {
        CPcbDesign design;
        tessellan::CImportGerber importer;
        importer.m_pShapeLayer = importer.m_pPadLayer = design.FindLayer(3, SideTop, UsageCopper, nullptr);
        if (importer.Import(path, &design) != ConduixCompleted) state.SkipWithError("the import did not complete");
        benchmark::DoNotOptimize(design.CountPads());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["flashes"] = rows * 1000.0;
    state.counters["draws"] = rows * 999.0 * 2;
}

BENCHMARK(ImportSyntheticCopperLayer)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
