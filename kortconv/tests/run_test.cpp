// The program as Vlmport starts it: exit codes, the transfer file beside
// the input and nothing else, the road to relicon, and whole imports
// through hostrun with the real kortconv.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "design_fixtures.h"
#include "kortconv_run.h"
#include "kv_container.h"
#include "translation.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "transfer_scrambler.h"

namespace kortconv::testing {
namespace {

const std::string kKortconv = std::string(SUITE_TEST_BIN_DIR) + "/kortconv";
const std::string kHostrun = std::string(SUITE_TEST_BIN_DIR) + "/hostrun";

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string Bytes(const FFile& file) {
    const std::vector<std::uint8_t> bytes = kvfile::fixture::Build(file).bytes;
    return std::string(bytes.begin(), bytes.end());
}

// Two resistors of one footprint joined by a labelled copper track, a
// free pad on that net, a via pad, and a board outline.
FFile SmallBoard() {
    FSymbol footprint = Definition("R0805");
    FPad second = footprint.pads[0];
    second.x = 100;
    footprint.pads.push_back(second);
    footprint.texts = {Text(0, 50, 0, "R")};
    FSymbol design = Design();
    design.texts = {Text(0, 0, 4, "R=R1/N=RES/D=0805/10k"), Text(0, 0, 4, "R=R2/N=RES/D=0805/22k"), Label("SIG"),
                    Text(500, 500, 0, "board text")};
    design.infos = {Info(1000, 1000, 1, 2), Info(2000, 1000, 2, 2)};
    design.pads = {FreePad(1500, 1500, 0, 5, 1), ViaPad(1500, 1000)};
    design.tracks = {Track(1, {Node(1100, 1000, 1, 2, 2), Node(1500, 1000, 1, 1, 2), Node(2000, 1000, 1, 3, 1), Node(1500, 1500, 1, 1, 1)}, 1, 3),
                     Track(7, {Node(0, 0, 0), Node(3000, 0, 0), Node(3000, 3000, 0), Node(0, 3000, 0), Node(0, 0, 0)})};
    return PcbFile(design, {footprint});
}

TEST(KortconvRunTest, WritesTheScrambledTransferFileBesideTheInput) {
    host::testing::TempDir dir;
    const std::filesystem::path input = dir.Path() / "board.pcb";
    kvfile::fixture::WriteFile(input.string(), kvfile::fixture::Build(SmallBoard()).bytes);
    const host::testing::ProgramRun run = host::testing::RunProgram({kKortconv, input.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string stored = ReadAll(dir.Path() / "board.qtx");
    vlmport::CTransferScrambler scrambler;
    scrambler.Apply(stored.data(), stored.size());
    EXPECT_EQ(stored, Translate(SmallBoard(), input.string()));
    // Nothing else is left beside the input.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 2);
}

TEST(KortconvRunTest, FailuresWriteNothingAndExitNonZero) {
    host::testing::TempDir dir;
    FFile wrongLength = SmallBoard();
    wrongLength.lengthDelta = 1;
    FFile badIndex = SmallBoard();
    badIndex.symbols[0].infos[0].definition = 3;
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"length.pcb", Bytes(wrongLength),
         "file length"},
        {"index.pcb", Bytes(badIndex),
         "definition 3"},
        {"old.pcb", "Kv.2 and more", "Kv.2"},
        {"other.pcb", "PK\x03\x04", "no design file"},
        {"short.pcb", "Kv_", "cannot read"},
        {"truncated.pcb", "Kv_4_PCB", "truncated file header"},
    };
    for (const auto& c : cases) {
        const std::filesystem::path input = dir.Path() / c.name;
        WriteText(input, c.bytes);
        // A file of the transfer file's name may be the user's: the exit
        // code, not the file, tells the failure, and the file stays.
        WriteText(TransferPathFor(input), ".users");
        const host::testing::ProgramRun run = host::testing::RunProgram({kKortconv, input.string()});
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(ReadAll(TransferPathFor(input)), ".users") << c.name;
    }
    EXPECT_EQ(host::testing::RunProgram({kKortconv, (dir.Path() / "missing.pcb").string()}).exitCode, 1);
    EXPECT_EQ(host::testing::RunProgram({kKortconv, ""}).exitCode, 1);
    EXPECT_EQ(host::testing::RunProgram({kKortconv}).exitCode, 2);
    EXPECT_EQ(host::testing::RunProgram({kKortconv, "a.pcb", "b.pcb"}).exitCode, 2);
}

TEST(KortconvRunTest, AnOutputThatCannotBeWrittenIsAFailure) {
    host::testing::TempDir dir;
    const std::filesystem::path input = dir.Path() / "board.pcb";
    kvfile::fixture::WriteFile(input.string(), kvfile::fixture::Build(SmallBoard()).bytes);
    // A folder holding a file stands where the transfer file would go.
    std::filesystem::create_directory(dir.Path() / "board.qtx");
    WriteText(dir.Path() / "board.qtx" / "keep", "x");
    std::ostringstream err;
    EXPECT_EQ(kortconv::Run(input.string(), err, {}), 1);
    EXPECT_NE(err.str().find("cannot write"), std::string::npos) << err.str();
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "board.qtx" / "keep"));

