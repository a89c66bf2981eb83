// The runner as the host program drives it: hostrun reads the board, hands
// it to Process with the board file beside it, and the fake tool runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace {

TEST(HostrunProcessTest, RunsTheToolAndPostsTheResultsCommand) {
    host::testing::TempDir temp;
    const auto folder = temp.Path() / "a folder";
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(MORVALE_EXAMPLE_BOARD, folder / "board.qtx");
    std::ofstream(folder / "board.brd") << "board";
    std::ofstream(folder / "board.ini") << "[MorvaleSimulation]\nPhysicalLayerCount=2\n";
    const std::string settings = (temp.Path() / "settings.ini").string();
    std::ofstream(settings) << "[HKEY_LOCAL_MACHINE\\Software\\tamberlode\\Morvale]\nEXEPATH=" << FAKE_TOOL_PATH << "\n";
    const std::string answers = (temp.Path() / "answers.txt").string();
    std::ofstream(answers) << "dialog 12500\n  press 1101\n";
    const auto run = host::testing::RunProgram({HOSTRUN_PATH, "command", "--plugin", "morvale", "Process",
                                                (folder / "board.qtx").string(), "--answers", answers, "--settings",
                                                settings});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("posted message 273 (20199, 0)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("process goes on"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::exists(folder / "board.lel"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Progress.~lp"));
}

}  // namespace
