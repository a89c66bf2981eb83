// A complete DSN file of a synthetic routed board: n components of one
// eight-pad footprint (four surface pads, four drilled), 4n two-pin nets
// and 40n track segments (ten per net). At n = 5000 that is 20,000 nets
// and 200,000 segments. Time and text should grow linearly with n.
#include <benchmark/benchmark.h>

#include <string>

#include "design/design.h"
#include "dsnbridge/export_specctra.h"

namespace {

constexpr int kPitch = 25400;
// Must stay even: the first half of the pads is surface, the second half drilled, and each net
// pairs a pad from one half with its counterpart in the other.
constexpr int kPadsPerPart = 8;
// Must stay even too: the zigzag is back at the starting height only after an even number of
// segments, which is where the track has to meet the second pad.
constexpr int kSegmentsPerTrack = 10;

void BuildBoard(CPcbDesign& design, int components) {
    design.SetUnits(UnitsMillimetre);
    CLayer* top = design.AddLayer("Top", nullptr, UsageElectrical, SideTop);
    design.AddLayer("Inner", nullptr, UsageElectrical, SideInner);
    CLayer* bottom = design.AddLayer("Bottom", nullptr, UsageElectrical, SideBottom);
    CPadStyleValues surface;
    surface.shape = PadRectangle;
    surface.size = 15000;
    surface.length = 8000;
    CPadStyleValues drilled;
    drilled.size = 15240;
    drilled.drill = 8890;
    CPadStyle* smd = design.AddPadStyle("SMD", surface);
    CPadStyle* th = design.AddPadStyle("TH", drilled);
    CSymbol* symbol = design.AddSymbol("PART");
    // The loop counts pads from 0, while FindPad below is asked for 1 to 8: pads 1 to 4 are the
    // surface ones, 5 to 8 the drilled ones.
    for (int i = 0; i < kPadsPerPart; ++i)
        symbol->AddPad(i < kPadsPerPart / 2 ? smd : th, CPoint(i * kPitch, 0),
                       design.FindLayer(i < kPadsPerPart / 2 ? "Top Pads" : "All Layers"));
    design.AddComponent("PART", "")->SetPcbSymbol("PART");
    CTrackStyle* style = design.AddTrackStyle("T", 2540);
    const int columns = 100;
    std::vector<CSymbolInstance*> instances;
    for (int i = 0; i < components; ++i) {
        CComponentInstance* component =
            design.AddComponentInstance(("U" + std::to_string(i + 1)).c_str(), "PART", "", "", true, false, false);
        CSymbolInstance* instance = component->GetSymbolInstance(0);
        // Parts 1, 5, 9 and so on are mirrored, so a quarter of the board exercises mirrored
        // placement.
        if (i % 4 == 1) instance->Mirror(true, CPoint(-2147483647, -2147483647));
        // A footprint spans seven pitches, so columns ten pitches apart leave room between parts.
        // Part 250 goes to column 50, row 2.
        instance->MoveTo(CPoint((i % columns) * 10 * kPitch, (i / columns) * 4 * kPitch));
        instances.push_back(instance);
    }
    // Pad k of each part joins pad k of the next part; pad k + 4 its own pad k.
    int net = 0;
    // Each net stays inside one part: k = 1 joins pads 1 and 5, k = 4 pads 4 and 8.
    for (int i = 0; i < components; ++i) {
        for (int k = 1; k <= kPadsPerPart / 2; ++k) {
            CNet* n = design.AddNet(("N" + std::to_string(++net)).c_str());
            CNode* a = n->AddNode(instances[i]->FindPad(k));
            CNode* b = n->AddNode(instances[i]->FindPad(k + kPadsPerPart / 2));
            CTrack track;
            track.SetDefaultStyle(style);
            track.SetLayer(k % 2 ? top : bottom);
            track.Start(a->GetPosition());
            const CPoint from = a->GetPosition();
            const CPoint to = b->GetPosition();
            // Multiplying before dividing makes the last step land exactly on to.x. With the pads
            // 101600 apart, step 1 is at +10160 and raised by 12700, step 10 at +101600 and not
            // raised.
            for (int s = 1; s <= kSegmentsPerTrack; ++s)
                track.InsertSegmentAfterEnd(CPoint(from.x + (to.x - from.x) * s / kSegmentsPerTrack,
                                                   from.y + (s % 2) * kPitch / 2));
            n->AddConnection(a, b, &track);
        }
    }
}

void BM_DsnWrite(benchmark::State& state) {
    const int components = static_cast<int>(state.range(0));
    CPcbDesign design;
    BuildBoard(design, components);
    std::size_t bytes = 0;
    // The board is built once before this loop, so the time covers the exporter and its text only.
    for (auto _ : state) {
        CExportSpecctra exporter(false);
        CFormExport& base = exporter;
        base.GetWriter()->KeepInMemory();
        base.Export("bench.dsn", &design);
        bytes = base.GetWriter()->GetText().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetComplexityN(components);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["nets"] = static_cast<double>(design.CountNets());
}
BENCHMARK(BM_DsnWrite)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
