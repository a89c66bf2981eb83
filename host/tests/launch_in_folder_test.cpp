// Starting a program in a working folder of its own: the program sees that
// folder, the host's own current folder stays where it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/host_fixture.h"
#include "utility/process.h"

namespace {

class LaunchInFolderTest : public host::testing::HostTest {
protected:
    LaunchInFolderTest() {
        // A relative output name: the program writes it in its own working folder.
        setenv("ECHO_ARGS_FILE", "args.txt", 1);
        setenv("HOST_PROGRAM_DIR", HOST_FIXTURE_DIR, 1);
        unsetenv("ECHO_ARGS_EXIT");
    }
    ~LaunchInFolderTest() override {
        unsetenv("ECHO_ARGS_FILE");
        unsetenv("HOST_PROGRAM_DIR");
    }
};

TEST_F(LaunchInFolderTest, TheProgramRunsInTheFolderAndTheHostStaysPut) {
    const std::filesystem::path folder = m_temp.Path() / "design folder";
    std::filesystem::create_directory(folder);
    const std::filesystem::path before = std::filesystem::current_path();
    DWORD code = 99;
    ASSERT_TRUE(host::LaunchProcessInFolder("echo_args \"board.ses\"", folder.c_str(), true, &code));
    EXPECT_EQ(code, 0u);
    std::ifstream written(folder / "args.txt");
    std::ostringstream text;
    text << written.rdbuf();
    EXPECT_EQ(text.str(), "9:board.ses\n");
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_FALSE(std::filesystem::exists(before / "args.txt"));
}

TEST_F(LaunchInFolderTest, AMissingFolderIsAFailedStart) {
    EXPECT_FALSE(host::LaunchProcessInFolder("echo_args x", (m_temp.Path() / "gone").c_str(), true));
}

}  // namespace
