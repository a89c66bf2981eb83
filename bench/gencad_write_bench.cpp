// A whole GenCAD file of a synthetic board: n components of one five-pad
// footprint (5n pads), pad styles with exceptions on the top, inner and
// bottom layers, a private pad style on every tenth instance (each gives a
// padstack and an alternative shape of its own), 2n two-pin routed nets and
// a via on each. At n = 2000 that is 10,000 pads. Time should grow linearly
// with n: padstacks and pad shapes are found through indexes, not scans.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "design/design.h"
#include "export_gencad.h"
#include "gencad_name_book.h"

namespace {

constexpr int kPitch = 25400;
constexpr int kPadsPerPart = 5;

void BuildBoard(CPcbDesign& design, int components) {
    design.SetUnits(UnitsMillimetre);
    CLayer* top = design.AddLayer("Top", nullptr, UsageElectrical, SideTop);
    CLayer* inner = design.AddLayer("Inner", nullptr, UsageElectrical, SideInner);
    CLayer* bottom = design.AddLayer("Bottom", nullptr, UsageElectrical, SideBottom);
    design.AddLayer("Top Silk", nullptr, UsageDocumentation, SideTop);
    CLayerSpan* through = design.AddThroughHoleSpan();
    CPadStyle* round = design.AddPadStyle("TH", PadRound, 15240, 0, 0, 0, 8890, 0, true, 0, 0, 0, false);
    CPadStyle* square = design.AddPadStyle("TH1", PadSquare, 15240, 0, 0, 0, 8890, 0, true, 0, 0, 0, false);
    for (CPadStyle* style : {round, square}) {
        style->SetException(top, CPadException{PadOctagon, 17780, 0, 0, 0});
        style->SetException(inner, CPadException{PadRound, 12700, 0, 0, 0});
        style->SetException(bottom, CPadException{PadRectangle, 17780, 12700, 0, 0});
    }
    CPadStyle* via = design.AddPadStyle("Via", PadRound, 6096, 0, 0, 0, 3048, 0, true, 0, 0, 0, false);
    CSymbol* symbol = design.AddSymbol("SIP5");
    CLayer* all = design.FindLayer("All Layers");
    for (int i = 0; i < kPadsPerPart; ++i) symbol->AddPad(i == 0 ? square : round, CPoint(i * kPitch, 0), all);
    design.AddComponent("SIP5", "")->SetPcbSymbol("SIP5");
    CTrackStyle* style = design.AddTrackStyle("T", 2540);

    std::vector<CSymbolInstance*> instances;
    const int columns = 50;
    for (int i = 0; i < components; ++i) {
        CComponentInstance* component =
            design.AddComponentInstance(("U" + std::to_string(i + 1)).c_str(), "SIP5", "", "", true, false, false);
        CSymbolInstance* instance = component->GetSymbolInstance(0);
        instance->MoveTo(CPoint((i % columns) * 8 * kPitch, (i / columns) * 4 * kPitch));
        if (i % 10 == 3) {
            CPadStyle* own = design.AddPadStyle("", PadRound, 16000 + i, 0, 0, 0, 8890, 0, true, 0, 0, 0, false);
            instance->FindPad(3)->SetStyle(own);
        }
        instances.push_back(instance);
    }
    int net = 0;
    for (int i = 0; i < components; ++i) {
        for (int k : {1, 4}) {
            CNet* n = design.AddNet(("N" + std::to_string(++net)).c_str());
            CNode* a = n->AddNode(instances[i]->FindPad(k));
            CNode* b = n->AddNode(instances[i]->FindPad(k + 1));
            CVia localVia(via, a->GetPosition() + CPoint(kPitch / 2, kPitch), through);
            CNode* v = n->AddNode(&localVia);
            for (auto [from, to] : {std::pair{a, v}, std::pair{v, b}}) {
                CTrack track;
                track.SetDefaultStyle(style);
                track.SetLayer(from == a ? top : bottom);
                track.Start(from->GetPosition());
                track.InsertSegmentAfterEnd(to->GetPosition(), CAngle(), true, style);
                n->AddConnection(from, to, &track);
            }
        }
    }
}

void BM_WriteGencad(benchmark::State& state) {
    const int components = static_cast<int>(state.range(0));
    CPcbDesign design;
    BuildBoard(design, components);
    std::size_t bytes = 0;
    for (auto _ : state) {
        sarnex::CExportGencad writer;
        writer.KeepInMemory();
        writer.Settings().IncludeCopper = 1;
        writer.Run("bench.cad", &design);
        bytes = writer.GetText().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pads"] = components * kPadsPerPart;
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetComplexityN(components);
}

BENCHMARK(BM_WriteGencad)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// n signal names that all become "R_1" once printable, after a design name
// "R_1": one '_1' more per clash made the names grow with n and their
// settling with n squared.
void BM_SettleClashingNames(benchmark::State& state) {
    const std::size_t names = static_cast<std::size_t>(state.range(0));
    std::vector<std::string> design{"R_1"};
    for (std::size_t i = 0; i < names; ++i) design.push_back(i % 2 ? "R\xc3\xa4" "1" : "R\xc3\xb6" "1");
    for (auto _ : state) {
        sarnex::NameBook book;
        for (const std::string& name : design) book.Design(sarnex::NameKind::Signal, &name, name.c_str(), "$$NET_%d");
        book.Settle();
        benchmark::DoNotOptimize(book.Of(sarnex::NameKind::Signal, &design.back()));
    }
    state.SetComplexityN(static_cast<std::int64_t>(names));
}
// 1x, 4x and 10x.
BENCHMARK(BM_SettleClashingNames)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
