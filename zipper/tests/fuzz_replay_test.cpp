// The zip fuzz target's seeds, and cut-off and bit-flipped copies of them,
// replayed through its harness in every test run: the harness keeps
// building, and the service keeps its rules on these inputs (a false
// changes nothing, nothing is left beside the archive).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/zip_harness.h"
#include "zip_test_support.h"

namespace zipper {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Seeds() {
    std::vector<fs::path> seeds;
    for (const auto& entry : fs::directory_iterator(ZIP_FUZZ_CORPUS_DIR)) seeds.push_back(entry.path());
    std::sort(seeds.begin(), seeds.end());
    return seeds;
}

std::string Replay(const std::string& bytes) {
    return fuzz::ExerciseArchive(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(ZipFuzzReplayTest, TheSeedsComeFromEachPeerAndKeepTheRules) {
    std::vector<fs::path> seeds = Seeds();
    for (const char* producer : {"python-", "infozip-", "7zip-"}) {
        EXPECT_TRUE(std::any_of(seeds.begin(), seeds.end(),
                                [&](const fs::path& seed) { return seed.filename().string().rfind(producer, 0) == 0; }))
            << "no seed from " << producer;
    }
    for (const fs::path& seed : seeds) EXPECT_EQ(Replay(testing::ReadBytes(seed)), "") << seed.filename();
}

TEST(ZipFuzzReplayTest, DamagedSeedsKeepTheRules) {
    for (const fs::path& seed : Seeds()) {
        const std::string bytes = testing::ReadBytes(seed);
        for (size_t cut = 0; cut < bytes.size(); cut += 37)
            EXPECT_EQ(Replay(bytes.substr(0, cut)), "") << seed.filename() << " cut at " << cut;
        for (size_t at = 3; at < bytes.size(); at += 53) {
            std::string flipped = bytes;
            flipped[at] = static_cast<char>(flipped[at] ^ 0x40);
            EXPECT_EQ(Replay(flipped), "") << seed.filename() << " flipped at " << at;
        }
    }
}

TEST(ZipFuzzReplayTest, InputsThatAreNoArchiveKeepTheRules) {
    const std::vector<std::string> inputs = {
        "",
        "not an archive at all",
        std::string("PK\x05\x06", 4),
        std::string("PK\x05\x06", 4) + std::string(18, '\xff'),
        std::string(64, '\0'),
    };
    for (const std::string& input : inputs) EXPECT_EQ(Replay(input), "") << input.size();
}

}  // namespace
}  // namespace zipper
