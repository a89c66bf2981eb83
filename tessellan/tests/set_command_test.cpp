// hostrun command --plugin tessellan TessellanImport: the file list dialog,
// driven by answers, loads a settings file naming a board set (the example
// set of the repository), and the whole set becomes one PCB design.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "hostrun_output.h"
#include "testing/host_fixture.h"
#include "testing/run_program.h"

namespace tessellan {
namespace {

const std::string kSet = TESSELLAN_EXAMPLE_SET;

using testing::Hostrun;

using testing::CountOf;

class SetCommandTest : public host::testing::HostTest {
protected:
    // The example's settings file with the set's paths made absolute.
    std::string SettingsFile() {
        std::ifstream in(kSet + "/board-set.xml");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string relative = "examples/tessellan-set";
        for (std::size_t at = text.find(relative); at != std::string::npos; at = text.find(relative, at + kSet.size()))
            text.replace(at, relative.size(), kSet);
        const std::string path = m_temp.File("set.xml").str();
        std::ofstream(path) << text;
        return path;
    }

    std::string Answers(const std::string& text) {
        const std::string path = m_temp.File("answers.txt").str();
        std::ofstream(path) << text;
        return path;
    }

    host::testing::ProgramRun Run(const std::string& answers, const char* entry = "TessellanImport",
                                  host::testing::RunLimits limits = {}) {
        // A settings file that were waited on (a fifo) would hold the run: it fails instead.
        limits.timeoutSeconds = 60;
        return host::testing::RunProgram({Hostrun(), "command", "--plugin", "tessellan", entry, "--answers", answers,
                                          "--settings", m_temp.File("registry.ini").str()},
                                         {{"SUITE_PLUGIN_DIR", SUITE_TEST_PLUGIN_DIR}}, limits);
    }

    // Loads the example set, then saves the list to `target` and closes the dialog.
    std::string LoadThenSave(const std::string& target) {
        return Answers("dialog 23216\n  press 1053\n  press 1054\n  press 2\ndialog 1536\n  text 1152 " +
                       SettingsFile() + "\n  press 1\ndialog 1536\n  text 1152 " + target + "\n  press 1\n");
    }
};

TEST_F(SetCommandTest, SavedSettingsReadBackAsTheSet) {
    const std::string saved = m_temp.File("saved.xml").str();
    const host::testing::ProgramRun run = Run(LoadThenSave(saved));
    ASSERT_FALSE(run.timedOut);
    std::ifstream in(saved);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(kSet + "/board.drl"), std::string::npos) << text << run.err;
}

// Saving the list replaces the earlier file only when written whole: cut
// short by the file-size limit (as by a full disk), the earlier file stays
// byte for byte, and a target that is no regular file (a fifo) is refused
// at once, not waited on. Either way the user learns which file and why.
TEST_F(SetCommandTest, ASaveThatCannotBeWrittenLeavesTheTargetAndSaysWhy) {
    const std::string earlier(3000, 'e');
    const std::string kept = m_temp.File("kept.xml").str();
    std::ofstream(kept, std::ios::binary) << earlier;
    host::testing::RunLimits limits;
    limits.fileSizeBytes = 1024;
    const host::testing::ProgramRun cut = Run(LoadThenSave(kept), "TessellanImport", limits);
    ASSERT_FALSE(cut.timedOut);
    std::ifstream in(kept, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), earlier);
    EXPECT_NE(cut.err.find("The settings file " + kept + " cannot be written: File too large."), std::string::npos)
        << cut.err;

    const std::string pipe = m_temp.File("pipe.xml").str();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const host::testing::ProgramRun refused = Run(LoadThenSave(pipe));
    ASSERT_FALSE(refused.timedOut);
    EXPECT_NE(refused.err.find("The settings file " + pipe + " cannot be written: not a regular file."),
              std::string::npos)
        << refused.err;
}

TEST_F(SetCommandTest, TheExampleSetBecomesOneDesign) {
    const std::string answers =
        Answers("dialog 23216\n  press 1053\n  press 1\ndialog 1536\n  text 1152 " + SettingsFile() + "\n  press 1\n");
    const host::testing::ProgramRun run = Run(answers);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(CountOf(run.out, "kind pcb"), 1);
    // Sixteen component holes and two vias, their drill file written ten
    // times too large and elsewhere: every one lands on its pad, which goes
    // through the board with the hole's size.
    EXPECT_EQ(CountOf(run.out, "style \"D10\" layer \"All Layers\""), 16);
    EXPECT_EQ(CountOf(run.out, "style \"D11\" layer \"All Layers\""), 2);
    EXPECT_NE(run.out.find("padstyle \"D10\" 0 15240 0 0 0 8890 "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("padstyle \"D11\" 0 10160 0 0 0 5080 "), std::string::npos);
    // The surface pads have no hole and stay on the top.
    EXPECT_EQ(CountOf(run.out, "style \"D12\" layer \"Top Pads\""), 4);
    EXPECT_GT(CountOf(run.out, "track layer \"Top\""), 3);
    EXPECT_GT(CountOf(run.out, "track layer \"Bottom\""), 3);
    EXPECT_EQ(CountOf(run.out, "\nboard "), 1);
    // The BOM's parts are not in the new design's library: each is reported.
    EXPECT_EQ(CountOf(run.err, "error 20901"), 3) << run.err;
}

TEST_F(SetCommandTest, ACancelledDialogMakesNoDesign) {
    const host::testing::ProgramRun run = Run(Answers("dialog 23216\n  press 2\n"));
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("made no design"), std::string::npos) << run.err;
}

TEST_F(SetCommandTest, AnEntryThePlugInLacksIsNotAccepted) {
    const host::testing::ProgramRun run = Run(Answers(""), "NoSuchCommand");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("has no NoSuchCommand"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace tessellan
