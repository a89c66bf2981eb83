#pragma once
// The synthetic board that the transfer-text benchmarks read and write:
// thousands of placed parts, and long nets whose tracks run in many
// thousand segments over two layers with vias, as transfer text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "afx/basics.h"
#include "afx/string.h"
#include "runtime/plugin.h"
#include "testing/temp_dir.h"
#include "vlm_file.h"

namespace bench {

constexpr int kResistorPitch = 254000;
constexpr int kSegmentStep = 5080;

// The board: `parts` resistors on a grid, each pair of neighbours joined by
// a net; every `longEvery`-th net instead runs a serpentine of
// `longSegments` segments with a via halfway.
struct BoardShape {
    int parts;
    int longEvery;
    int longSegments;
};

inline void Append(std::string& out, const char* format, auto... values) {
    char line[160];
    const int length = std::snprintf(line, sizeof line, format, values...);
    out.append(line, static_cast<std::size_t>(length));
}

inline CPoint PadPoint(int part, int pin) {
    const int x = (part % 100) * kResistorPitch + (pin == 1 ? -50800 : 50800);
    const int y = (part / 100) * kResistorPitch;
    return CPoint(x, y);
}

inline std::string SyntheticBoard(const BoardShape& shape) {
    std::string text;
    text.reserve(64u << 20);
    text +=
        "pcb\n__version 4\n__origin VLMDESK\n__units 0.00000010\n__name bench\n"
        "__viadef 6 12700 12700 7620\n__stdtext 12700 1270\n"
        "__layers 2\n1 X Top\n2 Y Bottom\n"
        "__definition R\n0 -25400\n__pads 2\n"
        "-50800 0 0 0 0 0 0 0 6 15240 15240 7620 A 0\n"
        "50800 0 0 0 0 0 0 0 6 15240 15240 7620 A 0\n"
        "__tracks 1\n__segments 1 body\n-38100 0 38100 0 2540 0 0\n"
        "__pinnameindex 1\n__pinnames 2\n1 1\n2 2\n__parts 1\n__part RES-R\nR 1 1 1\n"
        "__design\n";
    Append(text, "__references %d\n", shape.parts);
    for (int i = 0; i < shape.parts; ++i)
        Append(text, "__reference R%d\nRES-R\n%d %d 0 0 0 0\n%d %d 0 1\n", i + 1, (i % 100) * kResistorPitch,
               (i / 100) * kResistorPitch, (i % 100) * kResistorPitch, (i / 100) * kResistorPitch + 30000);
    const int nets = shape.parts - 1;
    Append(text, "__nets %d\n", nets);
    for (int n = 0; n < nets; ++n) {
        const bool isLong = n % shape.longEvery == 0;
        Append(text, "__net N%d %d\n__widths 2540 2540 1 0 0\n__con R%d 2\n__con R%d 1\n", n, isLong ? 3 : 2, n + 1,
               n + 2);
        if (isLong) {
            const CPoint from = PadPoint(n, 2);
            Append(text, "__via 1 %d %d\n", from.x, from.y + (shape.longSegments / 2) * kSegmentStep);
        }
    }
    // The board outline and one routing area on it, before the tracks as
    // the sections stand in a file.
    text += "__outlines 2\n";
    for (const char* name : {"OUTLINE", "AREA"}) {
        Append(text, "__segments 4 %s\n", name);
        text +=
            "-254000 -254000 25654000 -254000 1270 1 0 1 1\n"
            "25654000 -254000 25654000 25654000 1270 1 0 1 1\n"
            "25654000 25654000 -254000 25654000 1270 1 0 1 1\n"
            "-254000 25654000 -254000 -254000 1270 1 0 1 1\n";
    }
    Append(text, "__coppertracks %d\n", nets);
    for (int n = 0; n < nets; ++n) {
        const CPoint from = PadPoint(n, 2);
        const CPoint to = PadPoint(n + 1, 1);
        if (n % shape.longEvery != 0) {
            Append(text, "__segments 1 N%d\n%d %d %d %d 2540 1 0 1 0\n", n, from.x, from.y, to.x, to.y);
            continue;
        }
        // Up in short steps to the via on the top layer, back down on the
        // bottom layer, and across to the next part's pad.
        const int half = shape.longSegments / 2;
        Append(text, "__segments %d N%d\n", 2 * half + 1, n);
        CPoint at = from;
        for (int s = 0; s < half; ++s, at.y += kSegmentStep)
            Append(text, "%d %d %d %d 2540 1 0 1 0\n", at.x, at.y, at.x, at.y + kSegmentStep);
        for (int s = 0; s < half; ++s, at.y -= kSegmentStep)
            Append(text, "%d %d %d %d 2540 2 0 1 0\n", at.x, at.y, at.x, at.y - kSegmentStep);
        Append(text, "%d %d %d %d 2540 2 0 1 0\n", at.x, at.y, to.x, to.y);
    }
    text += "__end\n";
    return text;
}

// Writes the board scrambled, as the exporter would; false when it cannot.
inline bool WriteSyntheticBoard(const std::string& text, const CString& path) {
    vlmport::CVLMFile file;
    file.SetScrambled(true);
    if (!file.OpenWrite(path)) return false;
    file.Write(text);
    file.Close();
    return true;
}

// The transfer plug-in's Export entry, loaded as the host loads it; null
// (the benchmark skipped with the reason) when it cannot be had. `plugin`
// keeps the library loaded.
using TransferExport = int(const CString&, CObject*);
inline TransferExport* LoadTransferExport(benchmark::State& state, std::unique_ptr<host::PluginLibrary>& plugin) {
    std::string error;
    plugin = host::PluginLibrary::Load("vlmport", &error);
    auto* exportFn = plugin ? plugin->Function<TransferExport>("Export") : nullptr;
    if (!exportFn) state.SkipWithError(("vlmport Export not loaded: " + error).c_str());
    return exportFn;
}

}  // namespace bench
