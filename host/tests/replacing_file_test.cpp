#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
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
    host::ReplacingFile file;
    ASSERT_TRUE(file.Create(target.string()));
    ASSERT_TRUE(WriteAll(file.Descriptor(), "content"));
    // A folder that appears while the file is written cannot be renamed over.
    fs::create_directories(target / "inside");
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

// What a target is before the write, set up in a scratch folder that holds
// "other/" for files a link names.
enum class TargetKind { Missing, Plain, Link, RelativeLinkChain, DanglingLink, Loop, Folder, Fifo, Device, LinkToFifo };

struct TargetCase {
    const char* label;
    TargetKind kind;
    // Empty when the target is refused; else the file that takes the new content.
    const char* replaced;
    int error;  // errno of a refusal
};

void PrintTo(const TargetCase& c, std::ostream* out) { *out << c.label; }

// Lays out the target "out" of a case; false when the system does not allow it (a device without the right).
bool Prepare(const fs::path& dir, TargetKind kind) {
    const fs::path target = dir / "out";
    fs::create_directory(dir / "other");
    switch (kind) {
        case TargetKind::Missing: return true;
        case TargetKind::Plain: WriteBytes(target, "earlier"); return true;
        case TargetKind::Link:
            WriteBytes(dir / "other" / "real", "earlier");
            fs::create_symlink(dir / "other" / "real", target);
            return true;
        case TargetKind::RelativeLinkChain:
            WriteBytes(dir / "other" / "real", "earlier");
            fs::create_symlink("real", dir / "other" / "step");
            fs::create_symlink("other/step", target);
            return true;
        case TargetKind::DanglingLink: fs::create_symlink(dir / "other" / "real", target); return true;
        case TargetKind::Loop:
            fs::create_symlink(dir / "back", target);
            fs::create_symlink(target, dir / "back");
            return true;
        case TargetKind::Folder: fs::create_directory(target); return true;
        case TargetKind::Fifo: return mkfifo(target.c_str(), 0600) == 0;
        case TargetKind::Device: return mknod(target.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0;  // as /dev/full
        case TargetKind::LinkToFifo:
            if (mkfifo((dir / "other" / "fifo").c_str(), 0600) != 0) return false;
            fs::create_symlink(dir / "other" / "fifo", target);
            return true;
    }
    return false;
}

class ReplacingFileTargetTest : public testing::TestWithParam<TargetCase> {};

// One rule for every writer: links are followed to the file they name, which
// is replaced in its own folder; a target that is not a regular file is refused.
TEST_P(ReplacingFileTargetTest, FollowsLinksAndRefusesWhatIsNoRegularFile) {
    const TargetCase& c = GetParam();
    host::testing::TempDir dir;
    if (!Prepare(dir.Path(), c.kind)) GTEST_SKIP() << "cannot make this kind of target here";
    const fs::path target = dir.Path() / "out";
    const fs::file_status before = fs::symlink_status(target);
    std::vector<std::string> namesBefore = FolderNames(dir.Path());
    std::vector<std::string> otherBefore = FolderNames(dir.Path() / "other");

    host::ReplacingFile file;
    errno = 0;
    const bool created = file.Create(target.string());
    if (!*c.replaced) {
        EXPECT_FALSE(created);
        EXPECT_EQ(errno, c.error);
        EXPECT_EQ(fs::symlink_status(target).type(), before.type());
        EXPECT_EQ(FolderNames(dir.Path()), namesBefore);
        EXPECT_EQ(FolderNames(dir.Path() / "other"), otherBefore);
        return;
    }
    ASSERT_TRUE(created) << std::strerror(errno);
    const fs::path replaced = dir.Path() / c.replaced;
    EXPECT_EQ(fs::path(file.TempPath()).parent_path(), replaced.parent_path());
    ASSERT_TRUE(WriteAll(file.Descriptor(), "new content"));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ReadBytes(replaced), "new content");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(replaced)));
    // A link stays a link, and reads the new content through it.
    EXPECT_EQ(fs::symlink_status(target).type(), before.type() == fs::file_type::not_found ? fs::file_type::regular
                                                                                          : before.type());
    EXPECT_EQ(ReadBytes(target), "new content");
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ReplacingFileTargetTest,
    testing::Values(TargetCase{"missing", TargetKind::Missing, "out", 0},
                    TargetCase{"plain file", TargetKind::Plain, "out", 0},
                    TargetCase{"link", TargetKind::Link, "other/real", 0},
                    TargetCase{"relative link chain", TargetKind::RelativeLinkChain, "other/real", 0},
                    TargetCase{"dangling link", TargetKind::DanglingLink, "other/real", 0},
                    TargetCase{"link loop", TargetKind::Loop, "", ELOOP},
                    TargetCase{"folder", TargetKind::Folder, "", EISDIR},
                    TargetCase{"fifo", TargetKind::Fifo, "", host::ReplacingFile::kNotRegularFile},
                    TargetCase{"device", TargetKind::Device, "", host::ReplacingFile::kNotRegularFile},
                    TargetCase{"link to a fifo", TargetKind::LinkToFifo, "", host::ReplacingFile::kNotRegularFile}),
    [](const testing::TestParamInfo<TargetCase>& info) {
        std::string name;
        for (const char* p = info.param.label; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(ReplacingFileTest, RefusalSaysTheTargetIsNoRegularFile) {
    EXPECT_EQ(host::ReplacingFile::ErrorText(host::ReplacingFile::kNotRegularFile), "not a regular file");
    EXPECT_EQ(host::ReplacingFile::ErrorText(EISDIR), std::strerror(EISDIR));
}

}  // namespace
