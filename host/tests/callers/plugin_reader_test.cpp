// The import plug-ins' own readers, reached as the host reaches them when the
// user picks a file, with nothing checking it first: a fifo held the
// validity test up for ever, and a folder was taken for an empty file of
// the plug-in's kind. Every reader refuses both, and a link to a device,
// at once. Each call runs in a process of its own under a time limit.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/run_program.h"
#include "testing/stand_ins.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using host::testing::StandIn;
using namespace std::chrono_literals;

TEST(PluginReaderTest, NoImportPluginTakesAFileThatIsNoRegularFile) {
    // One plug-in for each of the readers: the class library's file
    // (vlmport, carvelin, ultimate), the CSV reader (linkroll), the form
    // reader (dsnbridge).
    const char* const plugins[] = {"vlmport", "carvelin", "ultimate", "linkroll", "dsnbridge"};
    const struct {
        const char* label;
        StandIn kind;
    } standIns[] = {{"fifo", StandIn::Fifo}, {"folder", StandIn::Folder}, {"device", StandIn::Device}};
    for (const auto& standIn : standIns) {
        host::testing::TempDir dir;
        // Named as each plug-in's own files are, so that no name is refused first.
        for (const char* name : {"in.qtx", "in.pcb", "in.txt", "in.csv", "in.ses"}) {
            if (!host::testing::MakeStandIn(dir.Path() / name, standIn.kind, dir.Path() / "elsewhere")) continue;
            for (const char* plugin : plugins) {
                SCOPED_TRACE(std::string(standIn.label) + " " + name + " " + plugin);
                const host::testing::ProgramRun run = host::testing::RunProgram(
                    {std::string(HOST_FIXTURE_DIR) + "/call_import_entries",
                     std::string(SUITE_TEST_PLUGIN_DIR) + "/lib" + plugin + ".so", (dir.Path() / name).string()},
                    {{"HOST_SETTINGS", (dir.Path() / "settings.ini").string()}}, 30s);
                EXPECT_FALSE(run.timedOut);
                EXPECT_EQ(run.exitCode, 0) << run.err;
                EXPECT_EQ(run.out, "valid 0\n") << run.err;
            }
        }
    }
}

}  // namespace
