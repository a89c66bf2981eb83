#pragma once
// Drives the NC drill reader over arbitrary bytes as the multi-file import
// does (the validity test, then the run into a drill point list), and the
// list's own operations on what was read: every run must end, accepted or
// refused, without a crash.
#include <cstddef>
#include <cstdint>

namespace tessellan::fuzz {

// Gives how many hits the reader kept.
int ExerciseDrillReader(const std::uint8_t* data, std::size_t size);

}  // namespace tessellan::fuzz
