#pragma once
// Runs the form reader and the session reader over arbitrary bytes: the
// reader walks every form of the text, and the bytes, read as a session
// file into a small routed board, must either complete or leave the board
// exactly as it was. Every run must end without a crash.
#include <cstddef>
#include <cstdint>

namespace dsnbridge::fuzz {

// False when a read that did not complete changed the board.
bool ExerciseSession(const std::uint8_t* data, std::size_t size);

}  // namespace dsnbridge::fuzz
