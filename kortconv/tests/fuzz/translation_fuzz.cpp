// libFuzzer entry for the translation of professional design files: build
// with clang and SUITE_FUZZ.
#include <cstddef>
#include <cstdint>

#include "translation_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)kortconv::fuzz::ExerciseTranslation(data, size);
    return 0;
}
