#pragma once
// The DOS-era reader and the transfer writer on arbitrary bytes, shared by
// the libFuzzer target and the replay test that keeps it building.
#include <cstddef>
#include <cstdint>

namespace relicon::fuzz {

// Reads the bytes as a DOS-era file and, when that succeeds, writes its
// transfer text. False when the text breaks a rule of the transfer reader:
// a line longer than it holds, or a text that does not end with "__end".
bool ExerciseDosReader(const std::uint8_t* data, std::size_t size);

}  // namespace relicon::fuzz
