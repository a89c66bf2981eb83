// Replays the fuzz target's seed corpus (and anything found since) so that
// every build runs the readers over it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/results_harness.h"

namespace {

TEST(FuzzReplayTest, SeedCorpusReadsWithoutFault) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(MORVALEPORT_FUZZ_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        morvaleport::fuzz::ExerciseReaders(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++files;
    }
    EXPECT_GE(files, 3);
}

}  // namespace
