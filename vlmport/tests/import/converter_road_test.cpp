// Inputs that a converter turns into transfer text, imported through
// hostrun: the converter's output never meets a file of the user's, files
// beside the input are read only where a converted library is documented
// to be, nothing of the user's is deleted, and the run's private folder goes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "import_support.h"
#include "testing/run_as_nobody.h"
#include "testing/run_program.h"
#include "testing/slow_program.h"
#include "testing/temp_dir.h"

namespace vlmport::testing {
namespace {

namespace fs = std::filesystem;

// A board of one free pad, as the fake kortconv "translates" it (a copy).
std::string OnePadBoard() {
    return NativeHeader("pcb") + "__design\n__references 0\n__freepads 1\n10 20 0 5 5 0 1 0\n__nets 0\n__end\n";
}

// A board of two free pads: the user's own transfer file.
std::string TwoPadBoard() {
    return NativeHeader("pcb") +
           "__design\n__references 0\n__freepads 2\n10 20 0 5 5 0 1 0\n90 20 0 5 5 0 1 0\n__nets 0\n__end\n";
}

class ConverterRoadTest : public ::testing::Test {
protected:
    ConverterRoadTest() {
        fs::create_directories(Temp());
        fs::create_directories(Empty());
    }

    // hostrun stats on the input, with the fake converters or none, and the
    // system's temporary folder inside the test's own.
    host::testing::ProgramRun Stats(const fs::path& input, bool withConverters) {
        return StatsWith(input, withConverters ? m_dir.Path() / "programs" : Empty(), {});
    }

    // The same with the converters of a program folder, further variables
    // (they win over the usual ones) and limits.
    host::testing::ProgramRun StatsWith(const fs::path& input, const fs::path& programs,
                                        std::vector<std::pair<std::string, std::string>> environment,
                                        const host::testing::RunLimits& limits = {}) {
        environment.insert(environment.begin(), {{"HOST_PROGRAM_DIR", programs.string()},
                                                 {"PATH", "/usr/bin:/bin"},
                                                 {"TMPDIR", Temp().string()}});
        return host::testing::RunProgram({std::string(SUITE_TEST_BIN_DIR) + "/hostrun", "stats", input.string()},
                                         environment, limits);
    }

    // A program folder whose kortconv is the slow fixture converter.
    fs::path SlowConverterFolder() const {
        const fs::path folder = m_dir.Path() / "slow";
        fs::create_directories(folder);
        if (!fs::is_symlink(folder / "kortconv"))
            fs::create_symlink(fs::path(SUITE_TEST_BIN_DIR) / "fixtures" / "slow_converter", folder / "kortconv");
        return folder;
    }

