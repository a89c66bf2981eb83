#pragma once
// Drives the drill alignment over boards made from arbitrary bytes: flashes
// at random places or on a pitch grid, a drilled subset of them, stray
// holes, jitter within the tolerance, the drill data scaled by a power of
// ten and moved by a known shift. Whenever the known shift brings enough
// holes onto flashes to be taken (the threshold's, and at least two), the
// alignment must leave the holes where at least as many land.
#include <cstddef>
#include <cstdint>

namespace tessellan::fuzz {

// 1 when the known shift was to be found and the holes land at least as it
// lands them, 0 when there was nothing to check, -1 when they land fewer.
int ExerciseAlignment(const std::uint8_t* data, std::size_t size);

}  // namespace tessellan::fuzz
