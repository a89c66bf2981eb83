// The plug-in as the host program loads it: hostrun finds it by name and
// imports each kind of file into a design of the right kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/run_program.h"
#include "ulti_support.h"

namespace ultimate::testing {
namespace {

std::string Hostrun() { return std::string(SUITE_TEST_BIN_DIR) + "/hostrun"; }
std::string Seed(const char* name) { return (std::filesystem::path(ULTIMATE_SEED_DIR) / name).string(); }

// Runs the real program, so finding the plug-in by name is tested along with the import. A library
// file counts as a board kind.
TEST(HostrunTest, EachKindImportsIntoItsDesign) {
    struct Case {
        const char* file;
        std::vector<const char*> lines;
    } cases[] = {
        {"small_board.txt", {"kind: pcb", "nets: 2", "component_instances: 1", "vias: 1", "boards: 1"}},
        {"small_library.txt", {"kind: pcb", "symbols: 2", "components: 2"}},
        {"small_schematic.txt", {"kind: sch", "component_instances: 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const host::testing::ProgramRun run = host::testing::RunProgram({Hostrun(), "stats", Seed(c.file), "--plugin", "ultimate"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Each line is searched for as a substring of the output, so "nets: 2" would also match
        // "nets: 20".
        for (const char* line : c.lines) EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    }
}

TEST(HostrunTest, TruncatedFileIsNotCompleted) {
    host::testing::TempDir dir;
    const std::string path = (dir.Path() / "cut.txt").string();
    // The unnamed stream is closed at the end of this statement, so the file is complete on disk
    // before hostrun opens it.
    std::ofstream(path, std::ios::binary) << SmallBoard().substr(0, 400);
    const host::testing::ProgramRun run = host::testing::RunProgram({Hostrun(), "import", path, "--plugin", "ultimate"});
    // The program must report a refused import with exit code 2; any other failure code fails the
    // test too.
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
}

}  // namespace
}  // namespace ultimate::testing
