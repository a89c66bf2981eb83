// libFuzzer entry for the whole import: build with clang and SUITE_FUZZ.
#include <cstddef>
#include <cstdint>

#include "fuzz/import_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)ultimate::fuzz::ExerciseImport(data, size);
    return 0;
}
