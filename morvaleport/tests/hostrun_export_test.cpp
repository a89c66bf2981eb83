// The export as the host program drives it: hostrun reads the example board
// and hands it to Export with the settings dialog answered from a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "testing/run_program.h"
#include "testing/stand_ins.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using host::testing::StandIn;

// A run that hangs (on a fifo) ends here as a failure instead of for ever.
constexpr const char* kTimeoutSeconds = "120";

host::testing::ProgramRun Export(const host::testing::TempDir& temp, const std::string& answers, const fs::path& out,
                                 const std::string& registry = "") {
    const std::string answersPath = (temp.Path() / "answers.txt").string();
    std::ofstream(answersPath) << answers;
    const std::string settings = (temp.Path() / "settings.ini").string();
    if (!registry.empty()) std::ofstream(settings) << registry;
    return host::testing::RunProgram({"/usr/bin/timeout", kTimeoutSeconds, HOSTRUN_PATH, "export", "--plugin",
                                      "morvaleport", MORVALEPORT_EXAMPLE_BOARD, (temp.Path() / out).string(),
                                      "--answers", answersPath, "--settings", settings});
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(HostrunExportTest, WritesBoardSettingsAndMarkerAndHandsOnTheQuotedPath) {
    host::testing::TempDir temp;
    const auto run = Export(temp, "dialog 129\n  text 1003 4.5\n  press 1\n", "my board.brd");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Completed\n");
    EXPECT_NE(run.err.find("export arguments:  \"" + (temp.Path() / "my board.brd").string() + "\""), std::string::npos)
        << run.err;
    EXPECT_TRUE(std::filesystem::exists(temp.Path() / "my board.lli"));
    std::ifstream ini(temp.Path() / "my board.ini");
    std::string text((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Constant=4.5"), std::string::npos) << text;
}

TEST(HostrunExportTest, CancelledDialogIsAborted) {
    host::testing::TempDir temp;
    const auto run = Export(temp, "dialog 129\n  press 2\n", "board.brd");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, "Aborted\n");
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "board.brd"));
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "board.ini"));
}

// An earlier run's results and marker are plain files of this export's
// own: a completed export removes the results and renews the marker, a
// cancelled one keeps both.
TEST(HostrunExportTest, EarlierResultsGoOnlyWithAnExportThatWritesTheBoardFile) {
    host::testing::TempDir temp;
    for (const char* name : {"board.lel", "board.lli"}) std::ofstream(temp.Path() / name) << "earlier";
    const auto cancelled = Export(temp, "dialog 129\n  press 2\n", "board.brd");
    EXPECT_EQ(cancelled.out, "Aborted\n") << cancelled.err;
    EXPECT_EQ(ReadAll(temp.Path() / "board.lel"), "earlier");
    EXPECT_EQ(ReadAll(temp.Path() / "board.lli"), "earlier");

    const auto completed = Export(temp, "dialog 129\n  press 1\n", "board.brd");
    EXPECT_EQ(completed.out, "Completed\n") << completed.err;
    EXPECT_FALSE(fs::exists(temp.Path() / "board.lel"));
    EXPECT_EQ(ReadAll(temp.Path() / "board.lli"), "");
}

struct StandInCase {
    const char* label;
    // The board file's companion the stand-in takes the place of.
    const char* name;
    StandIn kind;
    bool completed;
    // Part of the error for a refused export.
    const char* reason;
};

