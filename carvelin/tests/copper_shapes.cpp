/*
 * Builds boards whose open copper crowds round a few pins, as specs that the tests turn into file
 * bytes. Both builders append their tracks in a fixed order, and the tests that rotate or edit the
 * list by index depend on it.
 */
#include "copper_shapes.h"

#include <string>
#include <utility>

namespace carvelin::testing {

namespace {

DefSpec TwoPins() {
    DefSpec part;
    part.name = "RES";
    part.pads = {{.x = 0, .y = 0, .o = 20, .i = 8}, {.x = 48, .y = 0, .o = 20, .i = 8}};
    return part;
}

void AddPart(BmFile& file, int x, int y) {
    const int n = static_cast<int>(file.refs.size()) + 1;
    file.refs.push_back({.x = x, .y = y, .definition = 1, .name = "R" + std::to_string(n)});
    file.nets.push_back({.name = "N" + std::to_string(n), .nodes = {{n, 1}}});
}

// Step k of a zigzag that goes round a square of one unit: all of it in one
// small place, however many steps.
std::pair<int, int> Wiggle(int k) {
    constexpr std::pair<int, int> kCorners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    return kCorners[k % 4];
}

}  // namespace

BmFile PinFanBoard(int runs, int fans) {
    constexpr int kPinX = 4000, kPinY = 4000;
    BmFile file;
    file.defs = {TwoPins()};
    AddPart(file, kPinX, kPinY);
    for (int i = 0; i < runs; ++i) {
        // Rows hold 50 runs and lie three units apart; each run is 5 long with a gap of 3 to the
        // next. With i = 50 the second row starts at (3800, 4103).
        const int x = kPinX - 200 + (i % 50) * 8;
        const int y = kPinY + 100 + (i / 50) * 3;
        file.tracks.push_back({{x, y, 1, 1}, {x + 5, y, 1, 1}});
    }
    for (int k = 0; k < fans; ++k) {
        const int x = kPinX - 1500 + 3000 * k / fans;
        file.tracks.push_back({{x, kPinY - 600, 1, 1}, {kPinX, kPinY, 1, 1}, {x + 20, kPinY - 700, 1, 1}});
    }
    return file;
}

BmFile TailBesideTracksBoard(int pieces, int nodes) {
    constexpr int kPinY = 1600, kDiagonal = 1400;
    auto pinX = [](int t) { return 1500 + 1800 * t; };
    BmFile file;
    file.defs = {TwoPins()};
    for (int t = 0; t < 4; ++t) {
        AddPart(file, pinX(t), kPinY);
        std::vector<NodeSpec> track{{pinX(t), kPinY, 1, 1}, {pinX(t), kPinY + 60, 1, 1}};
        // Starting at k = 1 makes the first step leave the node before it, which is corner 0.
        for (int k = 1; k <= nodes - 2; ++k) track.push_back({pinX(t) + Wiggle(k).first, kPinY + 60 + Wiggle(k).second, 1, 1});
        file.tracks.push_back(track);
    }
    for (int i = 0; i < pieces; ++i) {
        const int x = pinX(i % 4), y = kPinY + 64;
        // The far end moves two units per round of the four pins, so pieces at one pin differ: i =
        // 5 has its diagonal from (1900, 266) to (3300, 1664).
        std::vector<NodeSpec> piece{{x - kDiagonal, y - kDiagonal + 2 * (i / 4), 1, 1}, {x, y, 1, 1}};
        for (int k = 1; k <= nodes - 2; ++k) piece.push_back({x + Wiggle(k).first, y + Wiggle(k).second, 1, 1});
        file.tracks.push_back(piece);
    }
    return file;
}

}  // namespace carvelin::testing
