#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "testing/access_list.h"
#include "testing/file_size_cap.h"
#include "testing/run_as_nobody.h"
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
    // While written the text is its owner's alone; the rights come only
    // with the whole text, not before.
    EXPECT_EQ(ModeOf(file.TempPath()), 0600u);
    ASSERT_TRUE(WriteAll(file.Descriptor(), "new content"));
    EXPECT_EQ(ModeOf(file.TempPath()), 0600u);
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
    // A system call's own "not supported" is never taken for a refusal.
    EXPECT_EQ(host::ReplacingFile::ErrorText(ENOTSUP), std::strerror(ENOTSUP));
    EXPECT_NE(host::ReplacingFile::kNotRegularFile, ENOTSUP);
}

struct Owner {
    uid_t uid;
    gid_t gid;
};

Owner OwnerOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return Owner{status.st_uid, status.st_gid};
}

using host::testing::kNobody;
using host::testing::kNoGroup;
using host::testing::kSecondGroup;
using host::testing::RunAsNobody;

// The errno of a Create of `name` in the working folder, written and
// committed when it succeeds (0).
int ReplaceHere(const char* name) {
    host::ReplacingFile file;
    if (!file.Create(name)) return errno;
    if (!file.Write("new", 3) || !file.Commit()) return 99;
    return 0;
}

// A replaced file keeps the owner and group it had: a privileged writer
// gives both; one that may not give the file away still keeps its group
// where it belongs to that group.
TEST(ReplacingFileTest, ReplacedFileKeepsItsOwnerAndGroupAsFarAsTheWriterMay) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make files of other users";
    host::testing::TempDir dir;
    const fs::path target = dir.Path() / "owned.txt";
    WriteBytes(target, "earlier");
    ASSERT_EQ(chown(target.c_str(), kNobody, kNoGroup), 0);
    host::ReplacingFile file;
    ASSERT_TRUE(file.Create(target.string()));
    ASSERT_TRUE(file.Write("new", 3));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(OwnerOf(target).uid, kNobody);
    EXPECT_EQ(OwnerOf(target).gid, kNoGroup);

    // Root's file, writable by a group the unprivileged writer is in: the
    // writer becomes the owner, the group stays.
    const fs::path shared = dir.Path() / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    WriteBytes(shared / "group.txt", "earlier");
    ASSERT_EQ(chown((shared / "group.txt").c_str(), 0, kSecondGroup), 0);
    ASSERT_EQ(chmod((shared / "group.txt").c_str(), 0664), 0);
    EXPECT_EQ(RunAsNobody(shared, [] { return ReplaceHere("group.txt"); }), 0);
    EXPECT_EQ(ReadBytes(shared / "group.txt"), "new");
    EXPECT_EQ(OwnerOf(shared / "group.txt").uid, kNobody);
    EXPECT_EQ(OwnerOf(shared / "group.txt").gid, kSecondGroup);
    EXPECT_EQ(ModeOf(shared / "group.txt"), 0664u);
}

struct WriteRightCase {
    const char* label;
    uid_t owner;
    mode_t mode;
    int error;  // 0: replaced
};

void PrintTo(const WriteRightCase& c, std::ostream* out) { *out << c.label; }

class ReplacingFileWriteRightTest : public testing::TestWithParam<WriteRightCase> {};

// A writer that opened the file for writing would be refused a file it may
// not write; renaming a new file over it (the folder allows that) must be
// refused the same, and leave the file and the folder as they were.
TEST_P(ReplacingFileWriteRightTest, ATargetTheWriterMayNotWriteIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can run a writer as another user";
    const WriteRightCase& c = GetParam();
    host::testing::TempDir dir;
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    const fs::path folder = dir.Path() / "open";
    fs::create_directory(folder);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    WriteBytes(folder / "out.txt", "earlier");
    ASSERT_EQ(chown((folder / "out.txt").c_str(), c.owner, kNoGroup), 0);
    ASSERT_EQ(chmod((folder / "out.txt").c_str(), c.mode), 0);
    EXPECT_EQ(RunAsNobody(folder, [] { return ReplaceHere("out.txt"); }), c.error);
    EXPECT_EQ(ReadBytes(folder / "out.txt"), c.error ? "earlier" : "new");
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"out.txt"});
}

