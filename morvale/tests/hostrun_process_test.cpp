// The runner as the host program drives it: hostrun reads the board, hands
// it to Process with the board file beside it, and the fake tool runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>

#include "testing/run_as_nobody.h"
#include "testing/run_program.h"
#include "testing/stand_ins.h"
#include "testing/temp_dir.h"
#include "utility/file_lock.h"

namespace {

namespace fs = std::filesystem;
using host::testing::StandIn;

// A run that hangs (on a fifo) ends here as a failure instead of for ever.
constexpr const char* kTimeoutSeconds = "120";

class HostrunProcessTest : public ::testing::Test {
protected:
    HostrunProcessTest() : m_folder(m_temp.Path() / "a folder") {
        fs::create_directory(m_folder);
        fs::copy_file(MORVALE_EXAMPLE_BOARD, m_folder / "board.qtx");
        std::ofstream(m_folder / "board.brd") << "board";
        std::ofstream(m_folder / "board.ini") << "[MorvaleSimulation]\nPhysicalLayerCount=2\n";
    }

    host::testing::ProgramRun RunMonitor(const host::testing::RunLimits& limits = {},
                                         const std::string& toolPath = FAKE_TOOL_PATH,
                                         const std::vector<std::pair<std::string, std::string>>& environment = {}) const {
        const std::string settings = (m_temp.Path() / "settings.ini").string();
        std::ofstream(settings) << "[HKEY_LOCAL_MACHINE\\Software\\tamberlode\\Morvale]\nEXEPATH=" << toolPath << "\n";
        const std::string answers = (m_temp.Path() / "answers.txt").string();
        std::ofstream(answers) << "dialog 12500\n  press 1101\n";
        return host::testing::RunProgram({"/usr/bin/timeout", kTimeoutSeconds, HOSTRUN_PATH, "command", "--plugin",
                                          "morvale", "Process", (m_folder / "board.qtx").string(), "--answers", answers,
                                          "--settings", settings},
                                         environment, limits);
    }

    static std::string ReadAll(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    host::testing::TempDir m_temp;
    fs::path m_folder;
};

TEST_F(HostrunProcessTest, RunsTheToolAndPostsTheResultsCommand) {
    const auto run = RunMonitor();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("posted message 273 (20199, 0)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("process goes on"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(m_folder / "board.lel"));
    EXPECT_FALSE(fs::exists(m_folder / "Progress.~lp"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_folder / "Progress.~lk")));
}

// The monitor's folder lock once opened whatever had its name, took it and
// removed it at the end: a user's file, a read-only one, a fifo or a link
// was gone after the run. Such a file is no lock of a run: the run does not
// start, says why, and leaves the file as it was.
TEST_F(HostrunProcessTest, FileOfTheLockNameThatIsNoLockIsLeftAlone) {
    struct Case {
        const char* label;
        std::function<void(const fs::path&)> make;
    };
    const fs::path elsewhere = m_temp.Path() / "elsewhere";
    const Case cases[] = {
        {"plain file", [](const fs::path& p) { std::ofstream(p) << "my notes"; }},
        {"read-only file",
         [](const fs::path& p) {
             std::ofstream(p) << "my notes";
             chmod(p.c_str(), 0444);
         }},
        {"fifo", [&](const fs::path& p) { host::testing::MakeStandIn(p, StandIn::Fifo, elsewhere); }},
        {"link", [&](const fs::path& p) { host::testing::MakeStandIn(p, StandIn::LinkToFile, elsewhere); }},
        {"dangling link", [&](const fs::path& p) { host::testing::MakeStandIn(p, StandIn::DanglingLink, elsewhere); }},
    };
    const fs::path lock = m_folder / "Progress.~lk";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.make(lock);
        const fs::file_status before = fs::symlink_status(lock);
        const std::string content = fs::is_regular_file(before) ? ReadAll(lock) : "";
        const auto elsewhereBefore = host::testing::FolderNames(elsewhere);

        const auto run = RunMonitor();
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find(lock.string() + " is in the way: it is no lock of a simulation run"), std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("process goes on"), std::string::npos) << run.err;
        EXPECT_EQ(fs::symlink_status(lock).type(), before.type());
        EXPECT_EQ(fs::symlink_status(lock).permissions(), before.permissions());
        if (fs::is_regular_file(before)) {
            EXPECT_EQ(ReadAll(lock), content);
        }
        EXPECT_FALSE(fs::exists(m_folder / "Progress.~lp"));
        EXPECT_FALSE(fs::exists(m_folder / "board.lel"));
        // Nothing is made through a link either.
        EXPECT_EQ(host::testing::FolderNames(elsewhere), elsewhereBefore);
        fs::remove(lock);
        fs::remove_all(elsewhere);
    }
}

