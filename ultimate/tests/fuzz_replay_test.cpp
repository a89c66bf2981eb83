// The whole-import fuzz harness replayed over its seed corpus, so that the
// harness keeps building without clang and every seed keeps importing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/import_harness.h"
#include "ulti_support.h"

namespace ultimate::testing {
namespace {

// The size travels with the pointer, so zero bytes inside a seed, as in library files, do not end
// it.
int Replay(const std::string& bytes) {
    return fuzz::ExerciseImport(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Binary mode keeps line ends and control bytes as they are on disk. A file that cannot be opened
// gives an empty string.
std::string ReadSeed(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The seed on disk must equal the text built in the tests byte for byte, so changing one means
// changing the other.
TEST(FuzzReplayTest, BoardSeedIsTheTestsSmallBoard) {
    EXPECT_EQ(ReadSeed(std::filesystem::path(ULTIMATE_SEED_DIR) / "small_board.txt"), SmallBoard());
}

TEST(FuzzReplayTest, EverySeedCompletesIntoOneDesignKind) {
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ULTIMATE_SEED_DIR)) {
        SCOPED_TRACE(entry.path().string());
        // The harness tries a board and a schematic design. Exactly 1 means that one took the seed
        // and the other refused it.
        EXPECT_EQ(Replay(ReadSeed(entry.path())), 1);
        ++seeds;
    }
    // Without this an empty folder would pass unnoticed.
    EXPECT_GE(seeds, 1);
}

TEST(FuzzReplayTest, InputsThatOnceBrokeTheImportEndCleanly) {
    int inputs = 0;
    // The regressions folder lies beside the seed folder. The seed path must have no trailing
    // slash, or parent_path would give the seed folder itself.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ULTIMATE_SEED_DIR).parent_path() / "regressions")) {
        SCOPED_TRACE(entry.path().string());
        const int completed = Replay(ReadSeed(entry.path()));
        EXPECT_GE(completed, 0);
        // Such an input may be refused or imported, but not into both kinds of design.
        EXPECT_LE(completed, 1);
        ++inputs;
    }
    EXPECT_GE(inputs, 1);
}

TEST(FuzzReplayTest, EmptyAndForeignInputsAreRefused) {
    for (const std::string& bytes : {std::string(), std::string("\n"), std::string("*P"), std::string("*P PC"),
                                     std::string("ULTIma"), std::string("(pcb)")})
        EXPECT_EQ(Replay(bytes), 0) << bytes;
}

}  // namespace
}  // namespace ultimate::testing

namespace ultimate::testing {
namespace {

// As with the board seed, the file and the text built in the tests must stay identical.
TEST(FuzzReplayTest, SchematicSeedIsTheTestsSmallSchematic) {
    EXPECT_EQ(ReadSeed(std::filesystem::path(ULTIMATE_SEED_DIR) / "small_schematic.txt"), SmallSchematic());
}

}  // namespace
}  // namespace ultimate::testing
