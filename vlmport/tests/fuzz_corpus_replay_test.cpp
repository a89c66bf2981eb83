// The transfer-text fuzz targets' seed corpus replayed through the token
// reader's harness in every test run.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/token_reader_harness.h"

namespace vlmport {
namespace {

TEST(FuzzCorpusReplayTest, EverySeedEndsWithAFileException) {
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VLM_FUZZ_CORPUS_DIR)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_FALSE(bytes.empty()) << entry.path();
        EXPECT_TRUE(fuzz::ExerciseTokenReader(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
            << entry.path().filename();
        ++seeds;
    }
    EXPECT_GE(seeds, 4);
}

}  // namespace
}  // namespace vlmport
