// An input that is no regular file: a fifo once held kortconv, and hostrun's
// import of a design file, up for ever, and a device was read without end.
// Each is refused at once with a message that names it, and nothing is
// written. Every run has a time limit, so that a hang fails the test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/not_a_file.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace kortconv::testing {
namespace {

using namespace std::chrono_literals;

class SpecialInputTest : public ::testing::Test {
protected:
    // A fifo of each kind of design file, a link to one, and /dev/zero.
    std::vector<std::string> SpecialInputs() {
        std::vector<std::string> inputs;
        for (const char* name : {"in.pcb", "in.qtx"}) {
            const auto fifo = m_temp.Path() / name;
            EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
            inputs.push_back(fifo.string());
        }
        std::filesystem::create_symlink(inputs.front(), m_temp.Path() / "link.pcb");
        inputs.push_back((m_temp.Path() / "link.pcb").string());
        inputs.push_back("/dev/zero");
        return inputs;
    }
    host::testing::ProgramRun Run(const std::vector<std::string>& argv) {
        return host::testing::RunProgram(
            argv, {{"HOST_PROGRAM_DIR", SUITE_TEST_BIN_DIR}, {"HOST_SETTINGS", (m_temp.Path() / "settings.ini").string()}},
            60s);
    }
    host::testing::TempDir m_temp;
};

TEST_F(SpecialInputTest, KortconvRefusesAnInputThatIsNoRegularFile) {
    for (const std::string& input : SpecialInputs()) {
        if (input.ends_with(".qtx")) continue;
        const host::testing::ProgramRun run = Run({std::string(SUITE_TEST_BIN_DIR) + "/kortconv", input});
        EXPECT_FALSE(run.timedOut) << input;
        EXPECT_EQ(run.exitCode, 1) << input;
        EXPECT_EQ(run.err, "kortconv: cannot read " + input + ": not a regular file\n");
    }
    // Nothing written beside the inputs, and the fifo in the transfer file's place left alone.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_temp.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"in.pcb", "in.qtx", "link.pcb"}));
    EXPECT_TRUE(std::filesystem::is_fifo(m_temp.Path() / "in.qtx"));
}

TEST_F(SpecialInputTest, HostrunRefusesAnInputThatIsNoRegularFile) {
    for (const std::string& input : SpecialInputs()) {
        const host::testing::ProgramRun run = Run({std::string(SUITE_TEST_BIN_DIR) + "/hostrun", "stats", input});
        EXPECT_FALSE(run.timedOut) << input;
        EXPECT_EQ(run.exitCode, 3) << input;
        EXPECT_NE(run.err.find("hostrun: cannot open " + input + ": not a regular file"), std::string::npos)
            << input << "\n" << run.err;
        EXPECT_EQ(run.out, "") << input;
    }
    EXPECT_FALSE(std::filesystem::exists(m_temp.Path() / "link.qtx"));
}

// A folder was read as an empty design: hostrun printed its stats and
// Completed, and render drew an empty drawing; kortconv gave no reason.
// Every kind of file that is no regular file is refused with its reason,
// and nothing is written.
TEST_F(SpecialInputTest, AnInputThatIsNoRegularFileIsRefusedWithItsReason) {
    const std::string bin = SUITE_TEST_BIN_DIR;
    for (const host::testing::NotAFileCase& c : host::testing::NotAFileCases()) {
        SCOPED_TRACE(c.label);
        host::testing::TempDir dir;
        const std::string input = (dir.Path() / "in.qtx").string();
        if (!host::testing::MakeNotAFile(input, c.kind)) continue;  // a device node without the right
        const std::string svg = (dir.Path() / "out.svg").string();
        const std::vector<std::vector<std::string>> hostrunCalls = {
            {bin + "/hostrun", "stats", input},
            {bin + "/hostrun", "render", input, svg},
        };
        for (const auto& call : hostrunCalls) {
            const host::testing::ProgramRun run = Run(call);
            EXPECT_FALSE(run.timedOut) << call[1];
            EXPECT_EQ(run.exitCode, 3) << call[1] << "\n" << run.err;
            EXPECT_NE(run.err.find("hostrun: cannot open " + input + ": " + c.reason), std::string::npos)
                << call[1] << "\n" << run.err;
            EXPECT_EQ(run.out, "") << call[1];
        }
        const host::testing::ProgramRun run = Run({bin + "/kortconv", input});
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "kortconv: cannot read " + input + ": " + c.reason + "\n");
        EXPECT_FALSE(std::filesystem::exists(svg));
    }
}

}  // namespace
}  // namespace kortconv::testing
