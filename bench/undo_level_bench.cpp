// Undo levels on the synthetic transfer board (as the transfer-text
// benchmarks make it) of 10,000 and 100,000 parts: a level that is started
// and ended, or that changes one part and is ended, should cost the same on
// both, since a level keeps only what changes in it. The board is read
// once per size, as the import benchmark writes it.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "afx/string.h"
#include "design/design.h"
#include "import/import_entry_points.h"
#include "synthetic_transfer_board.h"
#include "testing/temp_dir.h"

namespace {

// The synthetic board of the transfer-text benchmarks, read by the plug-in.
std::unique_ptr<CDesign> Board(int parts) {
    const bench::BoardShape shape{parts, 20, 40};
    host::testing::TempDir folder;
    const CString source = folder.File("board.qtx");
    auto design = std::make_unique<CPcbDesign>();
    if (!bench::WriteSyntheticBoard(bench::SyntheticBoard(shape), source) || Import(source, design.get()) != 2)
        return nullptr;
    return design;
}

// The board of state.range(0) parts, read once; null (the run skipped) when it cannot be read.
CDesign* BoardOf(benchmark::State& state) {
    static std::map<int, std::unique_ptr<CDesign>> boards;
    auto& board = boards[static_cast<int>(state.range(0))];
    if (!board) board = Board(static_cast<int>(state.range(0)));
    if (!board) state.SkipWithError("the board did not import");
    state.counters["parts"] = static_cast<double>(state.range(0));
    return board.get();
}

// What an export does: a level opened for settings it will most likely keep.
void BM_StartEndLevel(benchmark::State& state) {
    CDesign* board = BoardOf(state);
    if (!board) return;
    CDesign& d = *board;
    for (auto _ : state) {
        d.StartUndoLevel(1);
        d.GetRoutingParameters()->SetValue(CRoutingParameters::Effort, 400);
        d.EndUndoLevel(1);
    }
}

BENCHMARK(BM_StartEndLevel)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A level that moves one part and renames its net, then ends.
void BM_ChangeOnePartAndEnd(benchmark::State& state) {
    CDesign* board = BoardOf(state);
    if (!board) return;
    CDesign& d = *board;
    CComponentInstance* part = d.FindComponentInstance("R5");
    int turn = 0;
    for (auto _ : state) {
        d.StartUndoLevel(1);
        part->GetSymbolInstance(0)->Shift(CPoint(++turn % 2 ? 10 : -10, 0));
        d.FindNet("N5")->SetName("N5");
        d.EndUndoLevel(1);
    }
}

BENCHMARK(BM_ChangeOnePartAndEnd)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same change undone: undo walks the whole design once (references,
// workspace values, indexes), so this one grows with the board.
void BM_ChangeOnePartAndUndo(benchmark::State& state) {
    CDesign* board = BoardOf(state);
    if (!board) return;
    CDesign& d = *board;
    for (auto _ : state) {
        d.StartUndoLevel(1);
        d.FindComponentInstance("R5")->GetSymbolInstance(0)->Shift(CPoint(10, 0));
        d.FindNet("N5")->SetName("Moved");
        d.UndoCurrentLevel();
    }
}

BENCHMARK(BM_ChangeOnePartAndUndo)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
