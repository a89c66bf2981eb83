#pragma once
// Runs the whole transfer-text import over arbitrary bytes, into a new PCB
// design and into a new schematic design: every run must end, completed or
// refused, without a crash.
#include <cstddef>
#include <cstdint>

namespace vlmport::fuzz {

// The bytes are the file as written, marker byte included. Gives how many of
// the two imports completed.
int ExerciseImport(const std::uint8_t* data, std::size_t size);

}  // namespace vlmport::fuzz
