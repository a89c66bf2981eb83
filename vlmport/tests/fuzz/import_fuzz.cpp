// libFuzzer entry for the whole transfer-text import: build with clang and SUITE_FUZZ.
#include <cstddef>
#include <cstdint>

#include "import_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)vlmport::fuzz::ExerciseImport(data, size);
    return 0;
}
