#pragma once
// Drives the transfer reader over arbitrary bytes: every call must end,
// either at the end of its step budget or with a CFileException.
#include <cstddef>
#include <cstdint>

namespace vlmport::fuzz {

// True when the reading ended with a CFileException; a budget of steps
// larger than the input can feed always ends that way.
bool ExerciseTokenReader(const std::uint8_t* data, std::size_t size);

}  // namespace vlmport::fuzz
