/*
 * Gives tests a scratch folder to run in, a small sample board, and the way from a board plan to
 * transfer text. BuildDosFile turns a plan into bytes, which WriteDos puts on disk and
 * TransferTextOf passes straight to ReadDosBytes and then TTransferWriter. The fixture changes the
 * current folder and HOST_SETTINGS for the whole process, so its destructor undoes both.
 */
#include "relicon_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "dos_records.h"
#include "transfer_file.h"
#include "transfer_scrambler.h"

namespace relicon::testing {

ReliconTest::ReliconTest() {
    // relicon finds the host's settings file as the host does: here, the
    // file the test's settings store uses.
    ::setenv("HOST_SETTINGS", (Dir() / "settings.ini").c_str(), 1);
    m_previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(Dir());
}

ReliconTest::~ReliconTest() {
    // This body runs before the base class's destructor, so the process has left the scratch
    // folder before the inherited m_temp goes away.
    std::filesystem::current_path(m_previousFolder);
    ::unsetenv("HOST_SETTINGS");
}

std::string ReliconTest::WriteDos(const DosPlan& plan, const char* name) {
    const std::string path = (Dir() / name).string();
    WriteFileBytes(path, BuildDosFile(plan).bytes);
    return path;
}

std::string ReliconTest::ErrorLog() const {
    const auto path = Dir() / kErrorLogName;
    return std::filesystem::exists(path) ? ReadBytes(path) : std::string();
}

DosPlan SmallBoard() {
    DosPlan plan;
    DosDefinition dip;
    dip.name = "DIP2";
    dip.texts = {{.x = -10, .y = 20, .widthCode = 1, .quarterTurns = 1, .heightCode = 0, .string = "IC"}};
    dip.pads = {{.x = 0, .y = 0, .padCode = 0, .singleLayer = false, .size = 10, .drill = 5},
                {.x = 100, .y = 0, .padCode = 5, .singleLayer = true, .size = 10, .drill = 5}};
    dip.tracks = {{{0, 50, 3}, {100, 50, 3}}};
    plan.defs = {dip};
    plan.texts = {
        {.x = 1000, .y = 2000, .layer = 3, .widthCode = 2, .quarterTurns = 0, .heightCode = 1, .string = "HELLO"}};
    plan.refs = {
        {.x = 3000, .y = 4000, .mirrored = true, .partIndex = 1, .quarterTurns = 1, .flipped = false, .name = "U7"}};
    plan.pads = {{.x = 500, .y = 600, .layer = 2, .padCode = 2, .sizeCode = 3, .singleLayer = true}};
    // Layer 1 makes the first track copper and layer 9 makes the second silk. The last copper node
    // has width code 2 where the others have 0, so a segment that took its end node's width would
    // show.
    plan.tracks = {{.nodes = {{10, 20, 0, 1}, {30, 20, 0, 1}, {30, 40, 2, 1}}},
                   {.nodes = {{1, 2, 1, 9}, {3, 4, 1, 9}}}};
    return plan;
}

std::string TransferTextOf(const DosPlan& plan, std::string_view inputPath, TSkipOptions options) {
    TDosDesign design;
    const int error = ReadDosBytes(BuildDosFile(plan).bytes, design);
    // EXPECT does not leave the function: after a read error the test counts as failed, but the
    // writer still runs on the design as it stands.
    EXPECT_EQ(error, kReadOk);
    return TTransferWriter(design, inputPath, options).Write();
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string Unscramble(std::string bytes) {
    vlmport::CTransferScrambler scrambler;
    scrambler.Apply(bytes.data(), bytes.size());
    return bytes;
}

}  // namespace relicon::testing
