// The simulation settings file as a user may keep it: comments, notes and
// sections of their own stay through a later export, which changes only the
// values it writes. Run through hostrun, with a time limit.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// A file that cannot be opened gives an empty text and no error, so a missing settings file shows
// up only when the header is not found in it.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Both exports use the same file names in the same folder, so the second meets the out.ini left by
// the first, and only the value typed into control 1003 differs.
host::testing::ProgramRun ExportWithConstant(const host::testing::TempDir& temp, const char* constant) {
    const std::string answers = (temp.Path() / "answers.txt").string();
    // The unnamed stream is closed at the end of the statement, so the answers are on disk before
    // hostrun starts.
    std::ofstream(answers) << "dialog 129\n  text 1003 " << constant << "\n  press 1\n";
    return host::testing::RunProgram({HOSTRUN_PATH, "export", "--plugin", "morvaleport", MORVALEPORT_EXAMPLE_BOARD,
                                      (temp.Path() / "out.brd").string(), "--answers", answers, "--settings",
                                      (temp.Path() / "settings.ini").string()},
                                     {}, 60s);
}

TEST(IniLinesHostrunTest, AnExportKeepsTheLinesOfTheSettingsFileItDoesNotWrite) {
    host::testing::TempDir temp;
    const auto ini = temp.Path() / "out.ini";
    const auto first = ExportWithConstant(temp, "4.5");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    std::string text = ReadText(ini);
    const std::string header = "[MorvaleSettings]\r\n";
    const std::size_t at = text.find(header);
    ASSERT_NE(at, std::string::npos) << text;
    // These lines stand inside a section the export writes to, and one of them is neither a
    // comment nor a key with a value.
    text.insert(at + header.size(), "; started by hand\r\na note without an equals sign\r\n");
    text = "; my board's simulation\r\n\r\n" + text + "[Notes]\r\nfree text\r\nOwner=me\r\n";
    std::ofstream(ini, std::ios::binary) << text;

    const auto second = ExportWithConstant(temp, "5.5");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::string after = ReadText(ini);
    // With start position 0, rfind can match only at the very beginning of the text.
    EXPECT_EQ(after.rfind("; my board's simulation\r\n\r\n", 0), 0u) << after;
    EXPECT_NE(after.find(header + "; started by hand\r\na note without an equals sign\r\n"), std::string::npos) << after;
    EXPECT_NE(after.find("[Notes]\r\nfree text\r\nOwner=me\r\n"), std::string::npos) << after;
    EXPECT_NE(after.find("Constant=5.5\r\n"), std::string::npos) << after;
    // The new value has to replace the old line, not stand beside it.
    EXPECT_EQ(after.find("Constant=4.5"), std::string::npos) << after;
}

}  // namespace
