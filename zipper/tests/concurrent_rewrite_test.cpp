// Two calls on one archive at the same time: each call that answers true
// has its change in the archive, a call that cannot have the archive to
// itself answers false and changes nothing, and the archive stays whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testing/temp_dir.h"
#include "zip_test_support.h"

namespace zipper {
namespace {

namespace fs = std::filesystem;

class ConcurrentRewriteTest : public ::testing::Test {
protected:
    testing::ToolResult Hostrun(std::vector<std::string> words) const {
        return testing::RunHostrun(std::move(words), m_temp.Path());
    }
    fs::path Archive() const { return m_temp.Path() / "d.zip"; }

    std::vector<std::string> EntryNames() const {
        std::vector<std::string> names;
        for (const testing::EntryInfo& entry : testing::ListEntries(Archive())) names.push_back(entry.name);
        return names;
    }
    bool Holds(const std::string& name) const {
        std::vector<std::string> names = EntryNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    host::testing::TempDir m_temp;
};

// The test process holds the lock a rewriting call holds, and another
// process calls meanwhile.
TEST_F(ConcurrentRewriteTest, ACallMeetingAnotherCallsRewriteFailsAndChangesNothing) {
    testing::WriteBytes(m_temp.Path() / "a.txt", "a");
    testing::WriteBytes(m_temp.Path() / "b.txt", "b");
    ASSERT_EQ(Hostrun({"zip", "add", Archive().string(), "a.txt"}).standardOutput, "true\n");
    const std::string before = testing::ReadBytes(Archive());

    int fd = open(Archive().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    EXPECT_EQ(Hostrun({"zip", "add", Archive().string(), "b.txt"}).standardOutput, "false\n");
    EXPECT_EQ(Hostrun({"zip", "remove", Archive().string(), "a.txt"}).standardOutput, "false\n");
    // Reading needs no lock: the archive is only ever replaced whole.
    EXPECT_EQ(Hostrun({"zip", "test", Archive().string(), "a.txt"}).standardOutput, "true\n");
    EXPECT_EQ(testing::ReadBytes(Archive()), before);
    EXPECT_TRUE(testing::FilesBeside(Archive()).empty());
    close(fd);

    EXPECT_EQ(Hostrun({"zip", "add", Archive().string(), "b.txt"}).standardOutput, "true\n");
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(ConcurrentRewriteTest, EveryCallThatAnswersTrueHasItsEntryInAWholeArchive) {
    // Inputs large enough that the two rewrites overlap.
    testing::WriteBytes(m_temp.Path() / "one.txt", testing::SampleText(2000000, 1));
    testing::WriteBytes(m_temp.Path() / "two.txt", testing::SampleText(2000000, 2));
    int contested = 0;
    for (int round = 0; round < 4; ++round) {
        fs::remove(Archive());
        testing::WriteBytes(m_temp.Path() / "base.txt", "base");
        ASSERT_EQ(Hostrun({"zip", "add", Archive().string(), "base.txt"}).standardOutput, "true\n");
        testing::ToolResult first;
        testing::ToolResult second;
        std::thread one([&] { first = Hostrun({"zip", "add", Archive().string(), "one.txt"}); });
        std::thread two([&] { second = Hostrun({"zip", "add", Archive().string(), "two.txt"}); });
        one.join();
        two.join();
        ASSERT_TRUE(first.standardOutput == "true\n" || first.standardOutput == "false\n") << first.output;
        ASSERT_TRUE(second.standardOutput == "true\n" || second.standardOutput == "false\n") << second.output;
        EXPECT_EQ(testing::PythonTestZip(Archive()), "") << "round " << round;
        EXPECT_TRUE(Holds("base.txt")) << "round " << round;
        EXPECT_EQ(Holds("one.txt"), first.standardOutput == "true\n") << "round " << round;
        EXPECT_EQ(Holds("two.txt"), second.standardOutput == "true\n") << "round " << round;
        EXPECT_TRUE(testing::FilesBeside(Archive()).empty()) << "round " << round;
        contested += first.standardOutput != second.standardOutput;
    }
    // Not asserted: whether the calls met depends on the machine's load.
    RecordProperty("contested_rounds", contested);
}

}  // namespace
}  // namespace zipper
