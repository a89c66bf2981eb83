// The fuzz targets' seed corpora and hostile bytes, replayed through their
// harnesses in every test run: the harnesses keep building without clang, and
// the readers keep their footing on what once troubled them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/alignment_harness.h"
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

using Harness = int (*)(const std::uint8_t* data, std::size_t size);

int Exercise(Harness harness, const std::string& bytes) {
    return harness(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

int Exercise(const std::string& bytes) { return Exercise(fuzz::ExerciseCommandReader, bytes); }
int ExerciseDrill(const std::string& bytes) { return Exercise(fuzz::ExerciseDrillReader, bytes); }

struct Replay {
    int seeds = 0;
    int result = 0;  // the harness's results summed
};

// Every seed of the folder, and every prefix of it `step` bytes apart: the
// file cut anywhere ends calmly too.
Replay ReplayCorpus(const char* folder, Harness harness, std::size_t step) {
    Replay replay;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++replay.seeds;
        const std::string bytes = Bytes(entry.path());
        replay.result += Exercise(harness, bytes);
        for (std::size_t cut = 0; cut < bytes.size(); cut += step) Exercise(harness, bytes.substr(0, cut));
    }
    return replay;
}

class FuzzReplayTest : public host::testing::HostTest {};

TEST_F(FuzzReplayTest, SeedCorpusIsReadToItsEnd) {
    const Replay replay = ReplayCorpus(TESSELLAN_FUZZ_CORPUS, fuzz::ExerciseCommandReader, 7);
    EXPECT_GE(replay.seeds, 8);
    EXPECT_GE(replay.result, 4 * replay.seeds);  // most seeds are sound files, read command by command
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

TEST_F(FuzzReplayTest, DrillSeedCorpusIsReadToItsEnd) {
    const Replay replay = ReplayCorpus(TESSELLAN_DRILL_FUZZ_CORPUS, fuzz::ExerciseDrillReader, 5);
    EXPECT_GE(replay.seeds, 8);
    // Each seed is a drill file with hits, read twice by the harness.
    EXPECT_GE(replay.result, 2 * replay.seeds);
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

TEST_F(FuzzReplayTest, BOMSeedCorpusIsReadToItsEnd) {
    const Replay replay = ReplayCorpus(TESSELLAN_BOM_FUZZ_CORPUS, fuzz::ExerciseBOMReader, 3);
    EXPECT_GE(replay.seeds, 6);
    EXPECT_GE(replay.result, 2 * replay.seeds);  // every seed is a BOM with parts
}

// Every seed of the alignment's target is a board whose known shift lands
// enough holes, each at least as many after the alignment; a seed cut short
// makes a smaller board, checked the same way.
TEST_F(FuzzReplayTest, AlignmentSeedsLandAtLeastTheHolesOfTheirKnownShift) {
    int seeds = 0, checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TESSELLAN_ALIGNMENT_FUZZ_CORPUS)) {
        ++seeds;
        const std::string bytes = Bytes(entry.path());
        const int result = Exercise(fuzz::ExerciseAlignment, bytes);
        EXPECT_EQ(result, 1) << entry.path();
        checked += result == 1;
        for (std::size_t cut = 0; cut < bytes.size(); ++cut)
            EXPECT_GE(Exercise(fuzz::ExerciseAlignment, bytes.substr(0, cut)), 0) << entry.path() << " cut at " << cut;
    }
    EXPECT_GE(seeds, 8);
    EXPECT_EQ(checked, seeds);
}

}  // namespace
}  // namespace tessellan
