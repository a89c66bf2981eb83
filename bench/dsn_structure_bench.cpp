// The DSN structure form of a board whose outline has n segments and which
// holds n / 5 keepout areas: the writing time should grow linearly with n.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "design/design.h"
#include "dsnbridge/export_specctra.h"

namespace {

// Spaces the corners evenly on a circle, rounded to whole units. The first corner starts the
// shape, each later one appends a side, and Close is left to join the last corner to the first.
CShape Polygon(int corners, int radius, const CPoint& centre) {
    CShape shape;
    for (int i = 0; i < corners; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / corners;
        const CPoint p(centre.x + static_cast<int>(std::lround(radius * std::cos(angle))),
                       centre.y + static_cast<int>(std::lround(radius * std::sin(angle))));
        if (i == 0)
            shape.Start(p);
        else
            shape.InsertSegmentAfterEnd(p);
    }
    shape.Close();
    return shape;
}

void BuildBoard(CPcbDesign& design, int segments) {
    CLayer* top = design.AddLayer("Top", nullptr, UsageElectrical, SideTop);
    CLayer* bottom = design.AddLayer("Bottom", nullptr, UsageElectrical, SideBottom);
    CLineStyle* line = design.AddLineStyle("Line", 254);
    CBoard* board = design.AddBoard();
    // Even at 10,000 corners the sides are about 62,800 units long, so rounding never merges
    // neighbouring corners.
    board->SetShape(Polygon(segments, 100000000, CPoint(0, 0)));
    board->SetStyle(line);
    const int areas = segments / 5;
    for (int i = 0; i < areas; ++i) {
        CArea* area = design.AddArea();
        // Octagons 100,000 units across at a pitch of 200,000, 100 to a row, so none touch. The
        // 2,000 areas of the largest run fill 20 rows, well inside the outline.
        area->SetShape(Polygon(8, 50000, CPoint((i % 100) * 200000 - 10000000, (i / 100) * 200000 - 10000000)));
        area->SetLayer(i % 2 ? top : bottom);
        // Cycles of 2 and 3 give both layers both kinds: area 0 keeps vias off the bottom, area 3
        // off the top.
        area->SetKeepOut(i % 3 == 0 ? KeepOutVias : KeepOutWires);
        area->SetStyle(line);
    }
}

void BM_DsnStructure(benchmark::State& state) {
    const int segments = static_cast<int>(state.range(0));
    // Built once, outside the timed loop; each iteration times a fresh exporter on the same
    // design.
    CPcbDesign design;
    BuildBoard(design, segments);
    std::size_t bytes = 0;
    for (auto _ : state) {
        CExportSpecctra exporter(false);
        exporter.SetRouterType(RouterTypeQuillpath);
        CFormExport& base = exporter;
        base.GetWriter()->KeepInMemory();
        base.Export("bench.dsn", &design);
        bytes = base.GetWriter()->GetText().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetComplexityN(segments);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DsnStructure)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
