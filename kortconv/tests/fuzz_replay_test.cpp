// The fuzz harness on sound files and on many damaged copies of them, in
// every test run: each ends in a translation or a reported error.
#include <gtest/gtest.h>

#include <random>

#include "design_fixtures.h"
#include "fuzz/translation_harness.h"

namespace kortconv::testing {
namespace {

std::vector<std::vector<std::uint8_t>> Seeds() {
    FSymbol design = Design();
    design.texts = {Text(0, 0, 4, "R=U1a/N=X/D=Y/v"), Label("NET"), Text(0, 0, 0, "p\xF0q")};
    design.pads = {FreePad(1, 2, 1, 3, 1), ViaPad(5, 5)};
    // The design has three texts, so the second component's attribute text 4 lies one past the
    // end.
    design.infos = {Info(0, 0, 1, 2, 3), Info(0, 0, 4, 2)};
    FNode arc = Node(5, 5, 2, 2, 1);
    arc.arc = true;
    design.tracks = {Track(1, {Node(0, 0, 1, 1, 1), arc, Node(9, 9, 1)}, 1, 2), Track(0, {Node(0, 0), Node(1, 1)}, 1, 0)};
    FSymbol footprint = Definition("F 1");
    footprint.tracks = {Track(0, {Node(0, 0), Node(3, 3)})};
    std::vector<std::vector<std::uint8_t>> seeds;
    seeds.push_back(kvfile::fixture::Build(PcbFile(design, {footprint})).bytes);
    FFile plain = PcbFile(design, {footprint, Definition("")});
    // With seed 0 the records are stored in the clear, so a damaged byte reaches the reader as
    // written.
    plain.seed = 0;
    seeds.push_back(kvfile::fixture::Build(plain).bytes);
    seeds.push_back({});
    // Exactly as long as the file header, with nothing behind it.
    seeds.push_back(std::vector<std::uint8_t>(1812, 0xFF));
    return seeds;
}

TEST(FuzzReplayTest, DamagedCopiesOfSoundFilesNeverCrash) {
    // A fixed seed gives the same damage in each run, so a failing round can be repeated.
    std::mt19937 random(1217);
    for (const std::vector<std::uint8_t>& seed : Seeds()) {
        EXPECT_TRUE(fuzz::ExerciseTranslation(seed.data(), seed.size()));
        // The empty input is tried once, undamaged, since taking a remainder by its size would
        // divide by zero.
        for (int round = 0; round < 400 && !seed.empty(); ++round) {
            std::vector<std::uint8_t> copy = seed;
            for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips)
                copy[random() % copy.size()] = static_cast<std::uint8_t>(random());
            // Every fifth copy is also cut short, possibly to nothing; the harness then sets the
            // length field to the new size.
            if (round % 5 == 0) copy.resize(random() % copy.size());
            EXPECT_TRUE(fuzz::ExerciseTranslation(copy.data(), copy.size())) << round;
        }
    }
}

}  // namespace
}  // namespace kortconv::testing
