// Reading a router's session back into a board of n two-pin parts: n - 1
// nets, each routed from one part's second pin to the next part's first
// pin as a chain of 20 wires that changes sides through 2 vias. At n = 5000
// that is 100,000 wires and 10,000 vias. Time should grow linearly with n.
// And one large net: two parts joined by a chain of n wires in net GND, the
// shape that long power routes give; time should grow linearly with n too.
// The same chain cut into rows of 2,000 wires, each row a group of its own
// that the read joins to the others by unrouted links, and a net of n pins
// with no wire at all: re-planning such a net takes n times a logarithm.
// And n one-wire groups of that net on a square grid, in a shuffled order:
// every group ties with its four neighbours, so the re-plan meets a tie at
// nearly every step; time should still grow by n times a logarithm.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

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

// A session of net GND alone, whose wires `wires` writes.
std::string GndSession(const std::function<void(std::ostream&)>& wires) {
    std::ostringstream out;
    out << "(session bench\n (routes\n  (resolution mm 10000)\n  (network_out\n   (net GND\n";
    wires(out);
    out << "   )\n  )\n )\n)\n";
    return out.str();
}

void WriteWire(std::ostream& out, const CPoint& from, const CPoint& to) {
    out << "    (wire (path Top 2540 " << from.x << " " << from.y << " " << to.x << " " << to.y << "))\n";
}

std::string LargeNetSession(int wires) {
    return GndSession([wires](std::ostream& out) {
        CPoint from(0, 0);
        for (int k = 1; k <= wires; ++k) {
            const CPoint to = k == wires ? CPoint(0, 4 * kPitch) : CPoint(k * 10, k * 10 + ((k % 2) ? 0 : 5));
            WriteWire(out, from, to);
            from = to;
        }
    });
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

// The chain of BM_RestoreOneLargeNet in rows of kRowWires wires, one row
// above the next: no wire joins two rows.
constexpr int kRowWires = 2000;

std::string RowsSession(int wires) {
    return GndSession([wires](std::ostream& out) {
        for (int row = 0; row * kRowWires < wires; ++row) {
            const int y = row * 4 * static_cast<int>(kPitch);
            CPoint from(0, y);
            for (int k = 1; k <= kRowWires && row * kRowWires + k <= wires; ++k) {
                const CPoint to(k * 10, y + ((k % 2) ? 0 : 5));
                WriteWire(out, from, to);
                from = to;
            }
        }
    });
}

void BM_RestoreOneNetInRows(benchmark::State& state) {
    const int wires = static_cast<int>(state.range(0));
    ReadRepeatedly(state, "restore-bench-rows-" + std::to_string(wires) + ".ses", RowsSession(wires), LargeNetBoard);
    state.SetComplexityN(wires);
    state.counters["wires"] = static_cast<double>(wires);
    state.counters["groups"] = static_cast<double>((wires + kRowWires - 1) / kRowWires + 2);
}
BENCHMARK(BM_RestoreOneNetInRows)->Arg(20000)->Arg(80000)->Arg(200000)->Arg(320000)->Complexity()->Unit(benchmark::kMillisecond);

// `wires` one-wire groups on a square grid kGridPitch apart, written in a
// shuffled order (a fixed one). Each wire is a short diagonal, so a group
// is as far from its left and right neighbours as from those above and
// below it: four ties for each.
constexpr int kGridPitch = 5000;

std::string GridSession(int wires) {
    int side = 1;
    while (side * side < wires) ++side;
    std::vector<int> order(static_cast<std::size_t>(wires));
    std::iota(order.begin(), order.end(), 0);
    std::uint64_t state = 20261218;
    for (std::size_t i = order.size(); i > 1; --i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        std::swap(order[i - 1], order[(state >> 33) % i]);
    }
    return GndSession([&order, side](std::ostream& out) {
        for (int cell : order) {
            const CPoint from((cell % side) * kGridPitch, 8 * kPitch + (cell / side) * kGridPitch);
            WriteWire(out, from, from + CPoint(100, 100));
        }
    });
}

void BM_RestoreOneNetGrid(benchmark::State& state) {
    const int wires = static_cast<int>(state.range(0));
    ReadRepeatedly(state, "restore-bench-grid-" + std::to_string(wires) + ".ses", GridSession(wires), LargeNetBoard);
    state.SetComplexityN(wires);
    state.counters["wires"] = static_cast<double>(wires);
}
BENCHMARK(BM_RestoreOneNetGrid)->Arg(20000)->Arg(80000)->Arg(200000)->Arg(320000)->Complexity()->Unit(benchmark::kMillisecond);

// `pins` pins on a grid one pitch apart, every one in net GND, none routed:
// a tie at every step of the tree.
std::unique_ptr<CDesign> UnroutedNetBoard(int pins) {
    host::testing::DesignBuilder b = host::testing::DesignBuilder::Pcb();
    CDesign& d = b.Design();
    d.SetUnits(UnitsMillimetre);
    b.RowSymbol("RES", 2, kPitch);
    b.Part("R", "RES");
    CNet* net = d.AddNet("GND");
    for (int i = 0; 2 * i < pins; ++i) {
        const std::string name = "R" + std::to_string(i);
        const CPoint at((i % kColumns) * 2 * kPitch, (i / kColumns) * kPitch);
        CComponentInstance* part = b.Place(name.c_str(), "R", at);
        for (int pin = 1; pin <= 2; ++pin) net->AddNode(part->GetSymbolInstance(0)->FindPad(pin));
    }
    return b.Release();
}

void BM_RestoreUnroutedNet(benchmark::State& state) {
    const int pins = static_cast<int>(state.range(0));
    ReadRepeatedly(state, "restore-bench-unrouted-" + std::to_string(pins) + ".ses",
                   "(session bench\n (routes\n  (resolution mm 10000)\n  (network_out)\n )\n)\n",
                   [pins] { return UnroutedNetBoard(pins); });
    state.SetComplexityN(pins);
    state.counters["pins"] = static_cast<double>(pins);
}
BENCHMARK(BM_RestoreUnroutedNet)->Arg(4000)->Arg(16000)->Arg(40000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
