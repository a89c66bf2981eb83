// A file to add that is no regular file: a fifo once held the call up for
// ever, and /dev/zero was read without end into a temporary archive that
// stayed behind when the call was stopped. Each is refused at once and the
// archive is left as it was. Run through hostrun with a time limit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "zip_test_support.h"

namespace zipper {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

host::testing::ProgramRun ZipAdd(const fs::path& archive, const std::string& input) {
    return host::testing::RunProgram(
        {(fs::path(SUITE_TEST_BIN_DIR) / "hostrun").string(), "zip", "add", archive.string(), input}, {}, 30s);
}

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

TEST(ZipSpecialInputTest, AnInputThatIsNoRegularFileIsRefusedAndTheArchiveKept) {
    host::testing::TempDir temp;
    const fs::path fifo = temp.Path() / "in.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, temp.Path() / "link.txt");
    testing::WriteBytes(temp.Path() / "a.txt", "hello");
    const fs::path kept = temp.Path() / "kept.zip";
    ASSERT_EQ(ZipAdd(kept, (temp.Path() / "a.txt").string()).exitCode, 0);
    const std::string keptBytes = testing::ReadBytes(kept);
    const std::set<std::string> before = Names(temp.Path());

    for (const std::string& input : {fifo.string(), std::string("/dev/zero"), (temp.Path() / "link.txt").string()}) {
        for (const fs::path& archive : {kept, temp.Path() / "z.zip"}) {
            const host::testing::ProgramRun run = ZipAdd(archive, input);
            EXPECT_FALSE(run.timedOut) << input;
            EXPECT_EQ(run.out, "false\n") << input << "\n" << run.err;
            EXPECT_EQ(run.exitCode, 1) << input;
            EXPECT_NE(run.err.find("cannot add " + input + ": not a regular file"), std::string::npos) << run.err;
        }
    }
    EXPECT_EQ(testing::ReadBytes(kept), keptBytes);
    // No new archive and nothing left beside the archives.
    EXPECT_EQ(Names(temp.Path()), before);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

}  // namespace
}  // namespace zipper
