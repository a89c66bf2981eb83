// The transfer export as a user runs it: hostrun exports the bundled example
// board to a target that cannot take it, and the run says so in the same
// words as every other writer, naming the file the user gave.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/not_a_file.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace vlmport::testing {
namespace {

namespace fs = std::filesystem;
using host::testing::ProgramRun;

class HostrunExportTest : public ::testing::Test {
protected:
    ProgramRun Export(const fs::path& out, host::testing::RunLimits limits = {}) {
        // A fifo that were waited on would hold the run: it fails instead.
        limits.timeoutSeconds = 30;
        return host::testing::RunProgram(
            {std::string(SUITE_TEST_BIN_DIR) + "/hostrun", "export", "--plugin", "vlmport",
             std::string(VLMPORT_EXAMPLES_DIR) + "/board.qtx", out.string()},
            {{"HOST_SETTINGS", (m_temp.Path() / "settings.ini").string()}, {"SUITE_PLUGIN_DIR", SUITE_TEST_PLUGIN_DIR}},
            limits);
    }

    static std::string CannotWrite(const fs::path& out, const std::string& reason) {
        return "error 8033: " + out.string() + " cannot be written: " + reason + "\n";
    }

    host::testing::TempDir m_temp;
};

TEST_F(HostrunExportTest, ATargetThatIsNoRegularFileIsRefusedInTheWritersWords) {
    for (const host::testing::NotAFileCase& c : host::testing::NotAFileCases()) {
        const fs::path out = m_temp.Path() / (std::string(c.label) + ".qtx");
        if (!host::testing::MakeNotAFile(out, c.kind)) continue;  // a device node needs the privilege
        const fs::file_type before = fs::symlink_status(out).type();
        const ProgramRun run = Export(out);
        ASSERT_FALSE(run.timedOut) << c.label;
        EXPECT_EQ(run.exitCode, 2) << c.label;
        EXPECT_EQ(run.out, "None\n") << c.label;
        EXPECT_NE(run.err.find(CannotWrite(out, c.reason)), std::string::npos) << c.label << ": " << run.err;
        EXPECT_EQ(fs::symlink_status(out).type(), before) << c.label;
    }
}

// A write cut short by the file-size limit (as by a full disk) keeps the
// earlier file byte for byte, and the message names it, not the
// temporary file the export was written as. Under `ulimit -f` in a shell
// the limit's signal keeps its default action: the run was killed by it
// (exit 153) and left its temporary file; it ignores the signal itself.
TEST_F(HostrunExportTest, AWriteCutShortKeepsTheEarlierFileAndNamesIt) {
    const fs::path out = m_temp.Path() / "out.qtx";
    const std::string earlier(3000, 'e');
    for (const bool signalIgnored : {true, false}) {
        {
            std::FILE* file = std::fopen(out.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fwrite(earlier.data(), 1, earlier.size(), file);
            std::fclose(file);
        }
        host::testing::RunLimits limits;
        limits.fileSizeBytes = 1024;
        limits.sizeSignalIgnored = signalIgnored;
        const ProgramRun run = Export(out, limits);
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.signal, 0) << signalIgnored;
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_EQ(run.out, "None\n");
        EXPECT_NE(run.err.find(CannotWrite(out, "File too large")), std::string::npos) << run.err;
        EXPECT_EQ(host::testing::FileBytes(out), earlier);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_temp.Path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(std::count(names.begin(), names.end(), "out.qtx"), 1);
        for (const std::string& name : names) EXPECT_EQ(name.rfind("out.qtx.", 0), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace vlmport::testing
