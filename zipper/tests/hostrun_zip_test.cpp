// The hostrun zip command: results on standard output, exit codes 0 for
// true, 1 for false and 64 for usage errors.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "testing/temp_dir.h"
#include "zip_test_support.h"

namespace zipper {
namespace {

namespace fs = std::filesystem;

// Runs the command as a separate process in a fresh temporary folder, so relative names such as
// a.txt refer to files there. State passes from one call to the next through the files alone.
class HostrunZipTest : public ::testing::Test {
protected:
    testing::ToolResult Hostrun(std::vector<std::string> words) const {
        return testing::RunHostrun(std::move(words), m_temp.Path());
    }

    std::string Archive() const { return (m_temp.Path() / "d.zip").string(); }

    host::testing::TempDir m_temp;
};

TEST_F(HostrunZipTest, RunsTheFourFunctionsThroughThePlugIn) {
    testing::WriteBytes(m_temp.Path() / "a.txt", "hello");
    fs::create_directories(m_temp.Path() / "sub");
    struct Step {
        std::vector<std::string> words;
        const char* printed;
        int exitCode;
    };
    // The steps build on each other and can't be reordered. The first finds no archive, the second
    // creates it and stores lib\a.txt, which the later steps find as lib/a.txt. Removing that
    // entry leaves a.txt in the archive for the extraction after the loop.
    const Step steps[] = {
        {{"zip", "test", Archive(), "lib/a.txt"}, "false\n", 1},
        {{"zip", "add", Archive(), "a.txt", "lib\\a.txt"}, "true\n", 0},
        {{"zip", "add", Archive(), "a.txt"}, "true\n", 0},
        {{"zip", "test", Archive(), "lib/a.txt"}, "true\n", 0},
        {{"zip", "test", Archive(), "a.txt"}, "true\n", 0},
        {{"zip", "extract", Archive(), "lib/a.txt"}, "true\n", 0},
        {{"zip", "extract", Archive(), "missing.txt"}, "false\n", 1},
        {{"zip", "remove", Archive(), "lib/a.txt"}, "true\n", 0},
        {{"zip", "test", Archive(), "lib/a.txt"}, "false\n", 1},
        {{"zip", "add", Archive(), "no-such-file"}, "false\n", 1},
    };
    for (const Step& step : steps) {
        testing::ToolResult run = Hostrun(step.words);
        EXPECT_EQ(run.standardOutput, step.printed) << step.words[1] << " " << step.words.back() << "\n" << run.output;
        EXPECT_EQ(run.exitCode, step.exitCode) << step.words[1] << " " << step.words.back();
    }
    // With the source file gone, the content read below can only come from the archive.
    fs::remove(m_temp.Path() / "a.txt");
    EXPECT_EQ(Hostrun({"zip", "extract", Archive(), "a.txt"}).exitCode, 0);
    EXPECT_EQ(testing::ReadBytes(m_temp.Path() / "a.txt"), "hello") << "extracted into the current folder";
}

// An archive behind a link is updated through it; a fifo or folder in the
// archive's place is refused at once, not waited on or replaced.
TEST_F(HostrunZipTest, LinkedArchiveIsFollowedAndNoRegularFileRefused) {
    testing::WriteBytes(m_temp.Path() / "a.txt", "hello");
    fs::create_directories(m_temp.Path() / "real");
    // A fatal check, because the links and lookups that follow need this archive to exist.
    ASSERT_EQ(Hostrun({"zip", "add", (m_temp.Path() / "real" / "r.zip").string(), "a.txt"}).exitCode, 0);
    fs::create_symlink(m_temp.Path() / "real" / "r.zip", m_temp.Path() / "link.zip");
    EXPECT_EQ(Hostrun({"zip", "add", (m_temp.Path() / "link.zip").string(), "a.txt", "b.txt"}).standardOutput, "true\n");
    // Renaming a finished file over link.zip would replace the link itself, so the test asks for
    // the link as well as for the entry in the real archive.
    EXPECT_TRUE(fs::is_symlink(m_temp.Path() / "link.zip"));
    EXPECT_EQ(Hostrun({"zip", "test", (m_temp.Path() / "real" / "r.zip").string(), "b.txt"}).standardOutput, "true\n");

    // A link that names no file yet: the file it names is made, the link stays.
    fs::create_symlink(m_temp.Path() / "real" / "new.zip", m_temp.Path() / "dangling.zip");
    EXPECT_EQ(Hostrun({"zip", "add", (m_temp.Path() / "dangling.zip").string(), "a.txt"}).standardOutput, "true\n");
    EXPECT_TRUE(fs::is_symlink(m_temp.Path() / "dangling.zip"));
    EXPECT_EQ(Hostrun({"zip", "test", (m_temp.Path() / "real" / "new.zip").string(), "a.txt"}).standardOutput, "true\n");

    // Opening a fifo for reading normally blocks until a writer appears, so a command that simply
    // opened its archive could hang here.
    ASSERT_EQ(mkfifo((m_temp.Path() / "pipe.zip").c_str(), 0600), 0);
    fs::create_directories(m_temp.Path() / "folder.zip");
    for (const char* target : {"pipe.zip", "folder.zip"}) {
        const testing::ToolResult run = Hostrun({"zip", "add", (m_temp.Path() / target).string(), "a.txt"});
        EXPECT_EQ(run.standardOutput, "false\n") << target;
    }
    // symlink_status looks at the file's type without opening it, so the check itself can't block
    // on the fifo.
    EXPECT_EQ(fs::symlink_status(m_temp.Path() / "pipe.zip").type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_directory(m_temp.Path() / "folder.zip"));
}

TEST_F(HostrunZipTest, UsageErrorsExitWith64) {
    // The add command takes a file and an optional entry name after the archive, so none and three
    // are both wrong. The others listed take exactly one entry name, and pack is no command.
    const std::vector<std::vector<std::string>> wrong = {
        {"zip"},
        {"zip", "pack", Archive(), "a"},
        {"zip", "add", Archive()},
        {"zip", "add", Archive(), "a", "b", "c"},
        {"zip", "extract", Archive()},
        {"zip", "test", Archive(), "a", "b"},
        {"zip", "remove"},
    };
    for (const std::vector<std::string>& words : wrong) {
        testing::ToolResult run = Hostrun(words);
        EXPECT_EQ(run.exitCode, 64) << words.size();
        // Nothing is printed, so a script reading standard output can't take a usage error for the
        // answer false.
        EXPECT_EQ(run.standardOutput, "") << words.size();
    }
    // The add with too many words names a usable archive path, so this shows that the words are
    // checked before any work is done.
    EXPECT_FALSE(fs::exists(Archive()));
}

// Points the command at an empty plug-in folder and expects a failure of its own kind, apart from
// the exit codes for true, false and wrong usage.
TEST_F(HostrunZipTest, AMissingPlugInIsNeitherTrueNorFalse) {
    fs::create_directories(m_temp.Path() / "no-plugins");
    testing::WriteBytes(m_temp.Path() / "a.txt", "a");
    const std::vector<std::vector<std::string>> calls = {
        {"zip", "add", Archive(), "a.txt"},
        {"zip", "extract", Archive(), "a.txt"},
        {"zip", "test", Archive(), "a.txt"},
        {"zip", "remove", Archive(), "a.txt"},
    };
    // Each list is copied because the program's path goes in front of it. That moves the words up
    // by one, so words[2] in the messages is the function's name.
    for (std::vector<std::string> words : calls) {
        words.insert(words.begin(), (fs::path(SUITE_TEST_BIN_DIR) / "hostrun").string());
        testing::ToolResult run =
            testing::RunTool(words, m_temp.Path(), {"SUITE_PLUGIN_DIR=" + (m_temp.Path() / "no-plugins").string()});
        EXPECT_EQ(run.exitCode, 70) << words[2];
        EXPECT_EQ(run.standardOutput, "") << words[2];
        // Standard output was just found empty, so the message must have reached the combined
        // output by another stream.
        EXPECT_NE(run.output.find("cannot load the zip service"), std::string::npos) << run.output;
    }
    // Without the service, even add must not have created an archive.
    EXPECT_FALSE(fs::exists(Archive()));
}

}  // namespace
}  // namespace zipper
