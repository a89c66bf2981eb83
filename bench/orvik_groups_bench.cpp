// The router exporter's clearance groups: grouping 2,000 nets, and the DSN
// file with every group pair's clearance rules. The pairs grow with the
// square of the groups; the time to write them should follow the text.
#include <benchmark/benchmark.h>

#include "design/design.h"
#include "design/spacing.h"
#include "export_router.h"
#include "testing/design_builder.h"

namespace {

constexpr int kNets = 2000;

// Nets in `groups` groups: four class spacing rules between four net classes,
// and guard spacings that split the classes' nets further.
std::unique_ptr<CDesign> GroupedBoard(int groups) {
    host::testing::DesignBuilder b = host::testing::DesignBuilder::Pcb();
    CDesign& design = b.Design();
    const char* classNames[] = {"Power", "Fast", "Analog", "Slow"};
    CNetClass* classes[4];
    for (int i = 0; i < 4; ++i) classes[i] = design.AddNetClass(classNames[i], 0, b.m_pTrackStyle, nullptr, nullptr);
    CDesignSpacings* spacings = design.GetDesignSpacings();
    for (int i = 0; i < 4; ++i) {
        CClassSpacings rule(classNames[i], classNames[(i + 1) % 4]);
        rule.SetSpacing(CSpacings::SpacingTrack, CSpacings::SpacingTrack, 3000 + 100 * i);
        spacings->AddClassSpacings(rule);
    }
    const int guards = std::max(groups / 4, 1);
    for (int n = 0; n < kNets; ++n) {
        CNet* net = design.AddNet(("N" + std::to_string(n)).c_str());
        net->SetNetClass(classes[n % 4]);
        net->SetGuardSpacing((n / 4) % guards * 10);
    }
    return b.Release();
}

void BM_ClassifyNets(benchmark::State& state) {
    auto design = GroupedBoard(200);
    for (auto _ : state) {
        orvik::CExportRouter exporter;
        exporter.m_pDesign = design.get();
        exporter.ClassifyNets();
        benchmark::DoNotOptimize(exporter.Groups().size());
    }
    state.SetItemsProcessed(state.iterations() * kNets);
}
BENCHMARK(BM_ClassifyNets)->Unit(benchmark::kMillisecond);

void BM_ExportWithGroups(benchmark::State& state) {
    auto design = GroupedBoard(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        orvik::CExportRouter exporter;
        exporter.SetShowRouterDialog(false);
        CFormExport& base = exporter;
        base.GetWriter()->KeepInMemory();
        base.Export("/tmp/bench.dsn", design.get());
        bytes = base.GetWriter()->GetText().size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["text_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ExportWithGroups)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
