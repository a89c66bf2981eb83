#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "utility/replacing_file.h"

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool WriteAll(int fd, const std::string& bytes) {
    return write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets the process umask for one test and puts the old one back.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_old(umask(mask)) {}
    ~ScopedUmask() { umask(m_old); }

private:
    mode_t m_old;
};

struct ModeCase {
    const char* label;
    bool existing;
    mode_t existingMode;
    mode_t mask;
    mode_t expected;
};

class ReplacingFileModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(ReplacingFileModeTest, ReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
    const ModeCase& c = GetParam();
    ScopedUmask mask(c.mask);
    host::testing::TempDir dir;
    fs::path target = dir.Path() / "out.txt";
    if (c.existing) {
        WriteBytes(target, "earlier");
        ASSERT_EQ(chmod(target.c_str(), c.existingMode), 0);
    }
    host::ReplacingFile file;
    ASSERT_TRUE(file.Create(target.string()));
    // The rights hold before anything is written, not only after the rename.
    EXPECT_EQ(ModeOf(file.TempPath()), c.expected);
    ASSERT_TRUE(WriteAll(file.Descriptor(), "new content"));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ReadBytes(target), "new content");
    EXPECT_EQ(ModeOf(target), c.expected);
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"out.txt"});
}

INSTANTIATE_TEST_SUITE_P(Modes, ReplacingFileModeTest,
                         testing::Values(ModeCase{"private", true, 0600, 022, 0600},
                                         ModeCase{"group-readable", true, 0640, 077, 0640},
                                         ModeCase{"executable", true, 0755, 077, 0755},
                                         ModeCase{"new with 022", false, 0, 022, 0644},
                                         ModeCase{"new with 077", false, 0, 077, 0600}),
                         [](const testing::TestParamInfo<ModeCase>& info) { return "Case" + std::to_string(info.index); });

TEST(ReplacingFileTest, DiscardedOrDroppedFileLeavesTheTargetAsItWas) {
    host::testing::TempDir dir;
    fs::path target = dir.Path() / "keep.txt";
    WriteBytes(target, "earlier");
    {
        host::ReplacingFile file;
        ASSERT_TRUE(file.Create(target.string()));
        ASSERT_TRUE(WriteAll(file.Descriptor(), "half"));
        file.Discard();
    }
    {
        host::ReplacingFile dropped;
        ASSERT_TRUE(dropped.Create(target.string()));
        ASSERT_TRUE(WriteAll(dropped.Descriptor(), "half"));
    }
    EXPECT_EQ(ReadBytes(target), "earlier");
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"keep.txt"});
}

TEST(ReplacingFileTest, WritersOfOneTargetEachGetAFileOfTheirOwn) {
    host::testing::TempDir dir;
    fs::path target = dir.Path() / "shared.txt";
    host::ReplacingFile first;
    host::ReplacingFile second;
    ASSERT_TRUE(first.Create(target.string()));
    ASSERT_TRUE(second.Create(target.string()));
    EXPECT_NE(first.TempPath(), second.TempPath());
    EXPECT_EQ(fs::path(first.TempPath()).parent_path(), dir.Path());
    ASSERT_TRUE(WriteAll(first.Descriptor(), "first"));
    ASSERT_TRUE(WriteAll(second.Descriptor(), "second"));
    ASSERT_TRUE(first.Commit());
    EXPECT_EQ(ReadBytes(target), "first");
    ASSERT_TRUE(second.Commit());
    EXPECT_EQ(ReadBytes(target), "second");
}

TEST(ReplacingFileTest, AFailedRenameReportsFailureAndCleansUp) {
    host::testing::TempDir dir;
    fs::path target = dir.Path() / "taken";
    fs::create_directories(target / "inside");
    host::ReplacingFile file;
    ASSERT_TRUE(file.Create(target.string()));
    ASSERT_TRUE(WriteAll(file.Descriptor(), "content"));
    EXPECT_FALSE(file.Commit());
    EXPECT_NE(errno, 0);
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"taken"});
}

TEST(ReplacingFileTest, NoFileCanBeMadeInAMissingFolder) {
    host::testing::TempDir dir;
    host::ReplacingFile file;
    errno = 0;
    EXPECT_FALSE(file.Create((dir.Path() / "missing" / "out.txt").string()));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(file.Descriptor(), -1);
    EXPECT_FALSE(file.Commit());
    EXPECT_TRUE(FolderNames(dir.Path()).empty());
}

}  // namespace
