// libFuzzer entry for the BOM recognition and import: build with clang and SUITE_FUZZ.
#include <cstddef>
#include <cstdint>

#include "bom_reader_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)tessellan::fuzz::ExerciseBOMReader(data, size);
    return 0;
}
