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

}  // namespace
}  // namespace vlmport::testing
