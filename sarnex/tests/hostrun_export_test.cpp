// The plug-in as the host program drives it: hostrun imports a transfer
// file and hands the design to ExportGenCAD, the dialog answered from a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>
#include <fstream>
#include <sstream>

#include "gencad_check.h"
#include "gencad_test_support.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace {

struct ExportRun {
    host::testing::ProgramRun program;
    std::string file;
};

ExportRun ExportWith(const host::testing::TempDir& temp, const std::string& answers, const std::string& out,
                     const std::string& board = SARNEX_EXAMPLE_BOARD) {
    const std::string answersPath = (temp.Path() / "answers.txt").string();
    std::ofstream(answersPath) << answers;
    ExportRun run;
    run.program = host::testing::RunProgram({HOSTRUN_PATH, "export", "--plugin", "sarnex", board,
                                             (temp.Path() / out).string(), "--answers", answersPath, "--settings",
                                             (temp.Path() / "settings.ini").string()});
    std::ifstream in(temp.Path() / "board.cad", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    run.file = text.str();
    if (!run.file.empty()) gencadtest::ExpectSound(run.file);
    return run;
}

// The example board with its nets GND and VCC renamed, written as names.qtx in the folder.
std::string ExampleWithNets(const host::testing::TempDir& temp, const std::string& gnd, const std::string& vcc) {
    std::ifstream example(SARNEX_EXAMPLE_BOARD, std::ios::binary);
    std::stringstream board;
    board << example.rdbuf();
    std::string text = board.str();
    for (const auto& [from, to] : {std::pair<std::string, std::string>{" GND", " " + gnd}, {" VCC", " " + vcc}})
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    const std::string input = (temp.Path() / "names.qtx").string();
    std::ofstream(input, std::ios::binary) << text;
    return input;
}

TEST(HostrunExportTest, WritesTheFileWithTheAnsweredDialog) {
    host::testing::TempDir temp;
    const ExportRun run = ExportWith(temp, "dialog 12700\n  check 2026 1\n  text 1631 1\n  press 1\n", "board.cad");
    EXPECT_EQ(run.program.exitCode, 0) << run.program.err;
    EXPECT_EQ(run.program.out, "Completed\n");
    EXPECT_EQ(run.file.rfind("$HEADER\r\nGENCAD 1.4\r\nUNITS MM\r\n", 0), 0u) << run.file.substr(0, 200);
    EXPECT_NE(run.file.find("\r\n$ENDPOWERPINS\r\n"), std::string::npos);
    std::ifstream settings(temp.Path() / "settings.ini");
    std::stringstream stored;
    stored << settings.rdbuf();
    EXPECT_NE(stored.str().find("IncludeCopper=1"), std::string::npos) << stored.str();
}

TEST(HostrunExportTest, CancelledDialogIsNone) {
    host::testing::TempDir temp;
    const ExportRun run = ExportWith(temp, "dialog 12700\n  press 2\n", "board.cad");
    EXPECT_EQ(run.program.exitCode, 2) << run.program.err;
    EXPECT_EQ(run.program.out, "None\n");
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "board.cad"));
}

// The output name given takes the format's extension, as the dialog proposes it.
TEST(HostrunExportTest, OutputTakesTheCadExtension) {
    host::testing::TempDir temp;
    const ExportRun run = ExportWith(temp, "", "board.txt");
    EXPECT_EQ(run.program.exitCode, 0) << run.program.err;
    EXPECT_FALSE(run.file.empty());
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "board.txt"));
}

// Every net of a Gerber import is unnamed: each once became SIGNAL "" and a
// reader merged them all. The file passes the structural check, which finds
// a name defined twice or left empty.
TEST(HostrunExportTest, GerberImportGivesEachUnnamedNetItsOwnSignal) {
    host::testing::TempDir temp;
    const ExportRun run = ExportWith(temp, "", "board.cad", SARNEX_GERBER_BOARD);
    ASSERT_EQ(run.program.exitCode, 0) << run.program.err;
    EXPECT_TRUE(gencadtest::CheckGencad(run.file).empty());
    const auto signals = gencadtest::LinesOf(run.file, "SIGNALS", "SIGNAL");
    EXPECT_GT(signals.size(), 100u);
    EXPECT_EQ(std::set<std::string>(signals.begin(), signals.end()).size(), signals.size());
    EXPECT_EQ(gencadtest::LinesOf(run.file, "ROUTES", "ROUTE").size(), signals.size());
}

