// libFuzzer entry for the form reader and the session reader: build with clang and SUITE_FUZZ.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "session_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A read that failed and still changed the board is a finding.
    if (!dsnbridge::fuzz::ExerciseSession(data, size)) std::abort();
    return 0;
}
