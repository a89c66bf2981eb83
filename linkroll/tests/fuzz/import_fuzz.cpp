// libFuzzer entry for the plug-in's two imports: build with clang and SUITE_FUZZ.
#include <cstddef>
#include <cstdint>

#include "import_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)linkroll::fuzz::ExerciseImports(data, size);
    return 0;
}
