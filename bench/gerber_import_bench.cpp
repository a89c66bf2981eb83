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
//
// ImportRepeatedCopperLayer: a 300 KB layer of two-pin parts, every pair a
// net of its own without a name, repeated side by side (same machine, one
// run each, wall time):
//   3 / 12 / 51 MB (24k / 96k / 384k nets):  0.75 / 2.75 / 8.8 s (linear)
//   before unnamed nets were kept out of the name index's hash runs:
//   3 / 12 MB:                               1.5 / 16.4 s (the square)
//   GerbvRepeatedCopperLayer, gerbv -x rs274x on the 12 MB file: 2.9 s wall
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "afx/string.h"
#include "conduix/result.h"
#include "design/design.h"
#include "gerber/import_gerber.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "../tessellan/tests/gerbv_program.h"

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

// A copper layer of about 300 KB as CAD programs write them: two-pin parts,
// each pair of pads joined by a track of its own (so every pair is a net of
// its own, without a name), and short stubs; then `copies` copies of it
// shifted side by side. 10, 40 and 160 copies give 3, 12 and 48 MB.
std::string RepeatedCopperLayer(int copies) {
    constexpr int kGroups = 2400;  // per copy
    constexpr long kPitch = 150000;  // 1.5 mm in 10^-5 mm
    std::string text = "G04 repeated copper layer*\n%FSLAX35Y35*%\n%MOMM*%\n%ADD10R,1.0X1.2*%\n%ADD11C,0.3*%\n";
    text.reserve(static_cast<std::size_t>(copies) * kGroups * 130);
    char line[200];
    for (int copy = 0; copy < copies; ++copy) {
        const long shiftX = copy * 60L * kPitch * 2;
        for (int group = 0; group < kGroups; ++group) {
            const long x = shiftX + (group % 60) * kPitch * 2, y = (group / 60) * kPitch;
            std::snprintf(line, sizeof line, "G54D10*\nX%ldY%ldD03*\nX%ldY%ldD03*\nG54D11*\nX%ldY%ldD02*\nX%ldY%ldD01*\n"
                          "X%ldY%ldD01*\n",
                          x, y, x + kPitch, y, x, y, x + kPitch / 2, y + kPitch / 3, x + kPitch, y);
            text += line;
        }
    }
    return text + "M02*\n";
}

const std::string& RepeatedCopperFile(const host::testing::TempDir& dir, int copies, CString& path) {
    static std::string text;
    text = RepeatedCopperLayer(copies);
    path = dir.File("repeated.gbr");
    if (std::FILE* file = std::fopen(path, "wb")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    return text;
}

void ImportRepeatedCopperLayer(benchmark::State& state) {
    host::testing::TempDir dir;
    CString path;
    const std::string& text = RepeatedCopperFile(dir, static_cast<int>(state.range(0)), path);
    for (auto _ : state) {
        CPcbDesign design;
        tessellan::CImportGerber importer;
        importer.m_pShapeLayer = importer.m_pPadLayer = design.FindLayer(3, SideTop, UsageCopper, nullptr);
        if (importer.Import(path, &design) != ConduixCompleted) state.SkipWithError("the import did not complete");
        state.counters["nets"] = design.CountNets();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
}

BENCHMARK(ImportRepeatedCopperLayer)->Arg(10)->Arg(40)->Arg(160)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// gerbv on the same file, for the side-by-side figure (its process start included).
void GerbvRepeatedCopperLayer(benchmark::State& state) {
    if (tessellan::testing::Gerbv().empty()) {
        state.SkipWithError("gerbv is not installed");
        return;
    }
    host::testing::TempDir dir;
    CString path;
    const std::string& text = RepeatedCopperFile(dir, static_cast<int>(state.range(0)), path);
    const std::string out = dir.File("normalised.gbr").str();
    for (auto _ : state) {
        const host::testing::ProgramRun run =
            host::testing::RunProgram({tessellan::testing::Gerbv(), "-x", "rs274x", "-o", out, path.str()});
        if (run.exitCode != 0) state.SkipWithError("gerbv failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
}

BENCHMARK(GerbvRepeatedCopperLayer)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
