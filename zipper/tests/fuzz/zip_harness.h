#pragma once
// Runs the zip service's four functions over arbitrary bytes taken as the
// archive. Beyond ending without a crash, every call that answers false
// must leave the archive byte for byte as it was and leave no file beside
// it, and a call that extracts nothing must leave no file in the folder it
// extracts into.
#include <cstddef>
#include <cstdint>
#include <string>

namespace zipper::fuzz {

// An empty text when every rule held, else the first rule broken.
std::string ExerciseArchive(const std::uint8_t* data, std::size_t size);

}  // namespace zipper::fuzz
