// Links another user left in a shared sticky folder (as /tmp is), met by
// the suite's writers run by root through hostrun: the replacing routine
// read such a link itself and renamed onto its target, so root's own file
// took the output whatever the system's link protection said.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "linkroll_support.h"
#include "testing/run_as_nobody.h"
#include "testing/run_program.h"

namespace linkroll::testing {
namespace {

namespace fs = std::filesystem;
using host::testing::kNobody;
using host::testing::kNoGroup;
using host::testing::ProgramRun;

constexpr uid_t kRoot = 0;
const std::string kPrivate = "root's private text";

std::string Refused(const fs::path& link) {
    return "the link " + link.string() +
           " is not followed: it lies in a sticky folder that others may write and belongs neither to this user "
           "nor to the folder's owner";
}

class SharedFolderLinkTest : public LinkrollTest {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
        fs::create_directory(Shared());
        fs::create_directory(Dir() / "private");
    }
    fs::path Shared() const { return Dir() / "sh"; }
    // A link at `link` naming `text`, owned by `owner`.
    static void Link(const std::string& text, const fs::path& link, uid_t owner) {
        fs::create_symlink(text, link);
        ASSERT_EQ(lchown(link.c_str(), owner, owner == kRoot ? kRoot : kNoGroup), 0) << link;
    }
    ProgramRun Hostrun(std::vector<std::string> args) {
        args.insert(args.begin(), std::string(SUITE_TEST_BIN_DIR) + "/hostrun");
        host::testing::RunLimits limits;
        limits.timeoutSeconds = 60;
        return host::testing::RunProgram(args,
                                         {{"HOST_SETTINGS", (Dir() / "settings.ini").string()},
                                          {"SUITE_PLUGIN_DIR", SUITE_TEST_PLUGIN_DIR}},
                                         limits);
    }
};

// Where the link lies and whose it is; the chain from the named file to
// root's private file; whether the export may follow it.
struct LayoutCase {
    const char* label;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    enum { AtTheEnd, InAChain, AsAFolder } where;
    bool followed;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.label; }

class SharedFolderLayoutTest : public SharedFolderLinkTest, public ::testing::WithParamInterface<LayoutCase> {};

// A netlist export to a name another user's link holds in a shared sticky
// folder is refused, naming the link and why, and root's file stays; the
// rule holds at every link met, at the end of a chain or as a folder on the
// way. Links of the user's own or of the folder's owner, and links in a
// folder that is not sticky or that others may not write, are followed.
TEST_P(SharedFolderLayoutTest, AnotherUsersLinkInASharedStickyFolderIsNotFollowed) {
    const LayoutCase& c = GetParam();
    ASSERT_EQ(chown(Shared().c_str(), c.folderOwner, c.folderOwner == kRoot ? kRoot : kNoGroup), 0);
    ASSERT_EQ(chmod(Shared().c_str(), c.folderMode), 0);
    const fs::path target = Dir() / "private" / "out.net";
    WriteText(target, kPrivate);
    fs::path out;
    fs::path link;
    switch (c.where) {
        case LayoutCase::AtTheEnd:
            out = link = Shared() / "out.net";
            Link(target.string(), link, c.linkOwner);
            break;
        case LayoutCase::InAChain:
            // Root's own link, outside the shared folder, leads into it.
            out = Dir() / "mine.net";
            link = Dir() / "sh" / "out.net";
            Link("sh/out.net", out, kRoot);
            Link(target.string(), link, c.linkOwner);
            break;
        case LayoutCase::AsAFolder:
            link = Shared() / "folder";
            out = link / "out.net";
            Link((Dir() / "private").string(), link, c.linkOwner);
            break;
    }

    const ProgramRun run = Hostrun({"export", "--plugin", "linkroll", LINKROLL_EXAMPLE_BOARD, out.string()});

    ASSERT_FALSE(run.timedOut);
    if (c.followed) {
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(ReadText(target).find("/R1[RES]"), std::string::npos);
        return;
    }
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.out, "None\n");
    EXPECT_NE(run.err.find("error 8033: " + out.string() + " cannot be written: " + Refused(link) + "\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadText(target), kPrivate);
    EXPECT_TRUE(fs::is_symlink(link));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SharedFolderLayoutTest,
    ::testing::Values(LayoutCase{"another user's link", 01777, kRoot, kNobody, LayoutCase::AtTheEnd, false},
                      LayoutCase{"another user's link in a chain", 01777, kRoot, kNobody, LayoutCase::InAChain, false},
                      LayoutCase{"another user's link as a folder", 01777, kRoot, kNobody, LayoutCase::AsAFolder,
                                 false},
                      LayoutCase{"the user's own link", 01777, kRoot, kRoot, LayoutCase::AtTheEnd, true},
                      LayoutCase{"the user's own link in a chain", 01777, kRoot, kRoot, LayoutCase::InAChain, true},
                      LayoutCase{"the folder owner's link", 01777, kNobody, kNobody, LayoutCase::AtTheEnd, true},
                      LayoutCase{"a sticky folder others may not write", 01755, kRoot, kNobody, LayoutCase::AtTheEnd,
                                 true},
                      LayoutCase{"a folder that is not sticky", 0777, kRoot, kNobody, LayoutCase::AtTheEnd, true}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return "Case" + std::to_string(info.index); });

// Every writer keeps to the rule: the drawing, an archive a file is added
// to, and the settings store (through --settings, with the export's own
// file elsewhere) leave root's file as it was and say why.
TEST_F(SharedFolderLinkTest, EveryWriterRefusesAnotherUsersLinkInASharedStickyFolder) {
    ASSERT_EQ(chmod(Shared().c_str(), 01777), 0);
    const fs::path target = Dir() / "private" / "kept";
    const fs::path link = Shared() / "out";
    Link(target.string(), link, kNobody);
    struct Case {
        const char* label;
        std::vector<std::string> args;
        int exitCode;
        std::string said;
    };
    const std::string board = LINKROLL_EXAMPLE_BOARD;
    const Case cases[] = {
        {"render", {"render", board, link.string()}, 73, "hostrun: cannot write " + link.string() + ": " + Refused(link)},
        {"zip add", {"zip", "add", link.string(), board}, 1, "hostrun: cannot write " + link.string() + ": " + Refused(link)},
        {"settings store",
         {"export", "--plugin", "sarnex", board, (Dir() / "board.cad").string(), "--settings", link.string()},
         0,
         "error 61721: The settings were not stored in " + link.string() + ": " + Refused(link)},
    };
    for (const Case& c : cases) {
        // The settings store reads its file first: it holds settings text.
        WriteText(target, "[" + kPrivate + "]\n");
        const ProgramRun run = Hostrun(c.args);
        ASSERT_FALSE(run.timedOut) << c.label;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.label << ": " << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.label << ": " << run.err;
        EXPECT_EQ(ReadText(target), "[" + kPrivate + "]\n") << c.label;
        EXPECT_TRUE(fs::is_symlink(link)) << c.label;
    }
}

}  // namespace
}  // namespace linkroll::testing
