#pragma once
// Runs the whole import over arbitrary bytes the way the host does (validity
// test, then the import) into a new PCB design and a new schematic design:
// every run must end, completed or refused, without a crash.
#include <cstddef>
#include <cstdint>

namespace ultimate::fuzz {

// Gives how many of the two imports completed.
int ExerciseImport(const std::uint8_t* data, std::size_t size);

}  // namespace ultimate::fuzz
