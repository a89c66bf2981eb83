// The design's name indexes: filing nets by name as an import adds them, and
// finding them by name, in the runs (N1, N2...) files name them in and in a
// shuffled order. `slots_per_net` is the table room an index entry holds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/design_index.h"

namespace {

std::vector<std::string> RunOfNames(std::int64_t count) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 1; i <= count; ++i) names.push_back("N" + std::to_string(i));
    return names;
}

void BM_AddNets(benchmark::State& state) {
    const std::vector<std::string> names = RunOfNames(state.range(0));
    for (auto _ : state) {
        CPcbDesign d;
        for (const std::string& name : names) d.AddNet(name.c_str());
        benchmark::DoNotOptimize(d.CountNets());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AddNets)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FindNets(benchmark::State& state, bool shuffled) {
    std::vector<std::string> names = RunOfNames(state.range(0));
    CPcbDesign d;
    for (const std::string& name : names) d.AddNet(name.c_str());
    if (shuffled) std::shuffle(names.begin(), names.end(), std::mt19937(7));
    for (auto _ : state) {
        std::size_t found = 0;
        for (const std::string& name : names) found += d.FindNet(name.c_str()) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_CAPTURE(BM_FindNets, in_runs, false)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindNets, shuffled, true)->Arg(100000)->Unit(benchmark::kMillisecond);

// The index alone: insert, re-file under a new name, erase.
void BM_IndexChurn(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    std::vector<std::unique_ptr<CNet>> nets;
    for (const std::string& name : RunOfNames(count)) nets.push_back(std::make_unique<CNet>(name.c_str()));
    std::size_t capacity = 0;
    for (auto _ : state) {
        host::OrderedIndex<host::NameKey<CNet>> index;
        for (std::size_t i = 0; i < nets.size(); ++i) index.Insert(i, nets[i].get());
        for (std::size_t i = 0; i < nets.size(); i += 2) index.Erase(nets[i].get());
        capacity = index.Capacity();
        benchmark::DoNotOptimize(index.Size());
    }
    state.counters["slots_per_net"] = static_cast<double>(capacity) / static_cast<double>(count);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_IndexChurn)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
