#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/token_reader_harness.h"
#include "transfer_bytes.h"

namespace vlmport {
namespace {

// Inputs that once troubled readers of this kind, replayed in every test run
// so that the fuzz harness keeps building and the reader keeps its footing.
std::vector<std::string> HostileInputs() {
    std::vector<std::string> inputs{
        "",
        ".",
        "x",
        ".\n\n\n\n",
        ".__comment\n__comment\n__comment",
        ".pcb\r\n__version 99999999999999999999\r\n",
        ".__units 1e308\n2147483647 -2147483648 360 -361\n",
        ".\r\r\r\r\n\r",
        std::string(".") + std::string(3000, 'a'),
        std::string(".") + std::string(3000, ' ') + "1",
        testing::ScrambledFile("pcb\n__version 4\n__units 0.0000254\n__viadef 9 10 20 5\n"),
        testing::ScrambledFile(std::string(1200, '\n') + "70000 X\n"),
    };
    std::string binary;
    for (int i = 0; i < 2048; ++i) binary += static_cast<char>((i * 131) & 0xFF);
    inputs.push_back(binary);
    return inputs;
}

TEST(FuzzReplayTest, HostileInputsEndWithAFileException) {
    const auto inputs = HostileInputs();
    for (std::size_t n = 0; n < inputs.size(); ++n) {
        for (unsigned seed = 0; seed < 11; ++seed) {
            const std::string withSeed = inputs[n] + static_cast<char>(seed * 23);
            EXPECT_TRUE(fuzz::ExerciseTokenReader(reinterpret_cast<const std::uint8_t*>(withSeed.data()), withSeed.size()))
                << "input " << n << " seed " << seed;
        }
    }
}

}  // namespace
}  // namespace vlmport
