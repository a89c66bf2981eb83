// The export as the host program drives it: hostrun reads the example board
// and hands it to Export with the settings dialog answered from a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace {

host::testing::ProgramRun Export(const host::testing::TempDir& temp, const std::string& answers, const std::string& out) {
    const std::string answersPath = (temp.Path() / "answers.txt").string();
    std::ofstream(answersPath) << answers;
    return host::testing::RunProgram({HOSTRUN_PATH, "export", "--plugin", "morvaleport", MORVALEPORT_EXAMPLE_BOARD,
                                      (temp.Path() / out).string(), "--answers", answersPath, "--settings",
                                      (temp.Path() / "settings.ini").string()});
}

TEST(HostrunExportTest, WritesBoardSettingsAndMarkerAndHandsOnTheQuotedPath) {
    host::testing::TempDir temp;
    const auto run = Export(temp, "dialog 129\n  text 1003 4.5\n  press 1\n", "my board.brd");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Completed\n");
    EXPECT_NE(run.err.find("export arguments:  \"" + (temp.Path() / "my board.brd").string() + "\""), std::string::npos)
        << run.err;
    EXPECT_TRUE(std::filesystem::exists(temp.Path() / "my board.lli"));
    std::ifstream ini(temp.Path() / "my board.ini");
    std::string text((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Constant=4.5"), std::string::npos) << text;
}

TEST(HostrunExportTest, CancelledDialogIsAborted) {
    host::testing::TempDir temp;
    const auto run = Export(temp, "dialog 129\n  press 2\n", "board.brd");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, "Aborted\n");
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "board.brd"));
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "board.ini"));
}

}  // namespace
