// Kortconv stopped at any moment of its run, alone and as the converter of
// a hostrun import: each run ends by the signal or completes first, and
// leaves neither a transfer file half written beside the input nor the
// converter's private folder or the import's report.
#include <gtest/gtest.h>

#include <string>

#include "design_fixtures.h"
#include "kv_container.h"
#include "testing/stopped_anywhere.h"
#include "testing/temp_dir.h"

namespace kortconv::testing {
namespace {

namespace fs = std::filesystem;

// `parts` resistors of one footprint inside a board outline: enough that
// writing the transfer text is a good part of a run.
FFile ManyParts(int parts) {
    FSymbol footprint = Definition("R0805");
    FPad second = footprint.pads[0];
    second.x = 100;
    footprint.pads.push_back(second);
    FSymbol design = Design();
    for (int i = 0; i < parts; ++i) {
        design.texts.push_back(Text(0, 0, 4, "R=R" + std::to_string(i + 1) + "/N=RES/D=0805/10k"));
        design.infos.push_back(Info(1000 + 300 * (i % 100), 1000 + 300 * (i / 100), i + 1, 2));
    }
    design.tracks = {Track(7, {Node(0, 0, 0), Node(40000, 0, 0), Node(40000, 40000, 0), Node(0, 40000, 0), Node(0, 0, 0)})};
    return PcbFile(design, {footprint});
}

struct Road {
    const char* label;
    bool throughHostrun;
    int runs;
};

TEST(KortconvStoppedTest, ARunStoppedAnywhereLeavesNothingItMade) {
    for (const Road& road : {Road{"kortconv", false, 40}, Road{"hostrun import", true, 24}}) {
        SCOPED_TRACE(road.label);
        host::testing::TempDir dir;
        const fs::path in = dir.Path() / "in", tmp = dir.Path() / "tmp";
        fs::create_directories(in);
        fs::create_directories(tmp);
        const fs::path input = in / "board.pcb";
        kvfile::fixture::WriteFile(input.string(), kvfile::fixture::Build(ManyParts(10000)).bytes);
        host::testing::StoppedAnywhere stopped;
        if (road.throughHostrun) {
            stopped.argv = {std::string(SUITE_TEST_BIN_DIR) + "/hostrun", "stats", input.string()};
            stopped.results = {};
        } else {
            stopped.argv = {std::string(SUITE_TEST_BIN_DIR) + "/kortconv", input.string()};
            stopped.results = {"board.qtx"};
        }
        stopped.environment = {{"HOST_SETTINGS", (dir.Path() / "settings.ini").string()},
                               {"SUITE_PLUGIN_DIR", SUITE_TEST_PLUGIN_DIR},
                               {"TMPDIR", tmp.string()}};
        stopped.watched = {in, tmp};
        stopped.seed = 7;
        stopped.runs = road.runs;
        EXPECT_GT(host::testing::StopAtRandomMoments(stopped), 0);
    }
}

}  // namespace
}  // namespace kortconv::testing
