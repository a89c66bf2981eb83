// The fuzz target's seed corpus, replayed so that the harness keeps building
// and every seed keeps importing without a fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/import_harness.h"
#include "import_support.h"

namespace carvelin::testing {
namespace {

class FuzzReplayTest : public CarvelinTest {};

TEST_F(FuzzReplayTest, EverySeedImportsWithoutFault) {
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(CARVELIN_FUZZ_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fuzz::ImportBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++seeds;
    }
    EXPECT_GT(seeds, 0);
}

}  // namespace
}  // namespace carvelin::testing