INSTANTIATE_TEST_SUITE_P(Rights, ReplacingFileWriteRightTest,
                         testing::Values(WriteRightCase{"own read-only file", kNobody, 0444, EACCES},
                                         WriteRightCase{"another user's file", 0, 0644, EACCES},
                                         WriteRightCase{"own writable file", kNobody, 0644, 0},
                                         WriteRightCase{"file open to all", 0, 0666, 0}),
                         [](const testing::TestParamInfo<WriteRightCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

// Root may write a read-only file, as opening it would allow.
TEST(ReplacingFileTest, APrivilegedWriterReplacesAReadOnlyFile) {
    host::testing::TempDir dir;
    const fs::path target = dir.Path() / "locked.txt";
    WriteBytes(target, "earlier");
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    host::ReplacingFile file;
    errno = 0;
    const bool created = file.Create(target.string());
    if (geteuid() != 0) {
        EXPECT_FALSE(created);
        EXPECT_EQ(errno, EACCES);
        return;
    }
    ASSERT_TRUE(created) << std::strerror(errno);
    ASSERT_TRUE(file.Write("new", 3));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(ModeOf(target), 0444u);
}

// A target whose name nearly fills the folder's name limit: the temporary
// name is cut to fit, stays in the folder, and each writer gets its own.
TEST(ReplacingFileTest, NamesUpToTheSystemsLimitCanBeReplaced) {
    host::testing::TempDir dir;
    const std::size_t limit = static_cast<std::size_t>(pathconf(dir.Path().c_str(), _PC_NAME_MAX));
    // Two-byte characters, so that a cut in the middle of one would show.
    std::string accented;
    while (accented.size() + 2 <= limit) accented += "\xc3\xa9";
    for (const std::string& name :
         {std::string(limit - 9, 'a'), std::string(limit - 8, 'b'), std::string(limit, 'c'), "d" + accented}) {
        const fs::path target = dir.Path() / name;
        WriteBytes(target, "earlier");
        host::ReplacingFile first;
        host::ReplacingFile second;
        ASSERT_TRUE(first.Create(target.string())) << name.size() << ": " << std::strerror(errno);
        ASSERT_TRUE(second.Create(target.string())) << name.size();
        EXPECT_NE(first.TempPath(), second.TempPath());
        const std::string tempName = fs::path(first.TempPath()).filename().string();
        EXPECT_LE(tempName.size(), limit);
        EXPECT_EQ(fs::path(first.TempPath()).parent_path(), dir.Path());
        // The cut keeps whole characters: the stem is a start of the name that
        // ends before a character's continuation byte.
        const std::string stem = tempName.substr(0, tempName.size() - 9);
        EXPECT_EQ(name.rfind(stem, 0), 0u);
        EXPECT_NE(static_cast<unsigned char>(name[stem.size()]) & 0xC0, 0x80) << name.size();
        second.Discard();
        ASSERT_TRUE(first.Write("new", 3));
        ASSERT_TRUE(first.Commit());
        EXPECT_EQ(ReadBytes(target), "new");
        fs::remove(target);
    }
    EXPECT_TRUE(FolderNames(dir.Path()).empty());
}

}  // namespace

namespace {

constexpr char kNamedUserList[] = "user::rw-,user:65534:rw-,group::---,mask::rw-,other::---";

ino_t InodeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_ino;
}

std::string AttributeOf(const fs::path& path, const char* name) {
    std::string value(256, '\0');
    const ssize_t size = getxattr(path.c_str(), name, value.data(), value.size());
    if (size < 0) return "<none: " + std::string(std::strerror(errno)) + ">";
    value.resize(static_cast<std::size_t>(size));
    return value;
}

bool ReplaceWith(const fs::path& target, const std::string& text) {
    host::ReplacingFile file;
    return file.Create(target.string()) && file.Write(text.data(), text.size()) && file.Commit();
}

// A private file shared with one named user through its access list kept
// neither: the named user lost the file and the owning group gained it.
TEST(ReplacingFileTest, ReplacedFileKeepsItsAccessList) {
    host::testing::TempDir dir;
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    const fs::path target = dir.Path() / "shared.txt";
    WriteBytes(target, "earlier");
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    if (!host::testing::SetAccessList(target, kNamedUserList))
        GTEST_SKIP() << "no access lists here: " << std::strerror(errno);
    const mode_t mode = ModeOf(target);

    ASSERT_TRUE(ReplaceWith(target, "new")) << std::strerror(errno);
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(host::testing::AccessListOf(target), kNamedUserList);
    EXPECT_EQ(ModeOf(target), mode);
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"shared.txt"});
    if (geteuid() != 0) return;
    // The named user still reads and writes it.
    EXPECT_EQ(RunAsNobody(dir.Path(), [] { return access("shared.txt", R_OK | W_OK) == 0 ? 0 : errno; }), 0);
}

// What users and their tools put on a file (user.* attributes) stays on it,
// binary values and empty ones as well.
TEST(ReplacingFileTest, ReplacedFileKeepsItsUserAttributes) {
    host::testing::TempDir dir;
    const fs::path target = dir.Path() / "tagged.txt";
    WriteBytes(target, "earlier");
    const std::pair<const char*, std::string> attributes[] = {
        {"user.origin", "drawn by hand"}, {"user.empty", ""}, {"user.binary", std::string("\0\x01\xff", 3)}};
    for (const auto& [name, value] : attributes)
        if (setxattr(target.c_str(), name, value.data(), value.size(), 0) != 0)
            GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);

    ASSERT_TRUE(ReplaceWith(target, "new")) << std::strerror(errno);
    EXPECT_EQ(ReadBytes(target), "new");
    for (const auto& [name, value] : attributes) EXPECT_EQ(AttributeOf(target, name), value) << name;
}

