#pragma once
// One input through every reader of outside text in Morvaleport: the results
// file's validity test and reader, and the control-statement reader.
#include <cstddef>
#include <cstdint>

namespace morvaleport::fuzz {

void ExerciseReaders(const std::uint8_t* data, std::size_t size);

}  // namespace morvaleport::fuzz