// A target that cannot be written once gave a bare None: the run says which
// file and why.
TEST(HostrunExportTest, UnwritableTargetSaysWhatFailedAndWhere) {
    struct Case {
        const char* what;
        const char* out;
        std::function<void(const std::filesystem::path&)> prepare;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"missing folder", "missing/board.cad", [](const std::filesystem::path&) {}, "No such file or directory"},
        {"target is a folder", "board.cad",
         [](const std::filesystem::path& folder) { std::filesystem::create_directory(folder / "board.cad"); },
         "Is a directory"},
        {"target is a fifo", "board.cad",
         [](const std::filesystem::path& folder) { mkfifo((folder / "board.cad").c_str(), 0600); },
         "not a regular file"},
        {"read-only folder", "locked/board.cad",
         [](const std::filesystem::path& folder) {
             std::filesystem::create_directory(folder / "locked");
             chmod((folder / "locked").c_str(), 0555);
         },
         "Permission denied"},
    };
    for (const Case& c : cases) {
        if (std::string(c.what) == "read-only folder" && geteuid() == 0) continue;  // root writes anywhere
        host::testing::TempDir temp;
        c.prepare(temp.Path());
        const std::string answersPath = (temp.Path() / "answers.txt").string();
        std::ofstream(answersPath) << "";
        const auto run = host::testing::RunProgram({HOSTRUN_PATH, "export", "--plugin", "sarnex", SARNEX_EXAMPLE_BOARD,
                                                    (temp.Path() / c.out).string(), "--answers", answersPath,
                                                    "--settings", (temp.Path() / "settings.ini").string()});
        EXPECT_EQ(run.exitCode, 2) << c.what;
        EXPECT_EQ(run.out, "None\n") << c.what;
        const std::string expected =
            "error 8033: " + (temp.Path() / c.out).string() + " cannot be written: " + c.reason;
        EXPECT_NE(run.err.find(expected), std::string::npos) << c.what << ": " << run.err;
        chmod((temp.Path() / "locked").c_str(), 0755);
    }
}

// The target is a link: the file it names takes the new content, in its own
// folder, and the link stays a link.
TEST(HostrunExportTest, LinkedTargetReplacesTheFileItNames) {
    host::testing::TempDir temp;
    std::filesystem::create_directory(temp.Path() / "real");
    std::ofstream(temp.Path() / "real" / "board.cad") << "earlier";
    std::filesystem::create_symlink(temp.Path() / "real" / "board.cad", temp.Path() / "board.cad");
    const ExportRun run = ExportWith(temp, "", "board.cad");
    EXPECT_EQ(run.program.exitCode, 0) << run.program.err;
    EXPECT_TRUE(std::filesystem::is_symlink(temp.Path() / "board.cad"));
    EXPECT_EQ(run.file.rfind("$HEADER\r\n", 0), 0u);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temp.Path() / "real"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"board.cad"});
}

// A design name that needs no change keeps it: the nets "R\xc3\xa4" "1" and
// "R_1" were written R_1 and R_1_1, so "R_1" took another net's name.
TEST(HostrunExportTest, ANetNameThatNeedsNoChangeKeepsIt) {
    host::testing::TempDir temp;
    const std::string input = ExampleWithNets(temp, "R\xc3\xa4" "1", "R_1");
    const ExportRun run = ExportWith(temp, "", "board.cad", input);
    ASSERT_EQ(run.program.exitCode, 0) << run.program.err;
    EXPECT_EQ(gencadtest::LinesOf(run.file, "SIGNALS", "SIGNAL"), (std::vector<std::string>{"SIGNAL R_1_1", "SIGNAL R_1"}));
}

// Names equal but for ASCII case are one name to a reader that folds case:
// the nets "\xc3\xa4" "B-_" and "\xc3\xb6" "b-_" were written _B-_ and _b-_.
// Each row renames the example board's two nets; a clash still gets "_1".
TEST(HostrunExportTest, NamesEqualButForCaseAreKeptApart) {
    struct Case {
        const char* gnd;
        const char* vcc;
        std::vector<std::string> signals;
    };
    const Case cases[] = {
        {"\xc3\xa4" "B-_", "\xc3\xb6" "b-_", {"SIGNAL _B-_", "SIGNAL _b-__1"}},
        {"\xc3\xa4" "x", "\xc3\xb6" "x", {"SIGNAL _x", "SIGNAL _x_1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signals[1]);
        host::testing::TempDir temp;
        const std::string input = ExampleWithNets(temp, c.gnd, c.vcc);
        const ExportRun run = ExportWith(temp, "", "board.cad", input);
        ASSERT_EQ(run.program.exitCode, 0) << run.program.err;
        EXPECT_EQ(gencadtest::LinesOf(run.file, "SIGNALS", "SIGNAL"), c.signals);
    }
}

}  // namespace
