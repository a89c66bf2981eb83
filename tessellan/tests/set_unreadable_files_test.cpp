// hostrun command --plugin tessellan TessellanImport with a file of the set
// that cannot be read as a regular file: a folder, a fifo, a link to
// /dev/zero, or no file at all. Each is skipped at once with its reason, and
// the rest of the set is imported; nothing waits and nothing raises.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "hostrun_output.h"
#include "testing/host_fixture.h"
#include "testing/run_as_nobody.h"
#include "testing/run_program.h"

namespace tessellan {
namespace {

const std::string kSet = TESSELLAN_EXAMPLE_SET;

using testing::CountOf;
using testing::Hostrun;

enum class Unreadable { Folder, Fifo, DeviceLink, Missing };

struct Kind {
    const char* name;  // also in the file's name
    Unreadable kind;
    const char* reason;  // after "PATH is skipped: "
};

const Kind kKinds[] = {
    {"folder", Unreadable::Folder, "it is not a regular file (Is a directory)"},
    {"fifo", Unreadable::Fifo, "it is not a regular file"},
    {"zero-link", Unreadable::DeviceLink, "it is not a regular file"},
    {"missing", Unreadable::Missing, "it is missing (No such file or directory)"},
};

class SetUnreadableFilesTest : public host::testing::HostTest {
protected:
    // Makes the unreadable file of the kind at the path.
    std::string Make(Unreadable kind, const std::string& name) {
        const std::string path = m_temp.File(name.c_str()).str();
        switch (kind) {
            case Unreadable::Folder: std::filesystem::create_directory(path); break;
            case Unreadable::Fifo: EXPECT_EQ(mkfifo(path.c_str(), 0600), 0); break;
            case Unreadable::DeviceLink: std::filesystem::create_symlink("/dev/zero", path); break;
            case Unreadable::Missing: break;
        }
        return path;
    }

    // The example's settings file with the set's paths made absolute, and the file `replaced` of the set
    // (a name in the example's folder) named by `path` instead.
    std::string SettingsFile(const std::string& replaced, const std::string& path) {
        std::ifstream in(kSet + "/board-set.xml");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string entry = "examples/tessellan-set/" + replaced;
        const std::size_t at = text.find(entry);
        EXPECT_NE(at, std::string::npos) << replaced;
        if (at != std::string::npos) text.replace(at, entry.size(), path);
        const std::string relative = "examples/tessellan-set";
        for (std::size_t from = text.find(relative); from != std::string::npos;
             from = text.find(relative, from + kSet.size()))
            text.replace(from, relative.size(), kSet);
        const std::string settings = m_temp.File("set.xml").str();
        std::ofstream(settings) << text;
        return settings;
    }

    // Runs the command with the answers; a run that waits is killed and fails the test.
    host::testing::ProgramRun Run(const std::string& answers,
                                  std::vector<std::pair<std::string, std::string>> environment = {}) {
        const std::string path = m_temp.File("answers.txt").str();
        std::ofstream(path) << answers;
        environment.emplace_back("SUITE_PLUGIN_DIR", SUITE_TEST_PLUGIN_DIR);
        host::testing::RunLimits limits;
        limits.timeoutSeconds = 30;
        return host::testing::RunProgram({Hostrun(), "command", "--plugin", "tessellan", "TessellanImport", "--answers",
                                          path, "--settings", m_temp.File("registry.ini").str()},
                                         environment, limits);
    }

