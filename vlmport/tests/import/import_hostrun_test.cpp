// The plug-in as the host program loads it: hostrun imports the bundled
// example and prints its summary.
#include <gtest/gtest.h>

#include "import_support.h"
#include "testing/run_program.h"

namespace vlmport::testing {
namespace {

std::string Hostrun() { return std::string(SUITE_TEST_BIN_DIR) + "/hostrun"; }

TEST(ImportHostrunTest, StatsOfTheExampleBoard) {
    const host::testing::ProgramRun run = host::testing::RunProgram({Hostrun(), "stats", ExampleBoard().string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* line : {"kind: pcb", "nets: 2", "component_instances: 2", "free_pads: 1", "vias: 1", "boards: 1"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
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
