// libFuzzer entry for the drill alignment: build with clang and SUITE_FUZZ.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "alignment_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (tessellan::fuzz::ExerciseAlignment(data, size) < 0) std::abort();
    return 0;
}
