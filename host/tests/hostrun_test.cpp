/*
 * Starts the hostrun program as a separate process and checks what its caller can see: the exit
 * code, the words on stdout and the messages on stderr. Most tests write small text designs into
 * the fixture's temporary folder, whose lines (net, error, step, throw, raise) steer what the
 * test_import plug-in does, and pass their paths to a run. Codes 0, 1 and 2 go with the result
 * words, 3 with a file that cannot be opened or imported, 64 with wrong usage and 71 with an
 * exception from a plug-in's entry. Tests where a hang is likely give a shorter time limit and
 * check timedOut as well.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/not_a_file.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace {

using host::testing::ProgramRun;
using host::testing::RunProgram;

// GoogleTest makes a new fixture object for each test, so tests may use the same file names
// without meeting each other's files. Within one test a second Write to a name replaces the first
// text.
class HostrunTest : public ::testing::Test {
protected:
    std::string Write(const char* name, const std::string& text) {
        auto path = m_temp.Path() / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the text is on disk before a run starts. Binary mode keeps the line ends as the test
        // spells them.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // A run that outlasts the time limit is killed, so that a hang fails the test.
    ProgramRun Hostrun(std::vector<std::string> args, std::chrono::seconds timeLimit = std::chrono::seconds(300)) {
        // The program's own path has to come first in the argument list. The list is taken by
        // value, so the callers' const lists of calls stay as they are and can be used again in
        // failure messages.
        args.insert(args.begin(), HOSTRUN_PATH);
        // The settings path lies in the test's folder and the fixture does not create the file, so
        // a run starts from no settings unless the test names some with --settings.
        return RunProgram(args,
                          {{"SUITE_PLUGIN_DIR", HOST_TEST_PLUGIN_DIR},
                           {"HOST_SETTINGS", (m_temp.Path() / "settings.ini").string()}},
                          timeLimit);
    }
    // A fifo, /dev/zero, and a link to a fifo.
    std::vector<std::string> SpecialFiles() {
        // Call this once per test: a second mkfifo on the same path fails, and create_symlink
        // throws when the link is already there.
        const auto fifo = m_temp.Path() / "fifo.qtx";
        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const auto link = m_temp.Path() / "link.qtx";
        // The link makes the run judge what a path leads to; the expected messages still name the
        // link itself, not the fifo behind it.
        std::filesystem::create_symlink(fifo, link);
        return {fifo.string(), "/dev/zero", link.string()};
    }
    host::testing::TempDir m_temp;
};

// An error line in the design gives Aborted and 1, a throw line gives None and 2. The throw line
// differs from the raise line of the next test, which ends the run with 71.
TEST_F(HostrunTest, ImportPrintsTheResultWordAndExitsWithItsCode) {
    struct Case {
        const char* content;
        const char* word;
        int exitCode;
    };
    for (const Case& c : {Case{"TESTDESIGN pcb\nnet GND\n", "Completed\n", 0},
                          Case{"TESTDESIGN pcb\nerror broken\n", "Aborted\n", 1},
                          Case{"TESTDESIGN sch\nthrow\n", "None\n", 2}}) {
        // Each case overwrites the same design.tst, which is fine because the run before it has
        // already ended.
        std::string file = Write("design.tst", c.content);
        ProgramRun run = Hostrun({"import", file, "--plugin", "test_import"});
        // The whole of stdout is compared, so the result word must be the only thing printed
        // there; messages belong on stderr.
        EXPECT_EQ(run.out, c.word) << c.content << run.err;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.content << run.err;
    }
}

// An exception that would leave a plug-in's entry point is stopped there by
// the entry's guard, which says what it was through the host's messages and
// returns the entry's failure value; one that leaves a plug-in without the
// guard is caught by hostrun. Either way the run ends with 71, whatever the
// command's result, and the words printed stay those of the result.
TEST_F(HostrunTest, AnExceptionFromAPluginEntryIsReportedAndEndsTheRunWith71) {
    // The text after "raise" is what the exception says, and it must come back unchanged at the
    // end of the guard's message.
    const std::string raising = Write("raising.tst", "TESTDESIGN pcb\nnet GND\nraise the disk caught fire\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* out;  // the start of what stdout holds
        const char* said;
    };
    // The first two cases reach the guard, once through a plain import and once through stats with
    // a base. The third calls an entry by name through the command word, so that the exception
    // gets as far as hostrun and is worded by it, without the 8099 number.
    const Case cases[] = {
        {"guarded import", {"import", raising, "--plugin", "test_import"}, "None\n",
         "error 8099: test_import's Import stopped on an unexpected error: the disk caught fire\n"},
        {"guarded import into a base", {"stats", raising, "--plugin", "test_import", "--into", raising}, "",
         "error 8099: test_import's Import stopped on an unexpected error: the disk caught fire\n"},
        {"entry without the guard", {"command", "--plugin", "test_import", "RaiseUnguarded"}, "",
         "hostrun: test_import's RaiseUnguarded raised: unguarded\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Hostrun(c.args, std::chrono::seconds(60));
        // A killed run has no exit code or output worth comparing, so the test ends here instead
        // of adding misleading failures.
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 71) << run.err;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix check: a command may print more after it.
        EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
    // A run in which nothing raised keeps its own exit code.
    const ProgramRun plain = Hostrun({"import", Write("plain.tst", "TESTDESIGN pcb\nnet GND\n"), "--plugin", "test_import"});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    // 8099 is the number that the guard's message carries above, so its absence shows that no
    // exception was reported.
    EXPECT_EQ(plain.err.find("8099"), std::string::npos) << plain.err;
}

// Code 3 is reached in three ways: the named plug-in declines the content, no name is given and
// nothing that is asked takes the file, or the named plug-in does not exist. There is no import
// result in the first case, so no result word is printed either.
TEST_F(HostrunTest, AFileNoPluginAcceptsExitsWithThree) {
    std::string file = Write("other.txt", "something else\n");
    ProgramRun run = Hostrun({"import", file, "--plugin", "test_import"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, "");
    // Without a name only the suite's plug-ins are asked; none of them is in the test folder.
    run = Hostrun({"import", Write("design.tst", "TESTDESIGN pcb\n")});
    EXPECT_EQ(run.exitCode, 3);
    run = Hostrun({"import", file, "--plugin", "no_such_plugin"});
    EXPECT_EQ(run.exitCode, 3);
}

// Opening comes before the choice of a plug-in, so the system's reason must be shown and not be
// hidden behind the general message that no plug-in accepts the file. This holds with or without
// --plugin.
TEST_F(HostrunTest, AFileThatCannotBeOpenedSaysWhy) {
    std::string notAFolder = Write("plain.txt", "x");
    std::filesystem::create_directories(m_temp.Path() / "folder");
    struct Case {
        std::string path;
        const char* reason;
    };
    // The reasons are the system's own texts for ENOENT, EISDIR and ENOTDIR. The last path treats
    // a plain file as a folder to bring about the third.
    const Case cases[] = {
        {(m_temp.Path() / "missing.qtx").string(), "No such file or directory"},
        {(m_temp.Path() / "folder").string(), "Is a directory"},
        {notAFolder + "/inner.qtx", "Not a directory"},
    };
    std::string good = Write("design.tst", "TESTDESIGN pcb\n");
    for (const Case& c : cases) {
        const std::string expected = "hostrun: cannot open " + c.path + ": " + c.reason;
        // In the --into call the file to import is good, so the only thing that can fail to open
        // is the base. The export call has its bad path as input, not as target.
        const std::vector<std::vector<std::string>> calls = {
            {"stats", c.path},
            {"import", c.path},
            {"import", c.path, "--plugin", "test_import"},
            {"import", good, "--plugin", "test_import", "--into", c.path},
            {"export", "--plugin", "test_import", c.path, (m_temp.Path() / "out.tst").string()},
        };
        for (const auto& call : calls) {
            ProgramRun run = Hostrun(call);
            EXPECT_EQ(run.exitCode, 3) << call[0] << " " << c.path;
            EXPECT_NE(run.err.find(expected), std::string::npos) << call[0] << " " << c.path << "\n" << run.err;
            EXPECT_EQ(run.err.find("no plug-in accepts"), std::string::npos) << run.err;
        }
    }
}

// The first half checks that an error line's text and the import's report reach stderr. The second
// half drives a cancel from an answers file, whose line starting with # must be passed over, since
// a line it cannot read would end the run with 64.
TEST_F(HostrunTest, ErrorsReportsAndCancelsShowOnStderr) {
    std::string file = Write("design.tst", "TESTDESIGN pcb\nerror broken part\nstep\nstep\nstep\n");
    ProgramRun run = Hostrun({"import", file, "--plugin", "test_import"});
    EXPECT_NE(run.err.find("broken part"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("report:"), std::string::npos) << run.err;

    std::string answers = Write("answers.txt", "# stop at the second check\ncancel 2\n");
    // Each step line is one check for a cancel. With "cancel 2" the first step passes and the
    // second stops the import, before the net LATE line is reached, hence Aborted and 1.
    file = Write("steps.tst", "TESTDESIGN pcb\nstep\nstep\nnet LATE\nstep\n");
    run = Hostrun({"import", file, "--plugin", "test_import", "--answers", answers});
    EXPECT_EQ(run.out, "Aborted\n") << run.err;
    EXPECT_EQ(run.exitCode, 1);
}

// The line "nets 2" makes the import succeed only if the design then holds two nets. Alone,
// more.tst has just VCC, so it is Aborted; on top of the base's GND there are two and it is
// Completed.
TEST_F(HostrunTest, IntoImportsTheFileIntoTheBaseDesign) {
    std::string base = Write("base.tst", "TESTDESIGN pcb\nnet GND\n");
    std::string more = Write("more.tst", "TESTDESIGN pcb\nnet VCC\nnets 2\n");
    EXPECT_EQ(Hostrun({"import", more, "--plugin", "test_import"}).out, "Aborted\n");
    ProgramRun into = Hostrun({"import", more, "--plugin", "test_import", "--into", base});
    EXPECT_EQ(into.out, "Completed\n") << into.err;
    EXPECT_EQ(into.exitCode, 0);
    // A base that does not import stops the run with its own result.
    std::string broken = Write("broken.tst", "TESTDESIGN pcb\nerror bad base\n");
    // The base is imported first, so its failure decides the word, and stderr names the base file
    // so that the user knows which of the two was at fault.
    ProgramRun failed = Hostrun({"import", more, "--plugin", "test_import", "--into", broken});
    EXPECT_EQ(failed.out, "Aborted\n");
    EXPECT_NE(failed.err.find("broken.tst"), std::string::npos) << failed.err;
}

// Alone the file brings VCC and CLK, so stats says 2; with the base's GND it says 3. The dump must
// then name all three, which shows that the nets are in one design and not merely added up.
TEST_F(HostrunTest, StatsCountWhatTheImportBuiltIntoTheBaseDesign) {
    std::string base = Write("base.tst", "TESTDESIGN pcb\nnet GND\n");
    std::string more = Write("more.tst", "TESTDESIGN pcb\nnet VCC\nnet CLK\n");
    ProgramRun alone = Hostrun({"stats", more, "--plugin", "test_import"});
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_NE(alone.out.find("nets: 2\n"), std::string::npos) << alone.out;
    // The kind must be the first line of the output, while the net count may stand anywhere.
    EXPECT_EQ(alone.out.rfind("kind: pcb\n", 0), 0u) << alone.out;

    ProgramRun into = Hostrun({"stats", more, "--plugin", "test_import", "--into", base});
    ASSERT_EQ(into.exitCode, 0) << into.err;
    EXPECT_NE(into.out.find("nets: 3\n"), std::string::npos) << into.out;

    ProgramRun dump = Hostrun({"dump", more, "--plugin", "test_import", "--into", base});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    for (const char* net : {"GND", "VCC", "CLK"}) EXPECT_NE(dump.out.find(net), std::string::npos) << net;
}

// None of the files named here exists, yet the code is 64 and not 3: the arguments are judged
// before any input is opened.
TEST_F(HostrunTest, UsageErrorsExitWith64) {
    // The first entry spells out its type because the plain braces after it have none from which
    // the loop could deduce one.
    for (std::vector<std::string> args : {std::vector<std::string>{"import"},
                                          {"import", "a", "b"},
                                          {"import", "a", "--plugin"},
                                          {"stats", "a", "--bogus"},
                                          {"export", "--plugin", "x", "in"},
                                          {"import", "a", "--answers"},
                                          {"frobnicate"},
                                          // an option's value may not be empty or another option
                                          {"import", "a", "--plugin", ""},
                                          {"import", "a", "--plugin", "--into", "b"},
                                          {"dump", "a", "--into", "--plugin", "x"},
                                          {"import", "a", "--settings", ""},
                                          {"stats", "a", "--answers", "--plugin"},
                                          {"export", "--plugin", "--plugin", "a", "b"},
                                          {"command", "--plugin", "", "Entry", "a"},
                                          // options belong after the command word
                                          {"--settings", "s.ini", "import", "a"},
                                          {"dump"},
                                          {"zip", "bogus", "a", "b"}}) {
        ProgramRun run = Hostrun(args);
        EXPECT_EQ(run.exitCode, 64) << args[0];
    }
    std::string bad = Write("bad-answers.txt", "press 1\n");
    // The input x does not exist either, so 64 shows that the answers file is read and checked
    // before the input is opened.
    EXPECT_EQ(Hostrun({"import", "x", "--answers", bad}).exitCode, 64);
    // A count past int would wrap into another, smaller one.
    std::string huge = Write("huge-answers.txt", "cancel 4294967297\n");
    // 4294967297 is 2^32 + 1, so cut to 32 bits it would become 1 and pass as "cancel 1". It has
    // to be refused as out of range.
    EXPECT_EQ(Hostrun({"import", "x", "--answers", huge}).exitCode, 64);
}

TEST_F(HostrunTest, HelpDescribesEveryCommand) {
    ProgramRun run = Hostrun({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    // Each piece is looked for anywhere in the output, so the order and layout of the help may
    // change, but a renamed command, option or answer must be changed here too.
    for (const char* word : {"import FILE", "stats FILE", "dump FILE", "export --plugin NAME IN OUT", "--into BASE",
                             "zip add ARCHIVE", "zip extract", "zip test", "zip remove", "--answers FILE",
                             "--settings FILE", "messagebox BUTTON", "cancel N", "cancel N titled TEXT",
                             "71: a plug-in's entry point stopped on an exception"})
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
}

// Files that are no regular files where hostrun reads: a fifo would hold the
// run up for ever and a device such as /dev/zero would be read without end.
// Each is refused at once with a message that names it.
constexpr std::chrono::seconds kSpecialFileLimit(30);

// Both reading commands and the export are tried, with the special file as input and as base,
// since each place opens a file. Stats is run with and without a plug-in's name because the
// refusal must not depend on it.
TEST_F(HostrunTest, AnInputThatIsNoRegularFileIsRefusedByName) {
    const std::string good = Write("design.tst", "TESTDESIGN pcb\n");
    for (const std::string& path : SpecialFiles()) {
        const std::string expected = "hostrun: cannot open " + path + ": not a regular file";
        const std::vector<std::vector<std::string>> calls = {
            {"stats", path},
            {"stats", path, "--plugin", "test_import"},
            {"import", good, "--plugin", "test_import", "--into", path},
            {"export", "--plugin", "test_import", path, (m_temp.Path() / "out.tst").string()},
        };
        for (const auto& call : calls) {
            const ProgramRun run = Hostrun(call, kSpecialFileLimit);
            EXPECT_FALSE(run.timedOut) << call[0] << " " << path;
            EXPECT_EQ(run.exitCode, 3) << call[0] << " " << path << "\n" << run.err;
            EXPECT_NE(run.err.find(expected), std::string::npos) << call[0] << " " << path << "\n" << run.err;
        }
    }
    // All the export calls share this one target, so a single check after the loops covers each of
    // them: a refused input must not leave an output file.
    EXPECT_FALSE(std::filesystem::exists(m_temp.Path() / "out.tst"));
}

TEST_F(HostrunTest, ASettingsFileThatIsNoRegularFileIsRefusedByName) {
    const std::string good = Write("design.tst", "TESTDESIGN pcb\nnet GND\n");
    for (const std::string& path : SpecialFiles()) {
        const ProgramRun run = Hostrun({"stats", good, "--plugin", "test_import", "--settings", path}, kSpecialFileLimit);
        EXPECT_FALSE(run.timedOut) << path;
        // A bad settings file counts as wrong usage, 64, whereas a bad input file in the test
        // above gives 3.
        EXPECT_EQ(run.exitCode, 64) << path << "\n" << run.err;
        EXPECT_NE(run.err.find("hostrun: cannot use the settings file " + path + ": not a regular file"),
                  std::string::npos)
            << run.err;
        // The design itself is good, so empty output shows that the run stopped before doing the
        // command's work.
        EXPECT_EQ(run.out, "");
    }
    // The fifo must still be a fifo: the run may neither remove it nor put a settings file in its
    // place.
    EXPECT_TRUE(std::filesystem::is_fifo(m_temp.Path() / "fifo.qtx"));
}

// An answers file that is a fifo held the run up before it started, and
// /dev/zero was read without end; a folder read as no answers. Each is a
// usage error that names the file and says why.
TEST_F(HostrunTest, AnAnswersFileThatIsNoRegularFileIsRefusedByName) {
    const std::string good = Write("design.tst", "TESTDESIGN pcb\nnet GND\n");
    for (const host::testing::NotAFileCase& c : host::testing::NotAFileCases()) {
        // The label goes into the file name, so that the cases do not collide in the one folder.
        const std::string path = (m_temp.Path() / (std::string("answers-") + c.label)).string();
        if (!host::testing::MakeNotAFile(path, c.kind)) continue;  // a device node without the right
        const ProgramRun run = Hostrun({"stats", good, "--plugin", "test_import", "--answers", path}, kSpecialFileLimit);
        EXPECT_FALSE(run.timedOut) << c.label;
        EXPECT_EQ(run.exitCode, 64) << c.label << "\n" << run.err;
        // The whole of stderr is compared, so the refusal must be the only message and must end
        // with the reason that belongs to this kind of file.
        EXPECT_EQ(run.err, "hostrun: cannot read answers file " + path + ": " + c.reason + "\n") << c.label;
        EXPECT_EQ(run.out, "") << c.label;
    }
    // This device exists already, so the endless read is covered even where the loop had to skip
    // making a device node.
    const ProgramRun run = Hostrun({"stats", good, "--plugin", "test_import", "--answers", "/dev/zero"}, kSpecialFileLimit);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.err, "hostrun: cannot read answers file /dev/zero: not a regular file\n");
}

}  // namespace
