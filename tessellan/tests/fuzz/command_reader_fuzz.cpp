// libFuzzer entry for the Gerber command reader and import: build with clang and SUITE_FUZZ.
#include <cstddef>
#include <cstdint>

#include "command_reader_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)tessellan::fuzz::ExerciseCommandReader(data, size);
    return 0;
}