    EXPECT_FALSE(kvfile::WriteFileWhole(dir.Path() / "no-such-folder" / "x.qtx", "text"));
    EXPECT_FALSE(kvfile::WriteFileWhole(dir.Path() / "board.qtx", "text"));
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
}

// Under `ulimit -f` in a shell the limit's signal killed the program part
// way through the transfer file and left its temporary file; the write now
// fails with its reason, and only the input stays.
TEST(KortconvRunTest, AFileSizeLimitFailsTheWriteAndLeavesNothing) {
    host::testing::TempDir dir;
    const std::filesystem::path input = dir.Path() / "board.pcb";
    kvfile::fixture::WriteFile(input.string(), kvfile::fixture::Build(SmallBoard()).bytes);
    host::testing::RunLimits limits;
    limits.fileSizeBytes = 16;
    limits.sizeSignalIgnored = false;
    limits.timeoutSeconds = 60;
    const host::testing::ProgramRun run = host::testing::RunProgram({kKortconv, input.string()}, {}, limits);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"board.pcb"});
}

// The transfer file's name in a shared sticky folder held another user's
// link to a file of the user running: the transfer text went into that
// file. The link is refused with its reason and the file stays.
TEST(KortconvRunTest, AnotherUsersLinkInASharedStickyFolderIsNotFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
    host::testing::TempDir dir;
    const std::filesystem::path shared = dir.Path() / "sh";
    std::filesystem::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::filesystem::path input = shared / "board.pcb";
    kvfile::fixture::WriteFile(input.string(), kvfile::fixture::Build(SmallBoard()).bytes);
    const std::filesystem::path kept = dir.Path() / "private.conf";
    WriteText(kept, "private");
    const std::filesystem::path link = shared / "board.qtx";
    std::filesystem::create_symlink(kept, link);
    ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
    const host::testing::ProgramRun run = host::testing::RunProgram({kKortconv, input.string()});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("cannot write " + link.string() + ": the link " + link.string() + " is not followed"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadAll(kept), "private");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

// A whole file once went to PATH.partPID renamed over PATH: a link became a
// plain file and a fifo was replaced.
TEST(KortconvRunTest, WholeFileFollowsALinkAndRefusesAFifo) {
    host::testing::TempDir dir;
    std::filesystem::create_directory(dir.Path() / "real");
    WriteText(dir.Path() / "real" / "index.txt", "earlier");
    std::filesystem::create_symlink(dir.Path() / "real" / "index.txt", dir.Path() / "index.txt");
    EXPECT_TRUE(kvfile::WriteFileWhole(dir.Path() / "index.txt", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "index.txt"));
    EXPECT_EQ(ReadAll(dir.Path() / "real" / "index.txt"), "new");

    ASSERT_EQ(mkfifo((dir.Path() / "pipe.txt").c_str(), 0600), 0);
    EXPECT_FALSE(kvfile::WriteFileWhole(dir.Path() / "pipe.txt", "new"));
    EXPECT_EQ(std::filesystem::status(dir.Path() / "pipe.txt").type(), std::filesystem::file_type::fifo);
}

// The translator's run: an old transfer file behind a link is replaced
// through it; a fifo in its place is refused, not removed.
TEST(KortconvRunTest, RunFollowsALinkedTransferFileAndRefusesAFifo) {
    host::testing::TempDir dir;
    const std::filesystem::path input = dir.Path() / "board.pcb";
    kvfile::fixture::WriteFile(input.string(), kvfile::fixture::Build(SmallBoard()).bytes);
    std::filesystem::create_directory(dir.Path() / "real");
    WriteText(dir.Path() / "real" / "board.qtx", "earlier");
    std::filesystem::create_symlink(dir.Path() / "real" / "board.qtx", dir.Path() / "board.qtx");
    std::ostringstream err;
    EXPECT_EQ(kortconv::Run(input.string(), err, {}), 0) << err.str();
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "board.qtx"));
    EXPECT_NE(ReadAll(dir.Path() / "real" / "board.qtx"), "earlier");
    EXPECT_FALSE(ReadAll(dir.Path() / "real" / "board.qtx").empty());

    std::filesystem::remove(dir.Path() / "board.qtx");
    ASSERT_EQ(mkfifo((dir.Path() / "board.qtx").c_str(), 0600), 0);
    std::ostringstream refused;
    EXPECT_EQ(kortconv::Run(input.string(), refused, {}), 1);
    EXPECT_NE(refused.str().find("not a regular file"), std::string::npos) << refused.str();
    EXPECT_EQ(std::filesystem::status(dir.Path() / "board.qtx").type(), std::filesystem::file_type::fifo);
}