// The export once made the board file at the path and removed it again
// before the writer came, so a device, a folder or a link there was replaced
// by a plain file and a fifo hung the run; the marker step and the removal
// of the earlier results did the same to their files. Whatever stands there
// now meets only the replacing rule: a link is followed (a dangling one
// makes the file it names), anything else that is no regular file is
// refused and left as it was, and nothing temporary is left behind.
TEST(HostrunExportTest, WhatStandsAtTheBoardFileAndItsCompanionsMeetsOnlyTheReplacingRule) {
    const StandInCase cases[] = {
        {"device at the board file", "board.brd", StandIn::Device, false, "not a regular file"},
        {"folder at the board file", "board.brd", StandIn::Folder, false, ""},
        {"dangling link at the board file", "board.brd", StandIn::DanglingLink, true, ""},
        {"link loop at the board file", "board.brd", StandIn::LinkLoop, false, ""},
        {"fifo at the board file", "board.brd", StandIn::Fifo, false, "not a regular file"},
        {"link at the marker", "board.lli", StandIn::LinkToFile, true, ""},
        {"dangling link at the marker", "board.lli", StandIn::DanglingLink, true, ""},
        {"fifo at the marker", "board.lli", StandIn::Fifo, false, "not a regular file"},
        {"device at the marker", "board.lli", StandIn::Device, false, "not a regular file"},
        {"link at the results", "board.lel", StandIn::LinkToFile, true, ""},
        {"dangling link at the results", "board.lel", StandIn::DanglingLink, true, ""},
        {"fifo at the results", "board.lel", StandIn::Fifo, true, ""},
        {"device at the results", "board.lel", StandIn::Device, true, ""},
    };
    for (const StandInCase& c : cases) {
        SCOPED_TRACE(c.label);
        host::testing::TempDir temp;
        const fs::path work = temp.Path() / "work", elsewhere = temp.Path() / "elsewhere";
        fs::create_directory(work);
        const fs::path standIn = work / c.name;
        ASSERT_TRUE(host::testing::MakeStandIn(standIn, c.kind, elsewhere));
        const fs::file_type kindBefore = fs::symlink_status(standIn).type();
        const std::string elsewhereBefore = ReadAll(host::testing::StandInTarget(standIn, elsewhere));
        std::set<std::string> expectedWork = {"board.ini"};
        for (const std::string& name : host::testing::FolderNames(work)) expectedWork.insert(name);
        std::set<std::string> expectedElsewhere;
        for (const std::string& name : host::testing::FolderNames(elsewhere)) expectedElsewhere.insert(name);

        const auto run = Export(temp, "dialog 129\n  press 1\n", fs::path("work") / "board.brd");

        EXPECT_EQ(fs::symlink_status(standIn).type(), kindBefore);
        if (c.completed) {
            EXPECT_EQ(run.out, "Completed\n") << run.err;
            EXPECT_EQ(run.exitCode, 0);
            expectedWork.insert({"board.brd", "board.lli"});
            const bool linkWritten = c.kind == StandIn::DanglingLink || c.kind == StandIn::LinkToFile;
            if (linkWritten && std::string(c.name) != "board.lel") expectedElsewhere.insert(c.name);
            EXPECT_EQ(ReadAll(work / "board.brd").rfind("/* MORVALEPCBDATA */", 0), 0u);
            if (std::string(c.name) == "board.lli") {
                EXPECT_EQ(ReadAll(standIn), "");
            }
            if (std::string(c.name) == "board.lel") {
                EXPECT_EQ(ReadAll(host::testing::StandInTarget(standIn, elsewhere)), elsewhereBefore);
            }
        } else {
            EXPECT_EQ(run.out, "Aborted\n") << run.err;
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_NE(run.err.find("Cannot write " + standIn.string() + ": " + c.reason), std::string::npos) << run.err;
        }
        const auto workNames = host::testing::FolderNames(work);
        const auto elsewhereNames = host::testing::FolderNames(elsewhere);
        EXPECT_EQ(std::set<std::string>(workNames.begin(), workNames.end()), expectedWork);
        EXPECT_EQ(std::set<std::string>(elsewhereNames.begin(), elsewhereNames.end()), expectedElsewhere);
    }
}

// A fifo or a device as the control-statement file kept the settings dialog
// waiting for ever (or reading without end); it is now refused with a
// message and left as it was.
TEST(HostrunExportTest, ControlStatementFileThatIsNoRegularFileIsRefused) {
    struct Case {
        const char* label;
        StandIn kind;
        const char* registry;
        const char* out;
        bool written;
    };
    const char* const statements = "[HKEY_LOCAL_MACHINE\\Software\\tamberlode\\Morvale]\nVERSION=1\n";
    const Case cases[] = {
        {"fifo read in the ini form", StandIn::Fifo, "", "Completed\n", false},
        {"device read in the ini form", StandIn::Device, "", "Completed\n", false},
        {"fifo in the control-statement form", StandIn::Fifo, statements, "Aborted\n", true},
        {"device in the control-statement form", StandIn::Device, statements, "Aborted\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        host::testing::TempDir temp;
        const fs::path pcs = temp.Path() / "board.pcs";
        ASSERT_TRUE(host::testing::MakeStandIn(pcs, c.kind, temp.Path() / "elsewhere"));
        const auto run = Export(temp, "dialog 129\n  press 1\n", "board.brd", c.registry);
        EXPECT_EQ(run.out, c.out) << run.err;
        EXPECT_NE(run.err.find("Cannot read " + pcs.string() + ": not a regular file"), std::string::npos) << run.err;
        if (c.written) {
            EXPECT_NE(run.err.find("Cannot write " + pcs.string() + ": not a regular file"), std::string::npos) << run.err;
        }
        EXPECT_EQ(fs::symlink_status(pcs).type(), c.kind == StandIn::Fifo ? fs::file_type::fifo : fs::file_type::character);
        for (const std::string& name : host::testing::FolderNames(temp.Path()))
            EXPECT_EQ(name.find("board.pcs."), std::string::npos) << name;
    }
}

}  // namespace
