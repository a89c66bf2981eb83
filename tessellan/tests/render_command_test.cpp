// hostrun render: a Gerber file imported and drawn as the host shows it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hostrun_output.h"
#include "testing/host_fixture.h"
#include "testing/run_as_nobody.h"
#include "testing/run_program.h"

namespace tessellan {
namespace {

using testing::Hostrun;
// The folder comes from the TESSELLAN_TEST_DATA macro, so it is fixed when the test is compiled
// and does not depend on the working directory.
std::string DataFile(const std::string& name) { return std::string(TESSELLAN_TEST_DATA) + "/gerbers/" + name; }

using testing::CountOf;

class RenderCommandTest : public host::testing::HostTest {
protected:
    // Runs hostrun on one file and returns the text of the drawing it wrote. Each call in a test
    // writes the same out.svg, so a failed run could hand back the drawing of the call before; the
    // exit code check is what shows that.
    std::string Render(const std::string& file, int expectedExit = 0) {
        const std::string out = m_temp.File("out.svg").str();
        const host::testing::ProgramRun run =
            host::testing::RunProgram({Hostrun(), "render", file, out, "--plugin", "tessellan"},
                                      // Settings of its own: the user's stored import choices would change the drawing.
                                      {{"SUITE_PLUGIN_DIR", SUITE_TEST_PLUGIN_DIR},
                                       {"HOST_SETTINGS", m_temp.File("settings.ini").str()}});
        // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function
        // that returns a value. The caller goes on with whatever text was read.
        EXPECT_EQ(run.exitCode, expectedExit) << run.err;
        std::ifstream in(out, std::ios::binary);
        std::ostringstream text;
        // If the file could not be opened nothing is copied and the returned text is empty, so a
        // count of one or more in the caller fails.
        text << in.rdbuf();
        return text.str();
    }
};

// Counts the items by the class attribute each carries in the SVG text. The expected zeros matter
// too: a region drawn as a track, for instance, fails both its copper and its track count.
TEST_F(RenderCommandTest, FeatureFilesDrawTheItemsTheyImportAs) {
    struct Case {
        const char* file;
        int pads;
        int tracks;
        int copper;
    };
    const Case cases[] = {
        {"strokes/circle-tool-multi-segment.gbr", 0, 4, 0},
        {"arc-strokes/multi-quadrant-I-to-II.gbr", 0, 2, 0},
        {"pads/polygon.gbr", 10, 0, 0},
        {"regions/region-with-arcs.gbr", 0, 0, 1},
        {"pads/rectangle-with-hole.gbr", 1, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string svg = Render(DataFile(c.file));
        EXPECT_EQ(CountOf(svg, "class=\"pad\""), c.pads) << c.file;
        EXPECT_EQ(CountOf(svg, "class=\"track\""), c.tracks) << c.file;
        EXPECT_EQ(CountOf(svg, "class=\"copper\""), c.copper) << c.file;
        // Exactly one closing tag shows that the drawing was written to its end.
        EXPECT_EQ(CountOf(svg, "</svg>"), 1) << c.file;
    }
    const std::string arcs = Render(DataFile("arc-strokes/multi-quadrant-I-to-II.gbr"));
    // An absolute arc command in SVG path data starts with a capital A. The file draws as two
    // tracks, and arcs broken into straight pieces would leave no such command.
    EXPECT_EQ(CountOf(arcs, " A"), 2);
}

// Three ways to fail with three exit codes: 64 for a call without its output name, 73 for an
// output that cannot be written, 3 for an input that is not there.
TEST_F(RenderCommandTest, UsageAndWriteErrorsHaveTheirExitCodes) {
    const host::testing::ProgramRun missingOut =
        host::testing::RunProgram({Hostrun(), "render", DataFile("pads/circle.gbr")});
    EXPECT_EQ(missingOut.exitCode, 64);
    EXPECT_NE(missingOut.err.find("usage: hostrun render FILE OUT.svg"), std::string::npos) << missingOut.err;
    // None of the folders in this path are made by the test, so the output cannot be opened
    // although the input is good.
    const host::testing::ProgramRun unwritable = host::testing::RunProgram(
        {Hostrun(), "render", DataFile("pads/circle.gbr"), m_temp.File("no/such/folder/out.svg").str(), "--plugin",
         "tessellan"},
        {{"SUITE_PLUGIN_DIR", SUITE_TEST_PLUGIN_DIR}});
    EXPECT_EQ(unwritable.exitCode, 73) << unwritable.err;
    // nothing.gbr is never created, while the output could be written, so the failure comes from
    // the input alone.
    const host::testing::ProgramRun notGerber = host::testing::RunProgram(
        {Hostrun(), "render", m_temp.File("nothing.gbr").str(), m_temp.File("x.svg").str(), "--plugin", "tessellan"},
        {{"SUITE_PLUGIN_DIR", SUITE_TEST_PLUGIN_DIR}});
    EXPECT_EQ(notGerber.exitCode, 3);
}

// The drawing replaces an earlier one only when written whole: cut short by
// the file-size limit (as by a full disk) the earlier file stays byte for
// byte, and a fifo in its place is refused at once, not waited on.
TEST_F(RenderCommandTest, ADrawingThatCannotBeWrittenLeavesTheTargetAndSaysWhy) {
    // Longer than the 1024 bytes allowed below, so a file cut at the limit could not equal it.
    const std::string earlier(5000, 'e');
    const std::string kept = m_temp.File("kept.svg").str();
    const std::string pipe = m_temp.File("pipe.svg").str();
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before hostrun runs.
    std::ofstream(kept, std::ios::binary) << earlier;
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::string out;
        rlim_t fileSizeBytes;
        const char* reason;
    };
    for (const Case& c : {Case{kept, 1024, "File too large"}, Case{pipe, RLIM_INFINITY, "not a regular file"}}) {
        host::testing::RunLimits limits;
        limits.fileSizeBytes = c.fileSizeBytes;
        // Opening a fifo to write blocks until a reader comes, and none does here. The time limit
        // turns such a wait into a failed test instead of a hung one.
        limits.timeoutSeconds = 30;
        const host::testing::ProgramRun run = host::testing::RunProgram(
            {Hostrun(), "render", DataFile("pads/polygon.gbr"), c.out, "--plugin", "tessellan"},
            {{"SUITE_PLUGIN_DIR", SUITE_TEST_PLUGIN_DIR}}, limits);
        ASSERT_FALSE(run.timedOut) << c.out;
        EXPECT_EQ(run.exitCode, 73) << run.err;
        // The line break is part of the searched text, so nothing may follow the reason on its
        // line.
        EXPECT_NE(run.err.find("hostrun: cannot write " + c.out + ": " + c.reason + "\n"), std::string::npos)
            << run.err;
    }
    std::ifstream in(kept, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), earlier);
}

// A drawing of two names that its writer may write but not read cannot have
// its earlier text kept while it is rewritten in place: on a full disk (here
// a file-size limit) both names were left holding a cut drawing. It is
// refused, named with the reason, and both names keep the earlier text.
TEST_F(RenderCommandTest, AWriteOnlyDrawingOfTwoNamesIsRefusedAndKeptAsItWas) {
    // Giving the file to another user and starting hostrun as that user both need root, and root
    // itself would not be held back by the file's mode.
    if (geteuid() != 0) GTEST_SKIP() << "only root can run hostrun as another user";
    const std::filesystem::path dir = m_temp.File("shared").str();
    std::filesystem::create_directory(dir);
    // Search permission lets the other user reach the folder inside by its path, without being
    // able to list this one.
    ASSERT_EQ(chmod(m_temp.Path().c_str(), 0711), 0);
    // Open to everyone, so hostrun may create files beside the drawing and the refusal cannot come
    // from the folder's permissions.
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    const std::filesystem::path out = dir / "out.svg";
    const std::string earlier(5000, 'e');
    std::ofstream(out, std::ios::binary) << earlier;
    // Both names now share one inode. Renaming a new file over out.svg would leave other.svg with
    // the old drawing.
    std::filesystem::create_hard_link(out, dir / "other.svg");
    ASSERT_EQ(chown(out.c_str(), host::testing::kNobody, host::testing::kNoGroup), 0);
    // Write permission for the owner only: hostrun, run as that owner, can open the file to write
    // but not to read.
    ASSERT_EQ(chmod(out.c_str(), 0200), 0);
    host::testing::RunLimits limits;
    limits.userId = static_cast<int>(host::testing::kNobody);
    limits.groupId = static_cast<int>(host::testing::kNoGroup);
    limits.fileSizeBytes = 1024;
    limits.timeoutSeconds = 30;
    const host::testing::ProgramRun run = host::testing::RunProgram(
        {Hostrun(), "render", DataFile("pads/polygon.gbr"), out.string(), "--plugin", "tessellan"},
        {{"SUITE_PLUGIN_DIR", SUITE_TEST_PLUGIN_DIR}, {"HOST_SETTINGS", (dir / "settings.ini").string()}}, limits);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 73) << run.err;
    EXPECT_NE(run.err.find("hostrun: cannot write " + out.string() +
                           ": it has several names and cannot be read, so its earlier text could not be kept while "
                           "it is rewritten in place\n"),
              std::string::npos)
        << run.err;
    // Read back as root, which the mode does not stop.
    for (const char* name : {"out.svg", "other.svg"}) {
        std::ifstream in(dir / name, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), earlier)
            << name;
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    // The whole folder is compared, so a temporary file left behind by the refused run would fail
    // here. Sorting comes first because a directory is listed in no set order.
    EXPECT_EQ(names, (std::vector<std::string>{"other.svg", "out.svg"}));
}

}  // namespace
}  // namespace tessellan
