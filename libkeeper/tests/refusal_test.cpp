// What makeIndex refuses, as an outside program sees it: a library that is a
// fifo once held the call up for ever and /dev/zero was read without end;
// a folder read as nothing. None is read, and every refusal, those of the
// index's place too, is said on stderr, the one place a caller can see it.
// Each call runs in a process of its own under a time limit.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kv_fixture.h"
#include "small_library.h"
#include "testing/not_a_file.h"
#include "testing/run_program.h"
#include "testing/stand_ins.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using host::testing::StandIn;
using namespace std::chrono_literals;

host::testing::ProgramRun CallMakeIndex(const fs::path& library) {
    return host::testing::RunProgram({std::string(SUITE_TEST_BIN_DIR) + "/libkeeper_call_make_index",
                                      std::string(SUITE_TEST_PLUGIN_DIR) + "/libkeeper.so", library.string()},
                                     {}, 30s);
}

TEST(LibkeeperRefusalTest, ALibraryThatIsNoRegularFileIsNamedWithTheReasonAndNotRead) {
    const struct {
        const char* label;
        StandIn kind;
        const char* reason;
    } cases[] = {
        {"fifo", StandIn::Fifo, "not a regular file"},
        {"device", StandIn::Device, "not a regular file"},
        {"folder", StandIn::Folder, "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        host::testing::TempDir dir;
        const fs::path library = dir.Path() / "parts.sic";
        if (!host::testing::MakeStandIn(library, c.kind, dir.Path() / "elsewhere")) {
            std::printf("skipped %s: the system does not allow making one\n", c.label);
            continue;
        }
        const host::testing::ProgramRun run = CallMakeIndex(library);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "libkeeper: cannot open " + library.string() + ": " + c.reason + "\n");
        EXPECT_EQ(host::testing::FolderNames(dir.Path()), (std::vector<std::string>{"parts.sic"}));
    }
    // A link to /dev/zero, which any user can make.
    host::testing::TempDir dir;
    const fs::path zero = dir.Path() / "zero.sic";
    fs::create_symlink("/dev/zero", zero);
    const host::testing::ProgramRun run = CallMakeIndex(zero);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.err, "libkeeper: cannot open " + zero.string() + ": not a regular file\n");
    EXPECT_EQ(host::testing::FolderNames(dir.Path()), (std::vector<std::string>{"zero.sic"}));
}

TEST(LibkeeperRefusalTest, AnIndexThatCannotBeWrittenIsSaidOnStderr) {
    const std::vector<std::uint8_t> bytes = SmallLibrary();
    const struct {
        const char* label;
        const char* library;
        StandIn index;  // what stands at gates.qsx; ignored for the library named like its index
        const char* said;
    } cases[] = {
        {"library named like its index", "gates.qsx", StandIn::Fifo, " is the library itself; no index is written over it"},
        {"fifo at the index", "gates.sic", StandIn::Fifo, ": not a regular file"},
        {"folder at the index", "gates.sic", StandIn::Folder, ": Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        host::testing::TempDir dir;
        const fs::path library = dir.Path() / c.library;
        kvfile::fixture::WriteFile(library.string(), bytes);
        const fs::path index = dir.Path() / "gates.qsx";
        const bool apart = library != index;
        if (apart) {
            ASSERT_TRUE(host::testing::MakeStandIn(index, c.index, dir.Path() / "elsewhere"));
        }
        const fs::file_type indexKind = fs::symlink_status(index).type();
        const host::testing::ProgramRun run = CallMakeIndex(library);
        EXPECT_FALSE(run.timedOut);
        const std::string expected =
            apart ? "libkeeper: cannot write " + index.string() + c.said + "\n" : "libkeeper: " + index.string() + c.said + "\n";
        EXPECT_EQ(run.err, expected);
        EXPECT_EQ(fs::symlink_status(index).type(), indexKind);
        EXPECT_EQ(host::testing::FileBytes(library).size(), bytes.size());
    }
}

TEST(LibkeeperRefusalTest, AGoodLibraryGetsItsIndexWithoutAWord) {
    host::testing::TempDir dir;
    const fs::path library = dir.Path() / "gates.sic";
    kvfile::fixture::WriteFile(library.string(), SmallLibrary());
    const host::testing::ProgramRun run = CallMakeIndex(library);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(host::testing::FileBytes(dir.Path() / "gates.qsx"), "NAND2\t12\r\n__end\r\n");
}

}  // namespace
