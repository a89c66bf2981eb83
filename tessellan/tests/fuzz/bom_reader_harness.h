#pragma once
// Drives the BOM recognition and import over arbitrary bytes: the file
// list's sniff, the run with the guessed layout and with every column read,
// and the host's placing of what was listed. Every run must end, accepted or
// refused, without a crash.
#include <cstddef>
#include <cstdint>

namespace tessellan::fuzz {

// Gives how many parts the runs listed.
int ExerciseBOMReader(const std::uint8_t* data, std::size_t size);

}  // namespace tessellan::fuzz
