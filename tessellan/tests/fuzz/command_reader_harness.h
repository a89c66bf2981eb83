#pragma once
// Drives the Gerber command reader and the whole import over arbitrary
// bytes: every run must end, accepted or refused, without a crash.
#include <cstddef>
#include <cstdint>

namespace tessellan::fuzz {

// Gives how many commands the reader interpreted before the end or a bad one.
int ExerciseCommandReader(const std::uint8_t* data, std::size_t size);

}  // namespace tessellan::fuzz
