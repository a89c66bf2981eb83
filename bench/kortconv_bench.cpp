// kortconv's naming, part list and writer on generated designs of n tracks
// and n/2 components: the time per track should stay flat as n grows
// (the plain scans of the track list made it grow with n).
#include <benchmark/benchmark.h>

#include "translation.h"

namespace {

// Nets of four tracks: the first of each net carries a label on every
// fourth net, the others are named through pins they share with it.
kvfile::TContainer GeneratedDesign(std::size_t tracks) {
    const std::size_t parts = tracks / 2;
    kvfile::TContainer model;
    model.header.count = 2;
    kvfile::TSymbolHeader design;
    design.name = "BOARD";
    for (std::size_t p = 0; p < parts; ++p) {
        kvfile::TTextItem attribute;
        attribute.kind = 4;
        attribute.text = "R=U" + std::to_string(p + 1) + (p % 3 == 0 ? "a" : "") + "/N=PART" + std::to_string(p % 50) + "/D=PKG/10k";
        design.texts.push_back(attribute);
        kvfile::TSymbolInfo info;
        info.x = static_cast<std::int16_t>(p % 30000);
        info.attributeText = static_cast<std::uint16_t>(p + 1);
        info.definition = 2;
        design.infos.push_back(info);
    }
    for (std::size_t t = 0; t < tracks; ++t) {
        const std::size_t net = t / 4;
        kvfile::TTrackHeader track;
        track.flags = 1 << 4;
        if (t % 4 == 0 && net % 4 == 0) {
            kvfile::TTextItem label;
            label.kind = 1;
            label.x = label.y = -1000;
            label.text = "NET" + std::to_string(net);
            design.texts.push_back(label);
            track.labelText = static_cast<std::uint16_t>(design.texts.size() % 65536);
        }
        for (int n = 0; n < 4; ++n) {
            kvfile::TTrackNode node;
            node.x = static_cast<int>(t % 1000) * 10 + n;
            node.y = static_cast<int>(t / 1000) * 10;
            node.flags = static_cast<std::uint16_t>((n < 2 ? 1 : 2) << 4);
            if (n == 0 || n == 3) {
                // Consecutive tracks of a net share a component pin.
                const std::size_t component = (net * 2 + (n == 0 ? 0 : 1) + (t % 4) / 2) % parts;
                node.owner = static_cast<std::uint16_t>(component + 2);
                node.pin = static_cast<std::uint16_t>(1 + (t % 2));
            }
            track.nodes.push_back(node);
        }
        design.tracks.push_back(std::move(track));
    }
    model.symbols.push_back(std::move(design));
    kvfile::TSymbolHeader footprint;
    footprint.name = "FOOT";
    footprint.pads.resize(2);
    model.symbols.push_back(std::move(footprint));
    return model;
}

// Names, then writes, a copy of the generated design per iteration; n is
// the benchmark's argument.
void TranslateCopies(benchmark::State& state, const kvfile::TContainer& generated) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        kvfile::TContainer model = generated;
        for (std::size_t j = 0; j < model.symbols.size(); ++j) kortconv::FixUpNames(model.symbols[j], j);
        const std::string text = kortconv::WriteTransferText(model, "/bench/board.pcb");
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetComplexityN(state.range(0));
    state.counters["output_bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_TranslateGeneratedDesign(benchmark::State& state) {
    TranslateCopies(state, GeneratedDesign(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_TranslateGeneratedDesign)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// One reference ending in a letter on every component ("U3a" n times):
// each repeat becomes the next free "DUP<n>a". Counting up from the same
// number for every repeat made the whole translation grow with n squared.
kvfile::TContainer RepeatedReferenceDesign(std::size_t components) {
    kvfile::TContainer model;
    model.header.count = 2;
    kvfile::TSymbolHeader design;
    design.name = "BOARD";
    kvfile::TTextItem attribute;
    attribute.kind = 4;
    attribute.text = "R=U3a/N=7400/D=DIL14";
    design.texts.push_back(attribute);
    for (std::size_t c = 0; c < components; ++c) {
        kvfile::TSymbolInfo info;
        info.x = static_cast<std::int16_t>(c % 30000);
        info.attributeText = 1;
        info.definition = 2;
        design.infos.push_back(info);
    }
    model.symbols.push_back(std::move(design));
    kvfile::TSymbolHeader footprint;
    footprint.name = "DIL14";
    footprint.pads.resize(14);
    model.symbols.push_back(std::move(footprint));
    return model;
}

void BM_TranslateRepeatedLetteredReferences(benchmark::State& state) {
    TranslateCopies(state, RepeatedReferenceDesign(static_cast<std::size_t>(state.range(0))));
}
// 1x and 10x: the time per reference stays flat.
BENCHMARK(BM_TranslateRepeatedLetteredReferences)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Parts X-S, X-S_, X-S__, ... of one symbol, then as many components X/S of
// symbol "S": each of those sends its part down the whole chain of '_'. The
// argument is the attribute texts' size in kilobytes (the chain makes it grow
// with the square of the parts).
kvfile::TContainer PartChainDesign(std::size_t kilobytes) {
    std::size_t chain = 1;
    while (chain * chain / 2 < kilobytes * 1000) ++chain;
    kvfile::TContainer model;
    model.header.count = 3;
    kvfile::TSymbolHeader design;
    design.name = "BOARD";
    for (std::size_t c = 0; c < 2 * chain; ++c) {
        kvfile::TTextItem attribute;
        attribute.kind = 4;
        const bool link = c < chain;
        attribute.text = "R=R" + std::to_string(c + 1) + "/N=X/D=S" + (link ? std::string(c, '_') : std::string()) + "/1k";
        design.texts.push_back(attribute);
        kvfile::TSymbolInfo info;
        info.x = static_cast<std::int16_t>(c % 30000);
        info.attributeText = static_cast<std::uint16_t>(c + 1);
        info.definition = link ? 2 : 3;
        design.infos.push_back(info);
    }
    model.symbols.push_back(std::move(design));
    for (const char* name : {"A", "S"}) {
        kvfile::TSymbolHeader footprint;
        footprint.name = name;
        footprint.pads.resize(2);
        model.symbols.push_back(std::move(footprint));
    }
    return model;
}

void BM_TranslatePartChain(benchmark::State& state) {
    TranslateCopies(state, PartChainDesign(static_cast<std::size_t>(state.range(0))));
}
// 1x, 4x and 10x of 0.6 MB.
BENCHMARK(BM_TranslatePartChain)->Arg(600)->Arg(2400)->Arg(6000)->Unit(benchmark::kMillisecond);

// Net labels equal but for case, 20 characters each, one track each; the
// argument is the labels' size in kilobytes.
kvfile::TContainer CaseClashDesign(std::size_t kilobytes) {
    kvfile::TContainer model;
    model.header.count = 1;
    model.symbols.resize(1);
    kvfile::TSymbolHeader& design = model.symbols.front();
    design.name = "BOARD";
    for (std::size_t n = 0; n < kilobytes * 1000 / 20; ++n) {
        kvfile::TTextItem label{.x = -1000, .y = -1000, .kind = 1, .text = "clocksignalbuslineab"};
        for (std::size_t bit = 0; bit < label.text.size(); ++bit)
            if ((n >> bit) & 1) label.text[bit] = static_cast<char>(label.text[bit] - 'a' + 'A');
        design.texts.push_back(label);
        kvfile::TTrackHeader track;
        track.flags = 1 << 4;
        track.labelText = static_cast<std::uint16_t>(design.texts.size());
        for (int end = 0; end < 2; ++end) {
            kvfile::TTrackNode node;
            node.x = static_cast<int>(n % 1000) * 10 + end;
            node.y = static_cast<int>(n / 1000) * 10;
            node.flags = 1 << 4;
            track.nodes.push_back(node);
        }
        design.tracks.push_back(std::move(track));
    }
    return model;
}

void BM_TranslateCaseClashingLabels(benchmark::State& state) {
    TranslateCopies(state, CaseClashDesign(static_cast<std::size_t>(state.range(0))));
}
// 1x, 4x and 10x of 100 KB.
BENCHMARK(BM_TranslateCaseClashingLabels)->Arg(100)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
