// The transfer-file export of a synthetic board of n parts: 16-pin
// footprints in a grid, one routed net per pin pair with a via and an arc,
// and a board outline. The plug-in is loaded and called as the host does;
// the router dialog keeps its defaults. Bytes per second are those of the
// file written; the run time should grow in step with n.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "afx/string.h"
#include "design/design.h"
#include "import/import_entry_points.h"
#include "runtime/plugin.h"
#include "synthetic_transfer_board.h"
#include "testing/design_builder.h"
#include "testing/temp_dir.h"

namespace {

using host::testing::DesignBuilder;
using host::testing::Pin;

constexpr int kPins = 16;
constexpr int kPitch = 25400;

// Parts are wired in pairs, U1 with U2, U3 with U4, with one net per pin: 16 parts give 8 x 16 =
// 128 nets. With an odd count the last part is placed but gets no net.
std::unique_ptr<CDesign> SyntheticBoard(int parts) {
    DesignBuilder b = DesignBuilder::Pcb(2);
    CDesign& d = b.Design();
    b.RowSymbol("DIP16", kPins, kPitch);
    b.Part("IC", "DIP16");
    const int columns = 32;
    for (int i = 0; i < parts; ++i) {
        const std::string name = "U" + std::to_string(i + 1);
        // The grid holds 32 parts to a row: i = 35 lands in column 3 of row 1, at (2000000,
        // 800000). At 1024 parts, the largest size registered below, the last row is at y =
        // 9800000, still under the outline's 10000000; one more row would be placed beyond it.
        b.Place(name.c_str(), "IC", CPoint(500000 + (i % columns) * 500000, 500000 + (i / columns) * 300000),
                CAngle((i % 4) * 90000), i % 7 == 3);
    }
    CPadStyle* via = d.AddPadStyle("Via", PadRound, 7620, 0, 0, 0, 3810, 0, true, 0, 0, 0, false);
    CLayerSpan* span = d.AddThroughHoleSpan();
    // Both parts of a pair stand side by side in one row, because i and the column count are both
    // even.
    for (int i = 0; i + 1 < parts; i += 2) {
        const std::string a = "U" + std::to_string(i + 1);
        const std::string z = "U" + std::to_string(i + 2);
        for (int pin = 1; pin <= kPins; ++pin) {
            const std::string netName = "N" + std::to_string(i) + "_" + std::to_string(pin);
            CNet* net = b.Net(netName.c_str(), {Pin{a.c_str(), pin}, Pin{z.c_str(), pin}});
            CNode* start = b.NodeOf(Pin{a.c_str(), pin});
            CNode* end = b.NodeOf(Pin{z.c_str(), pin});
            // The via sits half way between the two pins in x and two pitches above the first pin
            // in y.
            const CPoint middle((start->GetPosition().x + end->GetPosition().x) / 2, start->GetPosition().y + 50800);
            CVia localVia(via, middle, span);
            // The connections below must use the node that AddNode returns; localVia itself ends
            // with this pass of the loop.
            CNode* viaNode = net->AddNode(&localVia);
            CTrack track;
            track.SetDefaultStyle(b.m_pTrackStyle);
            track.Start(start->GetPosition());
            track.InsertSegmentAfterEnd(middle, CAngle(45000), true, b.m_pTrackStyle);
            track.SetLayer(b.Layer("Top"));
            // The first half is the hand-built track on Top, the second is routed on Bottom, so
            // the net changes layer at the via.
            net->AddConnection(start, viaNode)->SetTrack(track);
            net->AddConnection(viaNode, end)->Route(b.m_pTrackStyle)->SetLayer(b.Layer("Bottom"));
        }
    }
    CLineStyle* line = d.AddLineStyle("Outline", 254);
    CBoard board;
    CShape outline;
    outline.Start(CPoint(0, 0));
    outline.InsertSegmentAfterEnd(CPoint(17000000, 0));
    outline.InsertSegmentAfterEnd(CPoint(17000000, 10000000));
    outline.InsertSegmentAfterEnd(CPoint(0, 10000000));
    // Back to the first corner to close the shape, which then serves both the board and the area.
    outline.InsertSegmentAfterEnd(CPoint(0, 0));
    board.SetShape(outline);
    board.SetStyle(line);
    d.AddBoard(board);
    CArea area;
    area.SetShape(outline);
    area.SetStyle(line);
    d.AddArea(area);
    return b.Release();
}

void BM_ExportTransferFile(benchmark::State& state) {
    // exportFn comes from this library, so plugin has to outlive the calls. Declared first, it is
    // destroyed last, after the design and the folder.
    std::unique_ptr<host::PluginLibrary> plugin;
    auto* exportFn = bench::LoadTransferExport(state, plugin);
    if (!exportFn) return;
    std::unique_ptr<CDesign> design = SyntheticBoard(static_cast<int>(state.range(0)));
    host::testing::TempDir folder;
    const CString path = folder.File("board.qtx");
    std::int64_t bytes = 0;
    for (auto _ : state) {
        if (exportFn(path, design.get()) != 2) {
            state.SkipWithError("export failed");
            return;
        }
        // Summed over the passes, since SetBytesProcessed takes the total of the run and not the
        // size of one file. Each pass writes to the same path.
        bytes += static_cast<std::int64_t>(std::filesystem::file_size(path.GetString()));
    }
    state.SetBytesProcessed(bytes);
    state.SetComplexityN(state.range(0));
}

// Runs 16, 64, 256 and 1024 parts; Complexity() fits a growth curve to their times, using the N
// set at the end of the body.
BENCHMARK(BM_ExportTransferFile)->RangeMultiplier(4)->Range(16, 1024)->Unit(benchmark::kMillisecond)->Complexity();

// The import benchmark's board (about 12 MB and 50 MB of transfer text),
// read once and then written: the same design both ways.
void BM_ExportSyntheticBoard(benchmark::State& state) {
    std::unique_ptr<host::PluginLibrary> plugin;
    auto* exportFn = bench::LoadTransferExport(state, plugin);
    if (!exportFn) return;
    const bench::BoardShape shape{static_cast<int>(state.range(0)), 20, static_cast<int>(state.range(1))};
    host::testing::TempDir folder;
    const CString source = folder.File("source.qtx");
    if (!bench::WriteSyntheticBoard(bench::SyntheticBoard(shape), source)) {
        state.SkipWithError("cannot write the board");
        return;
    }
    // Read once before the loop, so that only the writing is timed.
    CPcbDesign design;
    if (Import(source, &design) != 2) {
        state.SkipWithError("the board did not import");
        return;
    }
    const CString path = folder.File("board.qtx");
    std::int64_t bytes = 0;
    for (auto _ : state) {
        if (exportFn(path, &design) != 2) {
            state.SkipWithError("export failed");
            return;
        }
        bytes += static_cast<std::int64_t>(std::filesystem::file_size(path.GetString()));
    }
    state.SetBytesProcessed(bytes);
    // The total divided by the passes gives the size of one file.
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6 / static_cast<double>(state.iterations());
}

BENCHMARK(BM_ExportSyntheticBoard)->Args({1700, 3000})->Args({7000, 3000})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