TEST(KortconvRunTest, DosFilesNeedRelicon) {
    host::testing::TempDir dir;
    const std::filesystem::path input = dir.Path() / "old.pcb";
    WriteText(input, "KVRT rest of a DOS-era file");
    WriteText(TransferPathFor(input), ".users");
    const std::filesystem::path empty = dir.Path() / "empty";
    std::filesystem::create_directory(empty);
    std::ostringstream err;
    EXPECT_EQ(kortconv::Run(input.string(), err, {empty}), 1);
    EXPECT_NE(err.str().find("relicon, the translator of DOS-era files, is not installed"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find((empty / "librelicon.so").string()), std::string::npos) << err.str();
    EXPECT_EQ(ReadAll(TransferPathFor(input)), ".users");

    // A library of that name without the export, and a file that is no library.
    const std::filesystem::path wrong = dir.Path() / "wrong";
    std::filesystem::create_directory(wrong);
    std::filesystem::create_symlink(std::string(SUITE_TEST_PLUGIN_DIR) + "/libkeeper.so", wrong / "librelicon.so");
    EXPECT_THROW(
        {
            try {
                LoadGetVelm({empty, wrong});
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("does not export getVELM(char const*)"), std::string::npos) << e.what();
                throw;
            }
        },
        std::runtime_error);
    const std::filesystem::path junk = dir.Path() / "junk";
    std::filesystem::create_directory(junk);
    WriteText(junk / "librelicon.so", "not a library");
    EXPECT_THROW(LoadGetVelm({junk}), std::runtime_error);
}

