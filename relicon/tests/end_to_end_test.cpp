// A DOS-era file goes through getVELM and the transfer file that comes out
// is imported by Vlmport: through hostrun as a user would, and through the
// importer itself where the placement is looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "conduix/result.h"
#include "design/design.h"
#include "design/instance.h"
#include "import/import_entry_points.h"
#include "relicon.h"
#include "relicon_test_support.h"
#include "testing/run_program.h"

namespace relicon::testing {
namespace {

class EndToEndTest : public ReliconTest {
protected:
    std::map<std::string, std::string> Stats(const std::filesystem::path& file) {
        const host::testing::ProgramRun run =
            host::testing::RunProgram({std::string(SUITE_TEST_BIN_DIR) + "/hostrun", "stats", file.string()},
                                      {{"HOST_SETTINGS", (Dir() / "settings.ini").string()}});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("result: Completed"), std::string::npos) << run.err;
        std::map<std::string, std::string> stats;
        std::size_t from = 0;
        for (std::size_t end; (end = run.out.find('\n', from)) != std::string::npos; from = end + 1) {
            const std::string line = run.out.substr(from, end - from);
            const std::size_t colon = line.find(": ");
            if (colon != std::string::npos) stats[line.substr(0, colon)] = line.substr(colon + 2);
        }
        return stats;
    }
};

// Two footprints placed three times, three copper tracks on two layers and a
// silk track, two free pads and two texts.
DosPlan Board() {
    DosPlan plan = SmallBoard();
    DosDefinition so3;
    so3.name = "SO3";
    so3.pads = {{.x = 0, .y = 0, .padCode = 2, .singleLayer = true, .size = 8, .drill = 0},
                {.x = 50, .y = 0, .padCode = 2, .singleLayer = true, .size = 8, .drill = 0},
                {.x = 100, .y = 0, .padCode = 2, .singleLayer = true, .size = 8, .drill = 0}};
    so3.tracks = {{{-20, -20, 2}, {120, -20, 2}, {120, 20, 2}, {-20, 20, 2}, {-20, -20, 2}}};
    plan.defs.push_back(so3);
    plan.refs.push_back({.x = 5000, .y = 4000, .partIndex = 1, .name = "U8"});
    plan.refs.push_back({.x = 6000, .y = 1000, .partIndex = 2, .quarterTurns = 2, .name = "U9"});
    plan.tracks.push_back({.nodes = {{100, 100, 1, 2}, {200, 100, 1, 2}}});
    plan.tracks.push_back({.nodes = {{300, 300, 3, 1}, {400, 300, 3, 1}, {400, 400, 3, 1}}});
    plan.pads.push_back({.x = 700, .y = 700, .layer = 1, .padCode = 0, .sizeCode = 5});
    plan.texts.push_back({.x = 10, .y = 10, .layer = 0, .string = "REV A"});
    return plan;
}

TEST_F(EndToEndTest, BoardImportsWithItsPartsNetsAndTracks) {
    getVELM(WriteDos(Board(), "BOARD.PCB").c_str());
    ASSERT_EQ(ErrorLog(), "");
    const auto stats = Stats(Dir() / "BOARD.qtx");
    const std::map<std::string, std::string> expected = {
        {"kind", "pcb"},    {"components", "2"}, {"component_instances", "3"},
        {"symbols", "2"},   {"nets", "3"},       {"tracks", "3"},
        {"free_pads", "2"}, {"texts", "2"},      {"copper", "1"},  // the silk track
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(stats.count(key) ? stats.at(key) : "-", value) << key;
}

TEST_F(EndToEndTest, SchematicImportsWithItsPartsAndWires) {
    getVELM(WriteDos(Board(), "SHEET.SCH").c_str());
    ASSERT_EQ(ErrorLog(), "");
    const auto stats = Stats(Dir() / "SHEET.qtx");
    EXPECT_EQ(stats.at("kind"), "sch");
    // In a schematic the two free pads come back as one-pad parts beside the three references.
    EXPECT_EQ(stats.at("component_instances"), "5");
    EXPECT_EQ(stats.at("nets"), "4");  // every track is a wire of its own net
    EXPECT_EQ(stats.at("tracks"), "4");
}

// 0.00005292 m per file unit: 529.2 design units. U7 is mirrored and turned
// by one quarter; its part is the first footprint.
TEST_F(EndToEndTest, PlacementsComeBackInDesignUnits) {
    getVELM(WriteDos(Board(), "BOARD.PCB").c_str());
    CPcbDesign design;
    ASSERT_EQ(Import(CString((Dir() / "BOARD.qtx").string()), &design), ConduixCompleted);
    const CComponentInstance* u1 = design.FindComponentInstance("U1");
    ASSERT_NE(u1, nullptr);
    EXPECT_EQ(u1->GetComponent()->GetPcbSymbol(), "DIP2");
    POSITION pos = nullptr;
    const CSymbolInstance* placed = u1->FirstSymbolInstance(pos);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetPosition(), CPoint(1587600, 2116800));
    EXPECT_TRUE(placed->IsMirrored());
    EXPECT_EQ(placed->GetRotation(), CAngle(90.0));
    const CComponentInstance* u3 = design.FindComponentInstance("U3");
    ASSERT_NE(u3, nullptr);
    EXPECT_EQ(u3->GetComponent()->GetPcbSymbol(), "SO3");
    for (const char* copper : {"net1", "net3", "net4"}) EXPECT_NE(design.FindNet(copper), nullptr) << copper;
    EXPECT_EQ(design.FindNet("net2"), nullptr);  // the silk track's net has no copper and no nodes
}

// The whole way: hostrun asks Vlmport, Vlmport starts kortconv, kortconv
// hands the DOS-era file to relicon's getVELM, and relicon reads the
// switches from the settings file that hostrun was given, not from the one
// of the environment.
TEST_F(EndToEndTest, HostrunImportsADosFileThroughTheTranslator) {
    const auto settings = Dir() / "given.ini";
    {
        std::ofstream file(settings);
        file << "[HKEY_CURRENT_USER\\Software\\tamberlode\\vlmdesk\\IO-Tools\\Open]\nvelmSkipMirror=1\n";
    }
    const std::string input = WriteDos(Board(), "BOARD.PCB");
    const auto dump = [&](std::vector<std::string> options) {
        std::vector<std::string> argv = {std::string(SUITE_TEST_BIN_DIR) + "/hostrun", "dump", input};
        argv.insert(argv.end(), options.begin(), options.end());
        const host::testing::ProgramRun run = host::testing::RunProgram(
            argv, {{"HOST_PROGRAM_DIR", SUITE_TEST_BIN_DIR}, {"HOST_SETTINGS", (Dir() / "settings.ini").string()}});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("instance \"U3\" component \"SO3\""), std::string::npos) << run.out;
        return run.out;
    };
    // U1 is stored mirrored and turned; the switch in the given file drops the mirroring.
    const std::string placed = "symbolinstance \"U1\" symbol \"DIP2\" at (1587600,2116800) rot 90000 mirror ";
    EXPECT_NE(dump({"--settings", settings.string()}).find(placed + "0"), std::string::npos);
    EXPECT_NE(dump({}).find(placed + "1"), std::string::npos);
    EXPECT_EQ(ErrorLog(), "");
}

}  // namespace
}  // namespace relicon::testing