    fs::path Root() const { return m_dir.Path(); }
    fs::path Dir() const { return m_dir.Path() / "work"; }
    fs::path Temp() const { return m_dir.Path() / "tmp"; }
    fs::path Empty() const { return m_dir.Path() / "none"; }
    bool TempIsEmpty() const { return fs::is_empty(Temp()); }

private:
    host::testing::TempDir m_dir;
    ProgramFolder m_programs{m_dir.Path() / "programs", true};
};

// Without kortconv the user is told it could not be started; the user's
// own board.qtx is not taken for the translation, and stays.
TEST_F(ConverterRoadTest, WithoutKortconvTheUsersTransferFileIsNeitherReadNorDeleted) {
    for (const char* input : {"board.pcb", "sheet.sch"}) {
        SCOPED_TRACE(input);
        fs::create_directories(Dir());
        const fs::path path = Dir() / input;
        const fs::path users = fs::path(path).replace_extension(".qtx");
        WriteTransfer(path, "junk\n");
        WriteTransfer(users, TwoPadBoard());
        const std::string before = ReadFile(users);
        const host::testing::ProgramRun run = Stats(path, false);
        EXPECT_NE(run.exitCode, 0) << run.out;
        EXPECT_EQ(run.out.find("free_pads"), std::string::npos) << run.out;
        EXPECT_NE(run.err.find(path.string() + " cannot be read: its translator kortconv could not be started"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(ReadFile(users), before);
        EXPECT_TRUE(TempIsEmpty());
    }
}

// A file of the converted name beside the input is the user's: it is
// neither replaced nor deleted, and a link there is not followed.
TEST_F(ConverterRoadTest, FilesBesideTheInputAreLeftAlone) {
    struct Case {
        const char* what;
        const char* input;
        std::string inputText;
        const char* beside;
        bool besideIsLink;
        bool withConverters;
        const char* stat;  // a line of the summary, or none when nothing is imported
    };
    const Case cases[] = {
        {"a valid board beside the user's board.qtx", "board.pcb", OnePadBoard(), "board.qtx", false, true, "free_pads: 1"},
        {"board.qtx a link to another folder", "board.pcb", OnePadBoard(), "board.qtx", true, true, "free_pads: 1"},
        {"notes beside a library", "parts.pic", "junk", "parts.qfp", false, true, nullptr},
        {"notes beside a symbol library", "parts.sic", "junk", "parts.qsy", false, true, nullptr},
        {"notes beside an index", "parts.idx", "junk", "parts.qlx", false, true, nullptr},
        {"notes beside a library, no converter", "parts.pic", "junk", "parts.qfp", false, false, nullptr},
        {"notes beside a symbol library, no converter", "parts.sic", "junk", "parts.qsy", false, false, nullptr},
        {"notes beside an index, no converter", "parts.idx", "junk", "parts.qlx", false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Dir());
        fs::create_directories(Dir() / "shared");
        const fs::path input = Dir() / c.input;
        WriteTransfer(input, c.inputText);
        const fs::path users = c.besideIsLink ? Dir() / "shared" / "design.qtx" : Dir() / c.beside;
        WriteTransfer(users, "my notes\n");
        if (c.besideIsLink) fs::create_symlink("shared/design.qtx", Dir() / c.beside);
        const std::string before = ReadFile(users);

        const host::testing::ProgramRun run = Stats(input, c.withConverters);
        if (c.stat) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_NE(run.out.find(c.stat), std::string::npos) << run.out << run.err;
        } else {
            EXPECT_NE(run.exitCode, 0) << run.out;
        }
        EXPECT_EQ(ReadFile(users), before);
        if (c.besideIsLink) {
            EXPECT_TRUE(fs::is_symlink(Dir() / c.beside));
        }
        EXPECT_TRUE(TempIsEmpty());
    }
}

// The converted library that the README says is read: it is read, and kept.
TEST_F(ConverterRoadTest, ConvertedLibraryBesideTheInputIsReadAndKept) {
    fs::create_directories(Dir());
    WriteTransfer(Dir() / "parts.pic", "junk\n");
    WriteTransfer(Dir() / "parts.qfp", NativeHeader("pic") + "__end\n");
    const host::testing::ProgramRun run = Stats(Dir() / "parts.pic", false);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("kind: pcb"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(Dir() / "parts.qfp"));
    EXPECT_TRUE(TempIsEmpty());
}

// A connection to no pin is reported under the name of the file the user
// opened, not of the translation read for it.
TEST_F(ConverterRoadTest, ConnectionToNoPinNamesTheUsersFile) {
    fs::create_directories(Dir());
    const std::string head = NativeHeader("pcb") + "__design\n__references 0\n__nets 1\n__net N 2\n";
    const int line = static_cast<int>(std::count(head.begin(), head.end(), '\n')) + 1;
    WriteTransfer(Dir() / "board.pcb", head + "__con R9 1\n__con R9 2\n__end\n");
    const host::testing::ProgramRun run = Stats(Dir() / "board.pcb", true);
    EXPECT_NE(run.err.find((Dir() / "board.pcb").string() + ", line " + std::to_string(line) + ": R9 pin 1"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find(".qtx"), std::string::npos) << run.err;
    EXPECT_TRUE(TempIsEmpty());
}

// A PATH entry that is empty or relative names a folder from wherever the
// run starts, one that whoever prepared the run may fill: a converter of the
// looked-up name there ran. Only absolute entries are searched.
TEST_F(ConverterRoadTest, EmptyAndRelativePathEntriesAreNotSearched) {
    struct Case {
        const char* what;
        std::string path;
        const char* input;  // its converter is looked up
        bool runs;
    };
    const fs::path start = Root() / "start";
    const fs::path trap = Root() / "trap";
    const fs::path echoArgs = fs::path(SUITE_TEST_BIN_DIR) / "fixtures" / "echo_args";
    // Each converter's name, in the starting folder, a relative folder and an
    // absolute one, is a program that leaves a mark when it runs.
    for (const fs::path& folder : {start, start / "rel", trap}) {
        fs::create_directories(folder);
        for (const char* name : {"kortconv", "shelver", "ledgerly"}) fs::create_symlink(echoArgs, folder / name);
    }
    const Case cases[] = {
        {"an empty entry first", ":/usr/bin:/bin", "board.pcb", false},
        {"an empty entry between", "/usr/bin::/bin", "parts.pic", false},
        {"an empty entry last", "/usr/bin:/bin:", "parts.idx", false},
        {"an empty PATH", "", "board.pcb", false},
        {"the current folder", ".:/usr/bin", "parts.pic", false},
        {"a relative folder", "rel:/usr/bin", "parts.idx", false},
        {"an absolute folder holds it", "rel:" + trap.string(), "board.pcb", true},
    };
    fs::create_directories(Dir());
    const fs::path mark = Root() / "mark";
    host::testing::RunLimits limits{RLIM_INFINITY, 30};
    limits.workingFolder = start.string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path input = Dir() / c.input;
        WriteTransfer(input, "junk\n");
        fs::remove(mark);
        const host::testing::ProgramRun run =
            StatsWith(input, Empty(), {{"PATH", c.path}, {"ECHO_ARGS_FILE", mark.string()}}, limits);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.signal, 0) << run.err;
        EXPECT_EQ(fs::exists(mark), c.runs) << run.err;
        EXPECT_TRUE(TempIsEmpty());
    }
}

bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Stopping the run while the converter works (the converter has written
// part of its output in the private folder) ends the converter, removes
// the folder, leaves the user's files as they were, and ends hostrun as the
// signal would. The converter used to run on, and the folder with the link
// to the user's input stayed.
TEST_F(ConverterRoadTest, StoppingTheRunEndsTheConverterAndRemovesItsFolder) {
    const fs::path programs = SlowConverterFolder();
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(::strsignal(signal));
        // An ignored signal (nohup) stays ignored by hostrun too: nothing to stop it with.
        struct sigaction current {};
        ::sigaction(signal, nullptr, &current);
        if (current.sa_handler == SIG_IGN) continue;
        fs::remove_all(Dir());
        fs::create_directories(Dir());
        const fs::path input = Dir() / "board.pcb";
        WriteTransfer(input, OnePadBoard());
        WriteTransfer(Dir() / "board.qtx", TwoPadBoard());
        const std::string inputBefore = ReadFile(input);
        const std::string besideBefore = ReadFile(Dir() / "board.qtx");
        const fs::path pids = Root() / "pids";
        fs::remove(pids);

        host::testing::ProgramRun run;
        std::thread hostrun([&] {
            run = StatsWith(input, programs, {{"SLOW_CONVERTER_PIDS", pids.string()}}, {RLIM_INFINITY, 30});
        });
        const auto [converter, parent] = host::testing::SlowProgramPids(pids);
        if (parent > 0) ::kill(parent, signal);
        hostrun.join();
        ASSERT_GT(converter, 0) << run.err;

        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.signal, signal) << run.out << run.err;
        EXPECT_TRUE(ProcessIsGone(converter));
        if (!ProcessIsGone(converter)) ::kill(converter, SIGKILL);
        EXPECT_TRUE(TempIsEmpty());
        EXPECT_EQ(FolderNames(Dir()), (std::vector<std::string>{"board.pcb", "board.qtx"}));
        EXPECT_EQ(ReadFile(input), inputBefore);
        EXPECT_EQ(ReadFile(Dir() / "board.qtx"), besideBefore);
    }
}

// The message when no private folder can be made in the temporary folder.
std::string NoFolderMessage(const fs::path& input, const fs::path& temp, int error) {
    return input.string() + " cannot be read: no private folder for its translation could be made in " +
           temp.string() + "/ (" + std::strerror(error) + ").";
}

// A temporary folder that is missing or a file: the user is told that the
// private folder could not be made there, and why, not that kortconv (which
// is there) could not be started.
TEST_F(ConverterRoadTest, AnUnusableTemporaryFolderIsNamedWithItsReason) {
    struct Case {
        const char* what;
        fs::path temp;
        int error;
    };
    WriteTransfer(Root() / "plain", "a file\n");
    const Case cases[] = {
        {"missing", Root() / "gone", ENOENT},
        {"a file", Root() / "plain", ENOTDIR},
    };
    fs::create_directories(Dir());
    const fs::path input = Dir() / "board.pcb";
    WriteTransfer(input, OnePadBoard());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const host::testing::ProgramRun run =
            StatsWith(input, Root() / "programs", {{"TMPDIR", c.temp.string()}}, {RLIM_INFINITY, 30});
        EXPECT_NE(run.exitCode, 0) << run.out;
        EXPECT_NE(run.err.find(NoFolderMessage(input, c.temp, c.error)), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("could not be started"), std::string::npos) << run.err;
        EXPECT_EQ(FolderNames(Dir()), std::vector<std::string>{"board.pcb"});
    }
}

// The same for a temporary folder the user may not write in.
TEST_F(ConverterRoadTest, ATemporaryFolderTheUserMayNotWriteIsNamedWithItsReason) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can run hostrun as another user";
    const fs::path locked = Root() / "locked";
    fs::create_directories(locked);
    fs::create_directories(Dir());
    const fs::path input = Dir() / "board.pcb";
    WriteTransfer(input, OnePadBoard());
    for (const fs::path& folder : {Root(), Dir(), locked}) ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(input.c_str(), 0644), 0);
    host::testing::RunLimits asNobody{RLIM_INFINITY, 30};
    asNobody.userId = host::testing::kNobody;
    asNobody.groupId = host::testing::kNoGroup;
    const host::testing::ProgramRun run = StatsWith(input, Root() / "programs", {{"TMPDIR", locked.string()}}, asNobody);
    EXPECT_NE(run.exitCode, 0) << run.out;
    EXPECT_NE(run.err.find(NoFolderMessage(input, locked, EACCES)), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("could not be started"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_empty(locked));
}

}  // namespace
}  // namespace vlmport::testing