TEST(KortconvRunTest, DosFilesGoToGetVelmWithTheirPath) {
    host::testing::TempDir dir;
    const std::filesystem::path fake = KORTCONV_TEST_RELICON_DIR;
    for (const char* head : {"KVRT", "\x1ALPR", "Kv.3", "Kv.4"}) {
        const std::filesystem::path input = dir.Path() / "old.pcb";
        WriteText(input, std::string(head) + " body");
        std::ostringstream err;
        ASSERT_EQ(kortconv::Run(input.string(), err, {dir.Path() / "nothing here", fake}), 0) << head << ": " << err.str();
        EXPECT_EQ(ReadAll(dir.Path() / "old.qtx"), "translated " + input.string()) << head;
    }
    // relicon that writes nothing: a failure, though a file of the
    // transfer file's name lies there, and that file stays as it was.
    const std::filesystem::path silent = dir.Path() / "silent.pcb";
    WriteText(silent, "KVRT body");
    WriteText(TransferPathFor(silent), ".users");
    std::ostringstream err;
    EXPECT_EQ(kortconv::Run(silent.string(), err, {fake}), 1);
    EXPECT_NE(err.str().find("relicon wrote no transfer file"), std::string::npos) << err.str();
    EXPECT_EQ(ReadAll(TransferPathFor(silent)), ".users");
}

// The end-to-end road for DOS-era files through the real relicon and
// hostrun is tested once relicon is built beside kortconv.

