#pragma once
// Runs both of the plug-in's imports over arbitrary bytes, read as a
// netlist and as a placement file into a board holding the test library:
// every run must end, completed or refused, without a crash. A netlist that
// reads must also write out again.
#include <cstddef>
#include <cstdint>

namespace linkroll::fuzz {

// Gives how many of the two imports completed.
int ExerciseImports(const std::uint8_t* data, std::size_t size);

}  // namespace linkroll::fuzz
