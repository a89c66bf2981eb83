// libFuzzer entry for the transfer reader: build with clang and SUITE_FUZZ.
#include <cstddef>
#include <cstdint>

#include "token_reader_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)vlmport::fuzz::ExerciseTokenReader(data, size);
    return 0;
}