    host::testing::ProgramRun RunSet(const std::string& settings,
                                     std::vector<std::pair<std::string, std::string>> environment = {}) {
        return Run("dialog 23216\n  press 1053\n  press 1\ndialog 1536\n  text 1152 " + settings + "\n  press 1\n",
                   std::move(environment));
    }
};

// A Gerber, drill or BOM entry of a loaded settings file: the file is
// skipped with message 23372 and its reason, and the others make the design
// (what each leaves behind shows that the files after it were read).
TEST_F(SetUnreadableFilesTest, AnEntryThatIsNoRegularFileIsSkippedAndTheRestImported) {
    struct Entry {
        const char* name;
        const char* replaced;  // the file of the example's set
        const char* kept;      // in the design all the same
        int count;
    };
    const Entry entries[] = {
        // The holes still land on the top's pads, and the BOM after the Gerbers is still read.
        {"Gerber", "board-bottom.gbl", "style \"D10\" layer \"All Layers\"", 16},
        {"drill", "board.drl", "track layer \"Top\"", 5},
        {"BOM", "board-bom.txt", "style \"D10\" layer \"All Layers\"", 16},
    };
    for (const Entry& entry : entries) {
        for (const Kind& kind : kKinds) {
            SCOPED_TRACE(std::string(entry.name) + ", " + kind.name);
            const std::string path = Make(kind.kind, std::string(entry.name) + "-" + kind.name);
            const host::testing::ProgramRun run = RunSet(SettingsFile(entry.replaced, path));
            ASSERT_FALSE(run.timedOut);
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_NE(run.err.find("error 23372: " + path + " is skipped: " + kind.reason + "\n"), std::string::npos)
                << run.err;
            EXPECT_EQ(run.err.find("raised"), std::string::npos) << run.err;
            EXPECT_EQ(CountOf(run.out, "kind pcb"), 1);
            EXPECT_EQ(CountOf(run.out, entry.kept), entry.count) << run.out;
            // The BOM's three parts, which the new design's library lacks, are each reported when it is read.
            EXPECT_EQ(CountOf(run.err, "error 20901"), std::string(entry.name) == "BOM" ? 0 : 3) << run.err;
        }
    }
}

// A technology file of the settings that is no regular file: the design is
// made without it and says why, without waiting.
TEST_F(SetUnreadableFilesTest, ATechnologyThatIsNoRegularFileIsRefusedAtOnce) {
    for (const Kind& kind : kKinds) {
        if (kind.kind == Unreadable::Missing) continue;
        SCOPED_TRACE(kind.name);
        const std::string path = Make(kind.kind, std::string("tech-") + kind.name);
        const host::testing::ProgramRun run = RunSet(SettingsFile("board.tech", path));
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::string why = kind.kind == Unreadable::Folder ? "Is a directory" : "not a regular file";
        EXPECT_NE(run.err.find("cannot read " + path + ": " + why), std::string::npos) << run.err;
    }
}

// A file added to the list (here dropped on the dialog) that is missing or no
// regular file is named with that reason, not called a file of no known kind.
TEST_F(SetUnreadableFilesTest, AFileAddedThatIsNoRegularFileIsNamedWithItsReason) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const std::string path = Make(kind.kind, std::string("dropped-") + kind.name + ".drl");
        const host::testing::ProgramRun run = Run("dialog 23216\n  drop " + path + "\n  press 1\n");
        ASSERT_FALSE(run.timedOut);
        EXPECT_NE(run.err.find("error 23372: " + path + " is skipped: " + kind.reason + "\n"), std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("is not a Gerber, NC drill or BOM file"), std::string::npos) << run.err;
    }
}

// A technology named without a folder is found in the technology folder:
// there, another user's link (to a file that reads well) is not followed, and
// the design says why and which variable names another folder.
TEST_F(SetUnreadableFilesTest, ATechnologyFoundAsAnotherUsersLinkIsNotTaken) {
    if (geteuid() != 0) GTEST_SKIP() << "the other user's link is made by root";
    const std::filesystem::path folder = m_temp.Path() / "technology";
    std::filesystem::create_directory(folder);
    const std::filesystem::path link = folder / "foreign.tech";
    std::filesystem::create_symlink(kSet + "/board.tech", link);
    ASSERT_EQ(lchown(link.c_str(), host::testing::kNobody, host::testing::kNoGroup), 0);

    const host::testing::ProgramRun run =
        RunSet(SettingsFile("board.tech", "foreign.tech"), {{"HOST_TECHNOLOGY_DIR", folder.string()}});

    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(CountOf(run.err, link.string() + " is not used: " + link.string() +
                                   " is a link that belongs to another user. Set HOST_TECHNOLOGY_DIR to the folder to use."),
              1)
        << run.err;
}

// A settings file chosen in the file dialog that is no regular file (or not
// there) kept the dialog open without a word, until it was closed as
// cancelled: the dialog now says why it refuses the name.
TEST_F(SetUnreadableFilesTest, ASettingsFileChosenThatIsNoRegularFileIsRefusedWithItsReason) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const std::string path = Make(kind.kind, std::string("chosen-") + kind.name + ".xml");
        const host::testing::ProgramRun run = RunSet(path);
        ASSERT_FALSE(run.timedOut);
        const std::string why = kind.kind == Unreadable::Folder    ? "Is a directory"
                                : kind.kind == Unreadable::Missing ? "No such file or directory"
                                                                   : "not a regular file";
        EXPECT_EQ(CountOf(run.err, "message box: Cannot open " + path + ": " + why), 1) << run.err;
    }
}

}  // namespace
}  // namespace tessellan
