// The transfer-text fuzz targets' seed corpus replayed through the whole
// import's harness: the seeds that are designs complete into the design of
// their kind, scrambled or not; the header alone is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/import_harness.h"
#include "import_support.h"

namespace vlmport::testing {
namespace {

class ImportCorpusReplayTest : public ImportTest {
protected:
    static int Replay(const char* seed) {
        std::ifstream in(std::filesystem::path(VLM_FUZZ_CORPUS_DIR) / seed, std::ios::binary);
        EXPECT_TRUE(in) << seed;
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        return fuzz::ExerciseImport(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
};

TEST_F(ImportCorpusReplayTest, SeedsImportAsTheirKind) {
    struct Seed {
        const char* name;
        int completed;
    };
    for (const Seed& seed : {Seed{"board.qtx", 1}, Seed{"board-scrambled.qtx", 1}, Seed{"schematic.qtx", 1},
                             Seed{"schematic-scrambled.qtx", 1}, Seed{"header-only.qtx", 0}})
        EXPECT_EQ(Replay(seed.name), seed.completed) << seed.name;
}

}  // namespace
}  // namespace vlmport::testing
