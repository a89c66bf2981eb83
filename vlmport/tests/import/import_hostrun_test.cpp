// The plug-in as the host program loads it: hostrun imports the bundled
// example and prints its summary.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "import_support.h"
#include "testing/run_program.h"

namespace vlmport::testing {
namespace {

std::string Hostrun() { return std::string(SUITE_TEST_BIN_DIR) + "/hostrun"; }

TEST(ImportHostrunTest, StatsOfTheExampleBoard) {
    const host::testing::ProgramRun run = host::testing::RunProgram({Hostrun(), "stats", ExampleBoard().string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* line :
         {"kind: pcb", "nets: 2", "component_instances: 2", "free_pads: 1", "vias: 1", "boards: 1", "areas: 1"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

// The example as the README shows it: written back by the plug-in, which
// needs a board with a routing area, and read again.
TEST(ImportHostrunTest, ExportOfTheExampleBoardCompletes) {
    host::testing::TempDir dir;
    const std::string out = (dir.Path() / "out.qtx").string();
    const std::vector<std::pair<std::string, std::string>> env{
        {"HOST_SETTINGS", (dir.Path() / "settings.ini").string()}};
    const host::testing::ProgramRun run =
        host::testing::RunProgram({Hostrun(), "export", "--plugin", "vlmport", ExampleBoard().string(), out}, env);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Completed"), std::string::npos) << run.out;
    const host::testing::ProgramRun again = host::testing::RunProgram({Hostrun(), "stats", out}, env);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    for (const char* line : {"nets: 2", "vias: 1", "boards: 1", "areas: 1"})
        EXPECT_NE(again.out.find(line), std::string::npos) << line << "\n" << again.out;
}

TEST(ImportHostrunTest, DumpOfASchematicConvertedOnTheWay) {
    host::testing::TempDir dir;
    ProgramFolder programs(dir.Path() / "programs", true);
    const std::string text = NativeHeader("sch") + "__design\n__references 0\n__nets 0\n__end\n";
    WriteTransfer(dir.Path() / "sheet.sch", text);
    const host::testing::ProgramRun run = host::testing::RunProgram(
        {Hostrun(), "dump", (dir.Path() / "sheet.sch").string()}, {{"HOST_PROGRAM_DIR", (dir.Path() / "programs").string()}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("kind sch"), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "sheet.qtx"));
}

// "U1b" of a one-gate part is an instance of its own; a later "U1a" of a
// two-gate part makes U1 with a gate b. A connection to "U1b" goes to the
// instance its reference made, not to U1's unplaced gate.
TEST(ImportHostrunTest, ConnectionFindsItsOwnReferenceWhateverFollows) {
    host::testing::TempDir dir;
    const std::string body =
        "__definition GATE\n0 0\n__pads 1\n0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
        "__pinnameindex 1\n__pinnames 1\n1 1 A\n"
        "__parts 3\n__part ONE-X\nGATE 1 1 4\n__part TWO-X\nGATE 1 1 4\n__part TWO-X\nGATE 1 2 4\n"
        "__design\n__references 2\n"
        "__reference U1b\nONE-X\n100000 100000 0 0 0 0\n100000 90000 0 1\n"
        "__reference U1a\nTWO-X\n300000 100000 0 0 0 0\n300000 90000 0 1\n"
        "__nets 1\n__net N1 2\n__con U1b 1\n__con U1a 1\n__end\n";
    WriteTransfer(dir.Path() / "sheet.qtx", NativeHeader("sch") + body);
    const host::testing::ProgramRun run = host::testing::RunProgram({Hostrun(), "dump", (dir.Path() / "sheet.qtx").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::size_t net = run.out.find("net \"N1\"");
    ASSERT_NE(net, std::string::npos) << run.out;
    const std::string nodes = run.out.substr(net, run.out.find("\nnet ", net + 1) - net);
    EXPECT_NE(nodes.find("CPadInstance at (100000,100000) layer - of \"U1b\" pin 1"), std::string::npos) << nodes;
    EXPECT_NE(nodes.find("CPadInstance at (300000,100000) layer - of \"U1a\" pin 1"), std::string::npos) << nodes;
}

}  // namespace
}  // namespace vlmport::testing
