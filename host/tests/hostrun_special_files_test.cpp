// Files that are no regular files where hostrun reads: a fifo would hold the
// run up for ever and a device such as /dev/zero would be read without end.
// Each is refused at once with a message that names it. Every run has a
// time limit, so that a run that hangs fails the test instead.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace {

using host::testing::ProgramRun;
using namespace std::chrono_literals;

class HostrunSpecialFilesTest : public ::testing::Test {
protected:
    std::string Write(const char* name, const std::string& text) {
        auto path = m_temp.Path() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    ProgramRun Hostrun(std::vector<std::string> args) {
        args.insert(args.begin(), HOSTRUN_PATH);
        return host::testing::RunProgram(args,
                                         {{"SUITE_PLUGIN_DIR", HOST_TEST_PLUGIN_DIR},
                                          {"HOST_SETTINGS", (m_temp.Path() / "settings.ini").string()}},
                                         30s);
    }
    // A fifo, /dev/zero, and a link to a fifo.
    std::vector<std::string> SpecialFiles() {
        const auto fifo = m_temp.Path() / "fifo.qtx";
        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const auto link = m_temp.Path() / "link.qtx";
        std::filesystem::create_symlink(fifo, link);
        return {fifo.string(), "/dev/zero", link.string()};
    }
    host::testing::TempDir m_temp;
};

TEST_F(HostrunSpecialFilesTest, AnInputThatIsNoRegularFileIsRefusedByName) {
    const std::string good = Write("design.tst", "TESTDESIGN pcb\n");
    for (const std::string& path : SpecialFiles()) {
        const std::string expected = "hostrun: cannot open " + path + ": not a regular file";
        const std::vector<std::vector<std::string>> calls = {
            {"stats", path},
            {"stats", path, "--plugin", "test_import"},
            {"import", good, "--plugin", "test_import", "--into", path},
            {"export", "--plugin", "test_import", path, (m_temp.Path() / "out.tst").string()},
        };
        for (const auto& call : calls) {
            const ProgramRun run = Hostrun(call);
            EXPECT_FALSE(run.timedOut) << call[0] << " " << path;
            EXPECT_EQ(run.exitCode, 3) << call[0] << " " << path << "\n" << run.err;
            EXPECT_NE(run.err.find(expected), std::string::npos) << call[0] << " " << path << "\n" << run.err;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(m_temp.Path() / "out.tst"));
}

TEST_F(HostrunSpecialFilesTest, ASettingsFileThatIsNoRegularFileIsRefusedByName) {
    const std::string good = Write("design.tst", "TESTDESIGN pcb\nnet GND\n");
    for (const std::string& path : SpecialFiles()) {
        const ProgramRun run = Hostrun({"stats", good, "--plugin", "test_import", "--settings", path});
        EXPECT_FALSE(run.timedOut) << path;
        EXPECT_EQ(run.exitCode, 64) << path << "\n" << run.err;
        EXPECT_NE(run.err.find("hostrun: cannot use the settings file " + path + ": not a regular file"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_TRUE(std::filesystem::is_fifo(m_temp.Path() / "fifo.qtx"));
}

}  // namespace