TEST(KortconvRunTest, HostrunImportsAProfessionalBoardThroughKortconv) {
    host::testing::TempDir dir;
    const std::filesystem::path input = dir.Path() / "board.pcb";
    kvfile::fixture::WriteFile(input.string(), kvfile::fixture::Build(SmallBoard()).bytes);
    const host::testing::ProgramRun run = host::testing::RunProgram({kHostrun, "stats", input.string()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    for (const char* line : {"kind: pcb", "nets: 1", "component_instances: 2", "free_pads: 1", "vias: 1"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    // The converted file is deleted once the import got past its header.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "board.qtx"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "board.qtx"));

    const host::testing::ProgramRun dump = host::testing::RunProgram({kHostrun, "dump", input.string()});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    // Thousandths of an inch become 254 design units each.
    for (const char* line : {"symbol \"R0805\"", "instance \"R1\" component \"RES\" package \"0805\"", "attribute \"22k\"",
                             "symbolinstance \"R2\" symbol \"R0805\" at (508000,254000)", "net \"SIG\"",
                             "CPadInstance at (279400,254000) layer \"All Layers\" of \"R1\" pin 2",
                             "CPadInstance at (508000,254000) layer \"All Layers\" of \"R2\" pin 1", "CFreePad at (381000,381000)",
                             "CVia at (381000,254000)", "text \"board text\""})
        EXPECT_NE(dump.out.find(line), std::string::npos) << line << "\n" << dump.out;
}

TEST(KortconvRunTest, HostrunRefusesABrokenProfessionalFileCleanly) {
    host::testing::TempDir dir;
    const std::filesystem::path input = dir.Path() / "board.pcb";
    FFile broken = SmallBoard();
    broken.symbols[0].tracks[0].nodes[0].owner = 9;  // names a component that does not exist
    kvfile::fixture::WriteFile(input.string(), kvfile::fixture::Build(broken).bytes);
    WriteText(dir.Path() / "board.qtx", ".users");
    const host::testing::ProgramRun run = host::testing::RunProgram({kHostrun, "import", input.string()});
    EXPECT_EQ(run.exitCode, 3) << run.out << run.err;
    EXPECT_NE(run.err.find("component 9"), std::string::npos) << run.err;
    EXPECT_EQ(ReadAll(dir.Path() / "board.qtx"), ".users");
}

// Two routed tracks whose labels hold a blank stay two nets with their
// tracks through the whole import.
TEST(KortconvRunTest, HostrunKeepsNetsWhoseLabelsHoldBlanksApart) {
    host::testing::TempDir dir;
    FSymbol design = Design();
    design.texts = {Label("SIG 1"), Label("SIG 2")};
    for (std::uint16_t i = 1; i <= 2; ++i) {
        FNode from = Node(100, 100 * i, 1);
        FNode to = Node(900, 100 * i, 1);
        from.routed = to.routed = true;
        design.tracks.push_back(Track(1, {from, to}, i, i));
    }
    const std::filesystem::path input = dir.Path() / "board.pcb";
    kvfile::fixture::WriteFile(input.string(), kvfile::fixture::Build(PcbFile(design)).bytes);
    const host::testing::ProgramRun run = host::testing::RunProgram({kHostrun, "stats", input.string()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    for (const char* line : {"nets: 2\n", "tracks: 2\n"}) EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
}

// Layer colours above the transfer text's 16 cost the design nothing.
TEST(KortconvRunTest, HostrunImportsABoardWithColoursBeyondThePalette) {
    host::testing::TempDir dir;
    FFile board = SmallBoard();
    board.colours[1] = 16;
    board.colours[9] = 255;
    const std::filesystem::path input = dir.Path() / "f7.pcb";
    kvfile::fixture::WriteFile(input.string(), kvfile::fixture::Build(board).bytes);
    const host::testing::ProgramRun run = host::testing::RunProgram({kHostrun, "stats", input.string()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    for (const char* line : {"result: Completed", "nets: 1\n", "component_instances: 2\n"})
        EXPECT_NE((run.out + run.err).find(line), std::string::npos) << line << "\n" << run.out << run.err;
}

// Vlmport's validity test starts kortconv on every ".pcb": a file that is
// not kortconv's leaves a user's transfer file of the same name as it was,
// and the test does not take that file for the translation.
TEST(KortconvRunTest, HostrunLeavesAUsersTransferFileBesideAnotherBoardAlone) {
    const std::string users = kortconv::Scramble(Translate(SmallBoard(), "/elsewhere/users.pcb"));
    std::ifstream boardMaker(KORTCONV_TEST_BOARDMAKER_FILE, std::ios::binary);
    std::stringstream boardMakerBytes;
    boardMakerBytes << boardMaker.rdbuf();
    ASSERT_FALSE(boardMakerBytes.str().empty());
    const struct {
        const char* what;
        std::string bytes;
        int exitCode;
        const char* output;
    } cases[] = {
        {"junk", "junk", 3, "no plug-in accepts"},
        {"a BoardMaker board", boardMakerBytes.str(), 0, "nets: 3"},
    };
    for (const auto& c : cases) {
        host::testing::TempDir dir;
        const std::filesystem::path input = dir.Path() / "board.pcb";
        WriteText(input, c.bytes);
        WriteText(dir.Path() / "board.qtx", users);
        const host::testing::ProgramRun run = host::testing::RunProgram({kHostrun, "stats", input.string()});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.out << run.err;
        EXPECT_NE((run.out + run.err).find(c.output), std::string::npos) << c.what << "\n" << run.out << run.err;
        EXPECT_EQ(ReadAll(dir.Path() / "board.qtx"), users) << c.what;
    }
}

// An input that bears its transfer file's name is read whole before its
// translation takes its place; one that does not translate stays.
TEST(KortconvRunTest, AnInputNamedLikeItsTransferFileIsTranslatedNotDeleted) {
    host::testing::TempDir dir;
    const std::filesystem::path input = dir.Path() / "KEEP.qtx";
    kvfile::fixture::WriteFile(input.string(), kvfile::fixture::Build(SmallBoard()).bytes);
    const host::testing::ProgramRun run = host::testing::RunProgram({kKortconv, input.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string stored = ReadAll(input);
    vlmport::CTransferScrambler scrambler;
    scrambler.Apply(stored.data(), stored.size());
    EXPECT_EQ(stored, Translate(SmallBoard(), input.string()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);

    FFile broken = SmallBoard();
    broken.lengthDelta = 1;
    const std::string brokenBytes = Bytes(broken);
    WriteText(input, brokenBytes);
    EXPECT_EQ(host::testing::RunProgram({kKortconv, input.string()}).exitCode, 1);
    EXPECT_EQ(ReadAll(input), brokenBytes);
}

}  // namespace
}  // namespace kortconv::testing
