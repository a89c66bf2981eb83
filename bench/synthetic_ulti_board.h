#pragma once
// A generated ULTImate board for the benchmarks: nets of track chains whose
// segments come in mixed directions, and a board outline of many pieces in
// shuffled order, so that net building and the outline join both do their
// full work.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace bench {

struct UltiBoardShape {
    int trackSegments;
    int outlineSegments;
    int segmentsPerNet = 20;
};

inline std::string SyntheticUltiBoard(const UltiBoardShape& shape) {
    std::string text = "*P PCB\n5 0\n0 0 500000000 500000000 2540000 0 4\nORIGIN\n0 0 240\n1 2 0 0\n-1 -1 -1 -1\n";
    text += "*T1 240 609600 609600 1219200 609600 101600\n*TT 1,254000,203200\n";
    const int nets = (shape.trackSegments + shape.segmentsPerNet - 1) / shape.segmentsPerNet;
    for (int n = 0; n < nets; ++n) text += "*N +N" + std::to_string(n) + " SIGNAL\n";
    int written = 0;
    for (int n = 0; n < nets && written < shape.trackSegments; ++n) {
        const std::int64_t x0 = static_cast<std::int64_t>(n % 200) * 2000000;
        const std::int64_t y0 = static_cast<std::int64_t>(n / 200) * 1000000;
        for (int j = 0; j < shape.segmentsPerNet && written < shape.trackSegments; ++j, ++written) {
            std::int64_t ax = x0 + j * 100000, ay = y0 + (j % 2) * 50000;
            std::int64_t bx = x0 + (j + 1) * 100000, by = y0 + ((j + 1) % 2) * 50000;
            if (j % 3 == 1) std::swap(ax, bx), std::swap(ay, by);
            text += "*LV " + std::to_string(1 + n % 2) + " " + std::to_string(ax) + " " + std::to_string(ay) + " " +
                    std::to_string(bx) + " " + std::to_string(by) + " " + std::to_string(n) + " 1 1\n";
        }
    }
    // The outline: a polygon of many sides, each side a piece of its own.
    std::vector<std::pair<std::int64_t, std::int64_t>> corners;
    const int sides = std::max(3, shape.outlineSegments);
    for (int i = 0; i < sides; ++i) {
        const double a = 2 * 3.14159265358979 * i / sides;
        corners.emplace_back(static_cast<std::int64_t>(100000000 + 90000000 * std::cos(a)) / 2 * 2,
                             static_cast<std::int64_t>(100000000 + 90000000 * std::sin(a)));
    }
    std::vector<int> order(static_cast<std::size_t>(sides));
    for (int i = 0; i < sides; ++i) order[static_cast<std::size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    text += "*TS\n-\n-\n-\n";
    for (std::size_t k = 0; k < order.size(); ++k) {
        const auto& a = corners[static_cast<std::size_t>(order[k])];
        const auto& b = corners[static_cast<std::size_t>((order[k] + 1) % sides)];
        // An odd x starts a piece; the reader makes it even again.
        text += std::to_string(a.first - 1) + " " + std::to_string(a.second) + " " + std::to_string(b.first) + " " +
                std::to_string(b.second) + (k + 1 == order.size() ? ";\n" : "\n");
    }
    text += ";\n;\n";
    return text;
}

}  // namespace bench
