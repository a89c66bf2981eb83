/*
 * Starts real child programs through LaunchProcess and checks which arguments reach them, what
 * exit code comes back, where a program is looked for and what a failed start leaves behind. The
 * fixture steers the echo_args helper through environment variables, and the helper writes its
 * arguments to a file that Received reads back. That file can be relied on only after a run that
 * was waited for.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/journal.h"
#include "testing/host_fixture.h"
#include "utility/app_error.h"
#include "utility/process.h"

namespace {

class LaunchProcessTest : public host::testing::HostTest {
protected:
    LaunchProcessTest() {
        m_out = (m_temp.Path() / "args.txt").string();
        setenv("ECHO_ARGS_FILE", m_out.c_str(), 1);
        setenv("HOST_PROGRAM_DIR", HOST_FIXTURE_DIR, 1);
        unsetenv("ECHO_ARGS_EXIT");
    }
    // The environment belongs to the whole process, so variables left set would reach tests that
    // run later.
    ~LaunchProcessTest() override {
        unsetenv("ECHO_ARGS_FILE");
        unsetenv("HOST_PROGRAM_DIR");
        unsetenv("ECHO_ARGS_EXIT");
    }
    // Holds one line per argument, its length, a colon and its text, so blanks and empty arguments
    // show: "a b" gives 3:a b and "" gives 0:. A file that was not written reads as empty text.
    std::string Received() const {
        std::ifstream file(m_out, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::string m_out;
};

TEST_F(LaunchProcessTest, ArgumentsArriveIntactAndNoShellSeesThem) {
    auto marker = m_temp.Path() / "created-by-shell";
    std::string command = "echo_args \"a b\" plain;semi \"$(touch " + marker.string() + ")\" `id` \"q\\\"uote\" \"\" *";
    ASSERT_TRUE(LaunchProcess(command.c_str(), true, true, false, false, nullptr, ""));
    // "$(touch " has eight characters and ")" one, hence nine plus the length of the path.
    EXPECT_EQ(Received(), "3:a b\n10:plain;semi\n" + std::to_string(9 + marker.string().size()) + ":$(touch " +
                              marker.string() + ")\n4:`id`\n6:q\"uote\n0:\n1:*\n");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(LaunchProcessTest, WaitingHandsBackTheExitCode) {
    setenv("ECHO_ARGS_EXIT", "7", 1);
    DWORD exitCode = 0;
    ASSERT_TRUE(LaunchProcess("echo_args x", true, true, false, false, &exitCode, ""));
    EXPECT_EQ(exitCode, 7u);
}

TEST_F(LaunchProcessTest, AProgramGivenByPathIsStartedFromThere) {
    std::string command = std::string("\"") + HOST_FIXTURE_DIR + "/echo_args\" one";
    ASSERT_TRUE(LaunchProcess(command.c_str(), true));
    EXPECT_EQ(Received(), "3:one\n");
}

TEST_F(LaunchProcessTest, WithoutWaitingItReturnsAtOnce) {
    // The child that is not waited for writes a file of its own, so its
    // late write cannot race with the waited run's.
    const std::string laterOut = (m_temp.Path() / "later.txt").string();
    setenv("ECHO_ARGS_FILE", laterOut.c_str(), 1);
    ASSERT_TRUE(LaunchProcess("echo_args later", false));
    // The first child received its environment when it started, so changing the variable now
    // affects only the next one.
    setenv("ECHO_ARGS_FILE", m_out.c_str(), 1);
    // A later start reaps the child that was not waited for.
    ASSERT_TRUE(LaunchProcess("echo_args now", true));
    EXPECT_EQ(Received(), "3:now\n");
}

TEST_F(LaunchProcessTest, AMissingProgramIsNotStartedAndLeavesTheSystemsError) {
    EXPECT_FALSE(LaunchProcess("no-such-program-here \"x\"", true));
    EXPECT_FALSE(LaunchProcess("", true));
    CAppError::ReportLastError();
    auto errors = host::Journal::OfKind(host::JournalKind::Error);
    // Two starts failed but one entry is expected: it comes from ReportLastError, and the starts
    // themselves must add none.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_FALSE(errors[0].text.empty());
}

TEST_F(LaunchProcessTest, ProgramFolderComesBeforePath) {
    EXPECT_EQ(host::FindProgram("echo_args"), std::string(HOST_FIXTURE_DIR) + "/echo_args");
    // Only checked for being found, as the folder that holds sh differs between systems.
    EXPECT_FALSE(host::FindProgram("sh").empty());  // from PATH
    EXPECT_TRUE(host::FindProgram("no-such-program-here").empty());
}

TEST_F(LaunchProcessTest, TempFilesAreNewAndDistinct) {
    CString first, second;
    host::RemovedOnStop firstOnStop, secondOnStop;
    ASSERT_TRUE(GetTempFile(first, firstOnStop));
    ASSERT_TRUE(GetTempFile(second, secondOnStop));
    EXPECT_NE(first, second);
    EXPECT_TRUE(std::filesystem::exists(first.GetString()));
    std::filesystem::remove(first.GetString());
    std::filesystem::remove(second.GetString());
}

TEST(QuoteCommandArgumentTest, SplittingGivesTheArgumentBackUnchanged) {
    // A backslash at the end would stand right before a closing quote and could escape it. The
    // last entry, put in quotes without escaping its own, would split into x and --extra.
    const std::string arguments[] = {
        "",
        "plain",
        "with blanks and\ttabs",
        "a \"quoted\" word",
        "\"",
        "ends in a backslash\\",
        "two before a quote\\\\\"x",
        "dir\\sub\\file.pcb",
        "\\\\server\\share\\",
        "x\" \"--extra",
    };
    for (const std::string& argument : arguments) {
        SCOPED_TRACE(argument);
        const std::vector<std::string> split = host::SplitCommandLine("prog " + host::QuoteCommandArgument(argument));
        // The program name and exactly one argument, even for the empty string, which must not
        // vanish.
        ASSERT_EQ(split.size(), 2u);
        EXPECT_EQ(split[1], argument);
    }
}

}  // namespace
