// libFuzzer entry for the results and control-statement readers: build with clang and SUITE_FUZZ.
#include <cstddef>
#include <cstdint>

#include "results_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    morvaleport::fuzz::ExerciseReaders(data, size);
    return 0;
}