// Another run's lock is refused as before; a lock whose run ended without
// taking it away is nobody's, and the next run takes it and removes it.
TEST_F(HostrunProcessTest, AnotherRunsLockIsRefusedAndAnEndedRunsLockTaken) {
    const fs::path lock = m_folder / "Progress.~lk";
    std::string mark;
    {
        host::FileLock other;
        ASSERT_TRUE(other.TryLock(lock.string()));
        mark = ReadAll(lock);
        const auto run = RunMonitor();
        // The refusal names the lock in the way and what holds it, not only
        // the progress file that could not be made.
        EXPECT_NE(run.err.find("Cannot open " + (m_folder / "Progress.~lp").string() + ". The lock " + lock.string() +
                               " is held by another simulation run in this folder: process " +
                               std::to_string(getpid()) + " of user "),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("process goes on"), std::string::npos) << run.err;
        EXPECT_EQ(ReadAll(lock), mark);
    }
    EXPECT_FALSE(fs::exists(lock));
    std::ofstream(lock, std::ios::binary) << mark;
    const auto run = RunMonitor();
    EXPECT_NE(run.err.find("process goes on"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(lock));
}

// Another user's lock was refused as "Cannot open" the progress file, or,
// when this user may not open it, as no lock of a simulation run. The
// refusal names the lock, its owner and the process that holds it, or that
// none does; the lock stays as it was.
TEST_F(HostrunProcessTest, AnotherUsersLockIsNamedWithWhatHoldsIt) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can run the monitor as another user";
    struct Case {
        const char* label;
        bool held;
        mode_t mode;
        std::string said;
    };
    const fs::path lock = m_folder / "Progress.~lk";
    const std::string pid = std::to_string(getpid());
    const Case cases[] = {
        {"held, open to others", true, 0644,
         "The lock " + lock.string() + " is held by another simulation run in this folder: process " + pid +
             " of user root."},
        {"held, private", true, 0600,
         "The lock " + lock.string() +
             " belongs to user root and cannot be opened by this user (Permission denied); it is held by process " +
             pid + "."},
        {"left by an ended run, private", false, 0600,
         "The lock " + lock.string() +
             " belongs to user root and cannot be opened by this user (Permission denied); no run holds it now, so it "
             "was left by a run that ended; it is left as it is."},
    };
    ASSERT_EQ(chmod(m_temp.Path().c_str(), 0777), 0);
    ASSERT_EQ(chmod(m_folder.c_str(), 0777), 0);
    const fs::path said = m_temp.Path() / "said.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        host::FileLock other;
        std::string mark;
        {
            host::FileLock made;
            ASSERT_TRUE(made.TryLock(lock.string()));
            mark = ReadAll(lock);
        }
        if (c.held) {
            ASSERT_TRUE(other.TryLock(lock.string()));
        } else {
            std::ofstream(lock, std::ios::binary) << mark;
        }
        ASSERT_EQ(chmod(lock.c_str(), c.mode), 0);
        const int exitCode = host::testing::RunAsNobody(m_folder, [&] {
            const auto run = RunMonitor();
            std::ofstream(said, std::ios::binary) << run.err;
            return run.exitCode;
        });
        EXPECT_EQ(exitCode, 0);
        const std::string err = ReadAll(said);
        EXPECT_NE(err.find("Cannot open " + (m_folder / "Progress.~lp").string() + ". " + c.said), std::string::npos)
            << err;
        EXPECT_EQ(err.find("process goes on"), std::string::npos) << err;
        EXPECT_EQ(ReadAll(lock), mark);
        EXPECT_FALSE(fs::exists(m_folder / "Progress.~lp"));
        other.Release();
        fs::remove(lock);
    }
}

