// The session fuzz target's seed corpus and inputs that trouble readers of
// this kind, replayed in every test run so that the harness keeps building
// and the readers keep their footing; every cut of the seeds too.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/session_harness.h"

namespace {

// The size is passed along with the pointer, so zero bytes inside an input don't cut it short.
bool Exercise(const std::string& bytes) {
    return dsnbridge::fuzz::ExerciseSession(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// The folder comes from the build as a macro. The order of its files is unspecified, so nothing
// may depend on a seed's index.
std::vector<std::string> Seeds() {
    std::vector<std::string> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(SESSION_FUZZ_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        seeds.push_back(text.str());
    }
    return seeds;
}

TEST(SessionFuzzReplayTest, SeedsAndEveryCutOfThemEndWithTheBoardKeptOrRouted) {
    const std::vector<std::string> seeds = Seeds();
    // Without this check an empty corpus folder would let the test pass with nothing exercised.
    ASSERT_GE(seeds.size(), 3u);
    for (const std::string& seed : seeds) {
        EXPECT_TRUE(Exercise(seed));
        // The cuts are prefixes of 0, 11, 22 and so on bytes, the first being the empty input. The
        // whole seed is run separately above.
        for (std::size_t length = 0; length < seed.size(); length += 11) EXPECT_TRUE(Exercise(seed.substr(0, length)));
    }
}

// The inputs range from unclosed forms to numbers no board can hold and nesting 5000 deep, which
// would strain a reader that recurses without a limit.
TEST(SessionFuzzReplayTest, HostileInputsEndWithTheBoardKept) {
    std::vector<std::string> inputs = {
        "",
        "(",
        ")",
        "\"",
        "(session",
        "(session s (routes (resolution mil 0)))",
        "(session s (routes (resolution mil nan) (network_out (net N1 (wire (path Top 1 0 0 1 1)))))))",
        "(session s (routes (resolution mm 1e-300) (network_out (net N1 (wire (path Top 1 0 0 1 1))))))",
        "(session s (routes (resolution mil 1) (network_out (net N1 (wire (path Top 1 9e18 0 1 1))))))",
        "(session s (routes (network_out (net N1 (wire (path Top 1 0 0 0 0 0 0))))))",
        "(session s (routes (network_out (net N1 (wire (connect (terminal pin -1) (terminal smd R1-)))))))",
        "(session s (routes (library_out (padstack VLMSpan (shape)))))",
        "(session s (routes (parser (string_quote (x \"y)))))",
        "(routes (network_out (net N2 (via Via24 1 1) (via Via24 1 1))))",
        std::string(5000, '(') + std::string(5000, ')'),
        "(session s " + std::string(300, '(') + std::string(301, ')'),
    };
    std::string binary;
    // As 131 is odd, each run of 256 steps gives every byte value once, starting 7, 138, 13. The
    // 2048 bytes are eight such rounds, the same in each test run.
    for (int i = 0; i < 2048; ++i) binary += static_cast<char>((i * 131 + 7) & 0xFF);
    inputs.push_back(binary);
    // Many inputs are unprintable or very long, so a failure names the index instead of the text.
    for (std::size_t n = 0; n < inputs.size(); ++n) EXPECT_TRUE(Exercise(inputs[n])) << "input " << n;
}

}  // namespace
