#pragma once
// One fuzz input through the design translation and the library reading
// of the older container. The magic and the length field are set so that
// inputs reach the records; whatever the rest holds must end in a
// translation or a reported error, never a crash.
#include <cstddef>
#include <cstdint>

namespace kortconv::fuzz {

// True when the input ended in a translation or in a reported error.
bool ExerciseTranslation(const std::uint8_t* data, std::size_t size);

}  // namespace kortconv::fuzz