// The progress file has a fixed name in a folder others may write to: a
// link there once had the file it names replaced by the progress file (or
// made, for a dangling link), and a fifo hung the monitor. What is no
// regular file is refused with the monitor's message and left alone.
TEST_F(HostrunProcessTest, ProgressFileThatIsNoRegularFileIsRefusedAndLeftAlone) {
    const std::pair<const char*, StandIn> kinds[] = {{"link", StandIn::LinkToFile},
                                                     {"dangling link", StandIn::DanglingLink},
                                                     {"fifo", StandIn::Fifo},
                                                     {"folder", StandIn::Folder},
                                                     {"device", StandIn::Device}};
    const fs::path progress = m_folder / "Progress.~lp";
    const fs::path elsewhere = m_temp.Path() / "elsewhere";
    for (const auto& [label, kind] : kinds) {
        SCOPED_TRACE(label);
        ASSERT_TRUE(host::testing::MakeStandIn(progress, kind, elsewhere));
        const fs::file_type before = fs::symlink_status(progress).type();
        const auto run = RunMonitor();
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("Cannot open " + progress.string() + "."), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("process goes on"), std::string::npos) << run.err;
        EXPECT_EQ(fs::symlink_status(progress).type(), before);
        const fs::path named = host::testing::StandInTarget(progress, elsewhere);
        if (kind == StandIn::LinkToFile) {
            EXPECT_EQ(ReadAll(named), "elsewhere");
        }
        if (kind == StandIn::DanglingLink) {
            EXPECT_FALSE(fs::exists(named));
        }
        // The lock this run made goes with it.
        EXPECT_FALSE(fs::exists(fs::symlink_status(m_folder / "Progress.~lk")));
        fs::remove(progress);
        fs::remove_all(elsewhere);
    }
}

// The simulation's settings file beside the board, which the monitor reads
// for its limits, was passed over without a word when the run could not read
// it: the tool ran with other limits than the user set. The run goes on and
// says which file it could not read and why, and the file stays as it was.
TEST_F(HostrunProcessTest, SimulationSettingsTheRunCannotReadAreNamedWithTheReason) {
    struct Case {
        const char* label;
        StandIn kind;  // what stands at the name, unless it is a write-only file
        bool writeOnlyFile;
        const char* reason;
    };
    const Case cases[] = {{"folder", StandIn::Folder, false, "Is a directory"},
                          {"fifo", StandIn::Fifo, false, "not a regular file"},
                          {"write-only file", StandIn::Folder, true, "Permission denied"}};
    const fs::path ini = m_folder / "board.ini";
    const fs::path elsewhere = m_temp.Path() / "elsewhere";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(ini);
        host::testing::RunLimits limits;
        if (c.writeOnlyFile) {
            std::ofstream(ini) << "[MorvaleSimulation]\nCouplingRadius=0.5\n";
            chmod(ini.c_str(), 0200);
            if (geteuid() == 0) {
                // Root reads any file: the run is nobody's, in a folder of its own.
                limits.userId = limits.groupId = 65534;
                chmod(m_temp.Path().c_str(), 0755);
                for (const fs::path& path : {m_folder, m_folder / "board.qtx", m_folder / "board.brd", ini})
                    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0) << path;
            }
        } else {
            ASSERT_TRUE(host::testing::MakeStandIn(ini, c.kind, elsewhere));
        }
        const fs::file_status before = fs::symlink_status(ini);

        const auto run = RunMonitor(limits);

        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("Cannot open " + ini.string() + ". " + c.reason), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("process goes on"), std::string::npos) << run.err;
        EXPECT_EQ(fs::symlink_status(ini).type(), before.type());
        EXPECT_EQ(fs::symlink_status(ini).permissions(), before.permissions());
    }
    chmod(ini.c_str(), 0600);
}

// A tool named by a relative path was checked in the folder hostrun runs
// in, and the child, once in the document's folder, started the file of that
// name there: whoever could write the document's folder chose the program.
// The file checked is the one that runs, wherever the child works.
TEST_F(HostrunProcessTest, ARelativeToolPathRunsTheToolOfHostrunsFolder) {
    const fs::path start = m_temp.Path() / "start";
    fs::create_directory(start);
    fs::create_symlink(FAKE_TOOL_PATH, start / "sim");
    // In the document's folder, a program of the same name that leaves a mark when it runs.
    fs::create_symlink(fs::path(SUITE_TEST_BIN_DIR) / "fixtures" / "echo_args", m_folder / "sim");
    const fs::path mark = m_temp.Path() / "mark";
    host::testing::RunLimits limits;
    limits.workingFolder = start.string();

    const auto run = RunMonitor(limits, "./sim", {{"ECHO_ARGS_FILE", mark.string()}});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(fs::exists(mark)) << ReadAll(mark);
    EXPECT_NE(run.err.find("process goes on"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(m_folder / "board.lel"));
}

}  // namespace
