// Reading a router's session back into a board of n two-pin parts: n - 1
// nets, each routed from one part's second pin to the next part's first
// pin as a chain of 20 wires that changes sides through 2 vias. At n = 5000
// that is 100,000 wires and 10,000 vias. Time should grow linearly with n.
// And one large net: two parts joined by a chain of n wires in net GND, the
// shape that long power routes give; time should grow linearly with n too.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "design/design.h"
#include "dsnbridge/restore_specctra.h"
#include "runtime/journal.h"
#include "testing/design_builder.h"

namespace {

constexpr long kPitch = 25400;
constexpr int kWiresPerNet = 20;
constexpr int kColumns = 100;

CPoint PartAt(int i) { return CPoint((i % kColumns) * 4 * kPitch, (i / kColumns) * 4 * kPitch); }

std::unique_ptr<CDesign> Board(int parts) {
    host::testing::DesignBuilder b = host::testing::DesignBuilder::Pcb();
    CDesign& d = b.Design();
    d.SetUnits(UnitsMillimetre);
    b.RowSymbol("RES", 2, kPitch);
    b.Part("R", "RES");
    d.AddPadStyle("Via24", PadRound, 6096, 0, 0, 0, 3048, 0, true, 0, 0, 0, false);
    for (int i = 0; i < parts; ++i) b.Place(("R" + std::to_string(i)).c_str(), "R", PartAt(i));
    for (int i = 0; i + 1 < parts; ++i) {
        const std::string from = "R" + std::to_string(i), to = "R" + std::to_string(i + 1);
        b.Net(("N" + std::to_string(i)).c_str(), {{from.c_str(), 2}, {to.c_str(), 1}});
    }
    return b.Release();
}

// The session in millimetres at resolution 10000: one file unit per design unit.
std::string Session(int parts) {
    std::ostringstream out;
    out << "(session bench\n (routes\n  (resolution mm 10000)\n  (library_out (padstack Via24 (shape (circle Top 600))"
           " (shape (circle Bottom 600))))\n  (network_out\n";
    for (int i = 0; i + 1 < parts; ++i) {
        const CPoint a = PartAt(i) + CPoint(kPitch, 0), z = PartAt(i + 1);
        out << "   (net N" << i << "\n";
        // Points along an L from a to z: out to a lane beside the parts, then across.
        CPoint points[kWiresPerNet + 1];
        for (int k = 0; k <= kWiresPerNet; ++k) {
            const long t = k * 1000;
            points[k] = k == kWiresPerNet ? z : CPoint(a.x + (z.x - a.x) * k / kWiresPerNet, a.y + kPitch + t);
        }
        for (int k = 0; k < kWiresPerNet; ++k) {
            const bool bottom = k >= kWiresPerNet / 3 && k < 2 * kWiresPerNet / 3;
            out << "    (wire (path " << (bottom ? "Bottom" : "Top") << " 2540 " << points[k].x << " " << points[k].y
                << " " << points[k + 1].x << " " << points[k + 1].y << "))\n";
        }
        out << "    (via Via24 " << points[kWiresPerNet / 3].x << " " << points[kWiresPerNet / 3].y << ")\n";
        out << "    (via Via24 " << points[2 * kWiresPerNet / 3].x << " " << points[2 * kWiresPerNet / 3].y << ")\n";
        out << "   )\n";
    }
    out << "  )\n )\n)\n";
    return out.str();
}

// Reads the session into a new board made by `board` at each iteration;
// only the read is timed.
void ReadRepeatedly(benchmark::State& state, const std::string& name, const std::string& session,
                    const std::function<std::unique_ptr<CDesign>()>& board) {
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path) << session;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CDesign> design = board();
        state.ResumeTiming();
        CRestoreSpecctra reader;
        reader.SetViewStatusFile(false);
        if (reader.Restore(path.c_str(), design.get()) != ConduixCompleted) state.SkipWithError("read failed");
        state.PauseTiming();
        design.reset();
        host::Journal::Clear();
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}

void BM_RestoreSession(benchmark::State& state) {
    const int parts = static_cast<int>(state.range(0));
    ReadRepeatedly(state, "restore-bench-" + std::to_string(parts) + ".ses", Session(parts),
                   [parts] { return Board(parts); });
    state.SetComplexityN(parts);
    state.counters["wires"] = static_cast<double>((parts - 1) * kWiresPerNet);
    state.counters["vias"] = static_cast<double>((parts - 1) * 2);
}
BENCHMARK(BM_RestoreSession)->Arg(1250)->Arg(2500)->Arg(5000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// Two parts, their first pins in net GND, routed as a chain of `wires` wires
// that steps along a staircase (every wire end a junction of its own).
std::unique_ptr<CDesign> LargeNetBoard() {
    host::testing::DesignBuilder b = host::testing::DesignBuilder::Pcb();
    b.Design().SetUnits(UnitsMillimetre);
    b.RowSymbol("RES", 2, kPitch);
    b.Part("R", "RES");
    b.Place("R0", "R", CPoint(0, 0));
    b.Place("R1", "R", CPoint(0, 4 * kPitch));
    b.Net("GND", {{"R0", 1}, {"R1", 1}});
    return b.Release();
}

std::string LargeNetSession(int wires) {
    std::ostringstream out;
    out << "(session bench\n (routes\n  (resolution mm 10000)\n  (network_out\n   (net GND\n";
    CPoint from(0, 0);
    for (int k = 1; k <= wires; ++k) {
        const CPoint to = k == wires ? CPoint(0, 4 * kPitch) : CPoint(k * 10, k * 10 + ((k % 2) ? 0 : 5));
        out << "    (wire (path Top 2540 " << from.x << " " << from.y << " " << to.x << " " << to.y << "))\n";
        from = to;
    }
    out << "   )\n  )\n )\n)\n";
    return out.str();
}

void BM_RestoreOneLargeNet(benchmark::State& state) {
    const int wires = static_cast<int>(state.range(0));
    ReadRepeatedly(state, "restore-bench-net-" + std::to_string(wires) + ".ses", LargeNetSession(wires),
                   LargeNetBoard);
    state.SetComplexityN(wires);
    state.counters["wires"] = static_cast<double>(wires);
}
BENCHMARK(BM_RestoreOneLargeNet)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
