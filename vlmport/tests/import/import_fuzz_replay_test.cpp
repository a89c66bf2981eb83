// The whole-import fuzz harness replayed over its seeds and over inputs that
// once broke the import, so that the harness keeps building and every such
// input keeps ending cleanly.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/import_harness.h"
#include "import_support.h"

namespace vlmport::testing {
namespace {

int Replay(const std::string& bytes) {
    return fuzz::ExerciseImport(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Two gates of one part, a wire between them, and two free pads.
constexpr char kSchematic[] =
    "__definition NAND\n"
    "0 -25400\n"
    "__pads 3\n"
    "0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
    "0 50800 0 0 0 0 0 0 0 0 0 0 0 0\n"
    "101600 25400 0 0 0 0 0 0 0 0 0 0 0 0\n"
    "__pinnameindex 1\n"
    "__pinnames 3\n"
    "1 1 A\n"
    "2 2 B\n"
    "3 3 Y\n"
    "__parts 2\n"
    "__part 7400-DIP14\n"
    "NAND 1 1 4\n"
    "__part 7400-DIP14\n"
    "NAND 1 2 4\n"
    "__design\n"
    "__references 2\n"
    "__reference U1a\n"
    "7400-DIP14\n"
    "100000 100000 0 0 0 0\n"
    "100000 90000 0 1\n"
    "__reference U1b\n"
    "7400-DIP14\n"
    "300000 100000 0 0 0 1\n"
    "300000 90000 0 1\n"
    "__freepads 2\n"
    "500000 500000 0 7620 7620 0 0 0\n"
    "600000 500000 0 7620 7620 0 0 0\n"
    "__nets 1\n"
    "__net N1 2\n"
    "__con U1a 3\n"
    "__con U1b 1\n"
    "__tracks 1\n"
    "__segments 2 N1\n"
    "201600 125400 250000 125400 0 0 0 1 0\n"
    "250000 125400 300000 100000 0 0 0 1 0\n"
    "__end\n";

class ImportFuzzReplayTest : public ImportTest {};

TEST_F(ImportFuzzReplayTest, ExampleBoardCompletesIntoThePcbDesign) {
    EXPECT_EQ(Replay(ReadFile(ExampleBoard())), 1);
}

TEST_F(ImportFuzzReplayTest, SmallSchematicCompletesIntoTheSchematicDesign) {
    const std::string text = "." + NativeHeader("sch") + kSchematic;
    EXPECT_EQ(Replay(text), 1);
}

TEST_F(ImportFuzzReplayTest, EmptyAndHeaderOnlyInputsAreRefused) {
    for (const std::string& bytes : {std::string(), std::string("."), std::string(".pcb\n"), "." + NativeHeader("pcb")})
        EXPECT_EQ(Replay(bytes), 0) << bytes;
}

}  // namespace
}  // namespace vlmport::testing
