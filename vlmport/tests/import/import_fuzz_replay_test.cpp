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

class ImportFuzzReplayTest : public ImportTest {};

TEST_F(ImportFuzzReplayTest, ExampleBoardCompletesIntoThePcbDesign) {
    EXPECT_EQ(Replay(ReadFile(ExampleBoard())), 1);
}

TEST_F(ImportFuzzReplayTest, SmallSchematicCompletesIntoTheSchematicDesign) {
    const std::string text = "." + NativeHeader("sch") + SmallSchematicBody();
    EXPECT_EQ(Replay(text), 1);
}

TEST_F(ImportFuzzReplayTest, EmptyAndHeaderOnlyInputsAreRefused) {
    for (const std::string& bytes : {std::string(), std::string("."), std::string(".pcb\n"), "." + NativeHeader("pcb")})
        EXPECT_EQ(Replay(bytes), 0) << bytes;
}

}  // namespace
}  // namespace vlmport::testing
