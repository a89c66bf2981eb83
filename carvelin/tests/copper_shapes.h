#pragma once
// Boards of open copper in shapes that once made the open-copper pass slow,
// shared by the tests (small, with known outcomes) and the benchmarks
// (large). Coordinates stay within the format's 13 bits.
#include "bm_file_builder.h"

namespace carvelin::testing {

// Pin 1 of one part in a net; `runs` short runs 100 to 200 units above it,
// touching nothing, then `fans` pieces that each pass through the pin from
// below (each becomes a routed track). The runs come first, so each waits
// while the tracks are made beside it. At most 2,000 of each.
BmFile PinFanBoard(int runs, int fans);

// Four parts, pin 1 of each a net, each with a track from the pin that ends
// in a zigzag of one-unit steps round a small square (`nodes` nodes in all,
// at most 255); then `pieces` (spread over the four) of open copper, each a
// long diagonal that ends four units beside its track's zigzag and goes on
// with a zigzag of its own, never touching it.
BmFile TailBesideTracksBoard(int pieces, int nodes);

}  // namespace carvelin::testing
