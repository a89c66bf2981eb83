// The set import of a board whose pads, all flashed with one aperture, sit
// on holes of two tools: the pads of each tool share one pad style, found by
// its values. 10,000 / 40,000 / 100,000 holes on a 0.1 inch grid, a fifth of
// them (at random) drilled with the second tool; the copper is imported as
// copper (no alignment), so the drill file, the flashes with their styles
// and the finale are what is timed. Time per hole should stay about the same.
//
// - SecondToolFits: the second tool's holes fit their pads.
// - SecondToolLarger: they are larger than their pads (each is counted for
//   the report of holes larger than their pads).
//
// Measured on the shared 8-core build machine (RelWithDebInfo, load 27 to 37
// from other builds, so figures move by up to 2x between runs; three runs):
//   SecondToolFits   10,000 / 40,000 / 100,000 holes:  109-151 / 234-491 / 596-945 ms, 2 pad styles
//   SecondToolLarger 10,000 / 40,000 / 100,000 holes:  64-81 / 119-249 / 422-493 ms, 2 pad styles
// Before a style added without a name was found again (one run):
//   SecondToolFits:   162 / 1,149 / 4,139 ms, 1,573 / 6,379 / 15,967 pad styles
//   SecondToolLarger: 106 / 663 / 3,990 ms
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include "afx/string.h"
#include "design/design.h"
#include "set/file_entries.h"
#include "set/import_set.h"
#include "testing/temp_dir.h"
#include "utility/settings.h"

namespace {

struct BoardFiles {
    std::string copper;
    std::string drill;
};

BoardFiles MakeBoard(int holes, const char* secondTool) {
    std::mt19937 random(20261218);
    std::bernoulli_distribution second(0.2);
    int columns = 1;
    while (columns * columns < holes) ++columns;
    BoardFiles board{"%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.0600*%\nD10*\n",
                     std::string("M48\nINCH,LZ\nT1C0.0300\nT2C") + secondTool + "\n%\n"};
    board.copper.reserve(static_cast<std::size_t>(holes) * 24);
    board.drill.reserve(static_cast<std::size_t>(holes) * 20);
    char line[64];
    int tool = 0;
    for (int i = 0; i < holes; ++i) {
        const int x = 10000 + 1000 * (i % columns), y = 10000 + 1000 * (i / columns);
        std::snprintf(line, sizeof line, "X%dY%dD03*\n", x, y);
        board.copper += line;
        const int wanted = second(random) ? 2 : 1;
        if (wanted != tool) board.drill += "T" + std::to_string(tool = wanted) + "\n";
        std::snprintf(line, sizeof line, "X%06dY%06d\n", x, y);
        board.drill += line;
    }
    board.copper += "M02*\n";
    board.drill += "M30\n";
    return board;
}

CString WriteFile(const host::testing::TempDir& dir, const char* name, const std::string& text) {
    const CString path = dir.File(name);
    if (std::FILE* file = std::fopen(path, "wb")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    return path;
}

void ImportBoard(benchmark::State& state, const char* secondTool) {
    const int holes = static_cast<int>(state.range(0));
    host::testing::TempDir dir;
    // Each Gerber file writes the run's settings: to a file of the benchmark's own, not the user's.
    host::SettingsStore::Instance().UseFile(dir.File("settings.ini").str());
    const BoardFiles board = MakeBoard(holes, secondTool);
    const CString copperPath = WriteFile(dir, "board-top.gbr", board.copper);
    const CString drillPath = WriteFile(dir, "board.drl", board.drill);
    int styles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CPcbDesign design;
        CLayer* top = design.AddLayer("Top", nullptr, UsageElectrical, SideTop);
        CLayerSpan* through = design.AddThroughHoleSpan();
        tessellan::CTSIGerberFile copper;
        copper.m_Path = copperPath;
        copper.m_pDrawLayer = top;
        copper.m_ImportDrawAs = tessellan::CTSIGerberFile::Copper;
        copper.m_pFlashLayer = design.FindLayer(3, SideAll, UsageCopper, nullptr);
        tessellan::CTSINCDrillFile drill;
        drill.m_Path = drillPath;
        drill.m_pLayer = through;
        drill.m_Format.m_ZeroSuppression = tessellan::CNumberFormat::TrailingOmitted;
        state.ResumeTiming();
        tessellan::ImportFileSet({&drill, &copper}, &design, tessellan::ImportSetParts{});
        state.PauseTiming();
        styles = design.CountPadStyles();
        if (design.CountPads() != holes) state.SkipWithError("not every flash became a pad");
        state.ResumeTiming();
    }
    state.counters["holes"] = holes;
    state.counters["pad_styles"] = styles;
}

void SecondToolFits(benchmark::State& state) { ImportBoard(state, "0.0400"); }
void SecondToolLarger(benchmark::State& state) { ImportBoard(state, "0.0800"); }

BENCHMARK(SecondToolFits)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SecondToolLarger)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