struct LinkedCase {
    const char* label;
    std::string earlier;
    std::string replacement;
};

void PrintTo(const LinkedCase& c, std::ostream* out) { *out << c.label; }

class ReplacingFileLinkedTest : public testing::TestWithParam<LinkedCase> {};

// A file with a second name was split: the new text went to a new file
// under one name and the other kept the old text. Rewritten in place, both
// names are still the one file and read the new text, whole, at its length.
TEST_P(ReplacingFileLinkedTest, AFileOfSeveralNamesKeepsThemAndEachReadsTheNewText) {
    const LinkedCase& c = GetParam();
    host::testing::TempDir dir;
    const fs::path target = dir.Path() / "board.net";
    const fs::path copy = dir.Path() / "copy.net";
    WriteBytes(target, c.earlier);
    fs::create_hard_link(target, copy);
    const ino_t inode = InodeOf(target);

    ASSERT_TRUE(ReplaceWith(target, c.replacement)) << std::strerror(errno);
    EXPECT_EQ(InodeOf(target), inode);
    EXPECT_EQ(InodeOf(copy), inode);
    EXPECT_TRUE(ReadBytes(target) == c.replacement);
    EXPECT_TRUE(ReadBytes(copy) == c.replacement);
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"board.net", "copy.net"}));
}

INSTANTIATE_TEST_SUITE_P(Lengths, ReplacingFileLinkedTest,
                         testing::Values(LinkedCase{"shorter", "an earlier and longer text", "new"},
                                         LinkedCase{"longer", "earlier", std::string(200000, 'n')},
                                         LinkedCase{"emptied", "earlier", ""}),
                         [](const testing::TestParamInfo<LinkedCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

// The copy into a file of several names fails part way (a file-size limit,
// as a full disk): the earlier text is put back under both names, and the
// failure is said.
TEST(ReplacingFileTest, AFailedCopyIntoAFileOfSeveralNamesPutsTheEarlierTextBack) {
    host::testing::TempDir dir;
    const fs::path target = dir.Path() / "board.net";
    WriteBytes(target, "earlier");
    fs::create_hard_link(target, dir.Path() / "copy.net");
    const std::string replacement(100000, 'n');
    host::ReplacingFile file;
    ASSERT_TRUE(file.Create(target.string()));
    ASSERT_TRUE(file.Write(replacement.data(), replacement.size()));
    {
        host::testing::FileSizeCap cap(4096);
        ASSERT_TRUE(cap.Set());
        errno = 0;
        EXPECT_FALSE(file.Commit());
        EXPECT_EQ(errno, EFBIG);
    }
    EXPECT_EQ(ReadBytes(target), "earlier");
    EXPECT_EQ(ReadBytes(dir.Path() / "copy.net"), "earlier");
    EXPECT_EQ(InodeOf(target), InodeOf(dir.Path() / "copy.net"));
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"board.net", "copy.net"}));
}

// A file of several names that its writer may write but not read cannot
// have its earlier text kept while it is rewritten in place: a copy that
// failed (a full disk) left every name cut. It is refused before anything is
// written, or at Commit when its second name came meanwhile, and stays as it
// was under both names.
TEST(ReplacingFileTest, AWriteOnlyFileOfSeveralNamesIsRefusedAndLeftAsItWas) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can run a writer as another user";
    for (const bool linkedMeanwhile : {false, true}) {
        host::testing::TempDir dir;
        ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
        const fs::path target = dir.Path() / "board.net";
        WriteBytes(target, "earlier");
        if (!linkedMeanwhile) fs::create_hard_link(target, dir.Path() / "copy.net");
        ASSERT_EQ(chown(target.c_str(), kNobody, kNoGroup), 0);
        ASSERT_EQ(chmod(target.c_str(), 0200), 0);
        const fs::path said = dir.Path() / "said.txt";
        const int result = RunAsNobody(dir.Path(), [&] {
            const std::string replacement(100000, 'n');
            host::ReplacingFile file;
            const bool created = file.Create("board.net");
            if (created && linkedMeanwhile) {
                if (link("board.net", "copy.net") != 0 || !file.Write(replacement.data(), replacement.size())) return 1;
                if (file.Commit()) return 2;
            } else if (created) {
                return 3;
            }
            const int error = errno;
            WriteBytes("said.txt", host::ReplacingFile::ErrorText(error));
            return error == host::ReplacingFile::kEarlierTextUnreadable ? 0 : 4;
        });
        ASSERT_EQ(result, 0) << linkedMeanwhile;
        EXPECT_EQ(ReadBytes(said),
                  "it has several names and cannot be read, so its earlier text could not be kept while it is "
                  "rewritten in place");
        fs::remove(said);
        ASSERT_EQ(chmod(target.c_str(), 0600), 0);
        EXPECT_EQ(ReadBytes(target), "earlier") << linkedMeanwhile;
        EXPECT_EQ(InodeOf(target), InodeOf(dir.Path() / "copy.net"));
        EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"board.net", "copy.net"}));
    }
}

}  // namespace
