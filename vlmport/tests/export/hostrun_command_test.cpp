// The router settings as the host's menu command edits them: hostrun imports
// a transfer file, runs ChangeRouterSettings with scripted answers and
// prints the design with the settings saved.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "export_test_support.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace vlmport::testing {
namespace {

std::string Hostrun() { return std::string(SUITE_TEST_BIN_DIR) + "/hostrun"; }

class HostrunCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto builder = SmallPcb();
        // hostrun needs a file to import, so each test starts from a fresh export. If this fails,
        // the test body is not run.
        ASSERT_EQ(ExportTo(builder.Design(), m_dir.File("board.qtx")), 2);
    }

    host::testing::ProgramRun RunWithAnswers(const std::string& answers) {
        // The temporary stream is closed at the end of the statement, so the answers are on disk
        // before hostrun starts.
        std::ofstream(m_dir.Path() / "answers.txt") << answers;
        return host::testing::RunProgram({Hostrun(), "command", "--plugin", "vlmport", "ChangeRouterSettings",
                                          m_dir.File("board.qtx").GetString(), "--answers",
                                          m_dir.File("answers.txt").GetString()});
    }

    host::testing::TempDir m_dir;
};

TEST_F(HostrunCommandTest, SavedSettingsReachTheDesign) {
    // Types 7 into control 1004, presses 1028, which saves, and then closes with 2 (IDCANCEL). The
    // value shows up as setting 4.
    const auto run = RunWithAnswers("dialog 8040\ntext 1004 7\npress 1028\npress 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("router 4=7\n"), std::string::npos) << run.out;
}

TEST_F(HostrunCommandTest, CancelLeavesTheSettingsAsTheyWere) {
    // The same answers without 1028: closing with 2 alone must drop the typed value.
    const auto run = RunWithAnswers("dialog 8040\ntext 1004 7\npress 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find("router 4=7\n"), std::string::npos) << run.out;
}

TEST_F(HostrunCommandTest, MissingEntryIsReported) {
    // No answers are given, since the entry is looked up by name and no dialog is expected.
    const auto run = host::testing::RunProgram({Hostrun(), "command", "--plugin", "vlmport", "NoSuchEntry",
                                                m_dir.File("board.qtx").GetString()});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("NoSuchEntry"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vlmport::testing
