// relicon's error log "dbg.txt" has a fixed name in the current folder,
// which others may write to. A fifo there once held the translation up for
// ever, and a link there was followed into another folder. Either is now
// left as it is and the log is not written, without waiting. Run through
// kortconv and hostrun as a user would, each with a time limit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "relicon_test_support.h"
#include "transfer_file.h"
#include "testing/run_program.h"

namespace relicon::testing {
namespace {

using namespace std::chrono_literals;

class ErrorLogTest : public ReliconTest {
protected:
    // A DOS-era file, by its magic, that ends before its header does.
    std::string UnreadableDosFile() {
        const std::string path = WriteDos(SmallBoard(), "BROKEN.PCB");
        std::filesystem::resize_file(path, 12);
        return path;
    }
    // The runs that hand the file to relicon in the scratch folder.
    std::vector<std::vector<std::string>> Translations(const std::string& input) {
        return {{std::string(SUITE_TEST_BIN_DIR) + "/kortconv", input},
                {std::string(SUITE_TEST_BIN_DIR) + "/hostrun", "import", input}};
    }
    host::testing::ProgramRun Run(const std::vector<std::string>& argv) {
        return host::testing::RunProgram(
            argv, {{"HOST_PROGRAM_DIR", SUITE_TEST_BIN_DIR}, {"HOST_SETTINGS", (Dir() / "settings.ini").string()}},
            60s);
    }
    std::filesystem::path Log() const { return Dir() / kErrorLogName; }
};

TEST_F(ErrorLogTest, ALogOfItsOwnIsWritten) {
    const std::string input = UnreadableDosFile();
    for (const auto& argv : Translations(input)) {
        std::filesystem::remove(Log());
        const host::testing::ProgramRun run = Run(argv);
        EXPECT_FALSE(run.timedOut) << argv[0];
        EXPECT_NE(run.exitCode, 0) << argv[0];
        EXPECT_EQ(ErrorLog().rfind("VELM FILE ERROR\r\n\r\nERROR: ", 0), 0u) << argv[0] << ": " << ErrorLog();
    }
}

TEST_F(ErrorLogTest, AFifoInTheLogsPlaceNeitherHoldsTheTranslationUpNorIsWritten) {
    const std::string input = UnreadableDosFile();
    ASSERT_EQ(mkfifo(Log().c_str(), 0600), 0);
    for (const auto& argv : Translations(input)) {
        const host::testing::ProgramRun run = Run(argv);
        EXPECT_FALSE(run.timedOut) << argv[0];
        EXPECT_NE(run.exitCode, 0) << argv[0];
        EXPECT_TRUE(std::filesystem::is_fifo(Log())) << argv[0];
    }
}

TEST_F(ErrorLogTest, ALinkInTheLogsPlaceIsNotFollowedIntoAnotherFolder) {
    const std::string input = UnreadableDosFile();
    std::filesystem::create_directory(Dir() / "elsewhere");
    const auto report = Dir() / "elsewhere" / "report.txt";
    std::ofstream(report, std::ios::binary) << "mine";
    for (const auto& target : {report, Dir() / "elsewhere" / "none.txt"}) {
        std::filesystem::remove(Log());
        std::filesystem::create_symlink(std::filesystem::path("elsewhere") / target.filename(), Log());
        for (const auto& argv : Translations(input)) {
            const host::testing::ProgramRun run = Run(argv);
            EXPECT_FALSE(run.timedOut) << argv[0];
            EXPECT_NE(run.exitCode, 0) << argv[0];
            EXPECT_TRUE(std::filesystem::is_symlink(Log())) << argv[0];
        }
    }
    EXPECT_EQ(ReadBytes(report), "mine");
    EXPECT_FALSE(std::filesystem::exists(Dir() / "elsewhere" / "none.txt"));
}

}  // namespace
}  // namespace relicon::testing
