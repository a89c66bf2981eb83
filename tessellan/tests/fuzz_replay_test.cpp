// The fuzz target's seed corpus and the test files, replayed through its
// harness in every test run: the harness keeps building without clang, and
// the reader keeps its footing on what once troubled it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/bom_reader_harness.h"
#include "fuzz/command_reader_harness.h"
#include "fuzz/drill_reader_harness.h"
#include "testing/host_fixture.h"

namespace tessellan {
namespace {

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int Exercise(const std::string& bytes) {
    return fuzz::ExerciseCommandReader(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

class FuzzReplayTest : public host::testing::HostTest {};

TEST_F(FuzzReplayTest, SeedCorpusIsReadToItsEnd) {
    int seeds = 0;
    int commands = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TESSELLAN_FUZZ_CORPUS)) {
        ++seeds;
        const std::string bytes = Bytes(entry.path());
        commands += Exercise(bytes);
        // Every prefix ends calmly too: the file cut anywhere.
        for (std::size_t cut = 0; cut < bytes.size(); cut += 7) Exercise(bytes.substr(0, cut));
    }
    EXPECT_GE(seeds, 8);
    EXPECT_GE(commands, 4 * seeds);  // most seeds are sound files, read command by command
}

TEST_F(FuzzReplayTest, HostileBytesEndCalmly) {
    std::vector<std::string> inputs{"", "%", "*", "%%%%", std::string(5000, '('), "%AMX*1,1,$99999999999*%",
                                    "%FSLAX99Y99*%\nX9Y9D03*\nM02*\n", "%ADD10P,1X-5*%\nM02*\n",
                                    "G36*G36*G37*G37*X1Y1D01*M02*"};
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131) & 0xFF);
    inputs.push_back(binary);
    for (const std::string& input : inputs) Exercise(input);
}

int ExerciseDrill(const std::string& bytes) {
    return fuzz::ExerciseDrillReader(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST_F(FuzzReplayTest, DrillSeedCorpusIsReadToItsEnd) {
    int seeds = 0;
    int hits = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TESSELLAN_DRILL_FUZZ_CORPUS)) {
        ++seeds;
        const std::string bytes = Bytes(entry.path());
        hits += ExerciseDrill(bytes);
        for (std::size_t cut = 0; cut < bytes.size(); cut += 5) ExerciseDrill(bytes.substr(0, cut));
    }
    EXPECT_GE(seeds, 8);
    // Each seed is a drill file with hits, read twice by the harness.
    EXPECT_GE(hits, 2 * seeds);
}

TEST_F(FuzzReplayTest, HostileDrillBytesEndCalmly) {
    std::vector<std::string> inputs{"", "M48", "%\nX", "%\nT", "%\nTC", "%\nT1C", "%\nT1C.",
                                    "%\nX-\nY+\nX--1", "M48\nINCH,LZ,99999999999\nX1\n",
                                    "M48\nMETRIC,TZ,-5\nX1Y1\n", "%\nX99999999999999999999Y1\n",
                                    "%\nX1.5e308Y1\n", "%\nT1C1e400\nX1\n", std::string(100000, 'X'),
                                    "M48\n" + std::string(50000, '\n') + "X1Y1\n"};
    std::string binary = "M48\n";
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131) & 0xFF);
    inputs.push_back(binary);
    for (const std::string& input : inputs) ExerciseDrill(input);
}

int ExerciseBOM(const std::string& bytes) {
    return fuzz::ExerciseBOMReader(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST_F(FuzzReplayTest, BOMSeedCorpusIsReadToItsEnd) {
    int seeds = 0;
    int parts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TESSELLAN_BOM_FUZZ_CORPUS)) {
        ++seeds;
        const std::string bytes = Bytes(entry.path());
        parts += ExerciseBOM(bytes);
        for (std::size_t cut = 0; cut < bytes.size(); cut += 3) ExerciseBOM(bytes.substr(0, cut));
    }
    EXPECT_GE(seeds, 6);
    EXPECT_GE(parts, 2 * seeds);  // every seed is a BOM with parts
}

}  // namespace
}  // namespace tessellan
