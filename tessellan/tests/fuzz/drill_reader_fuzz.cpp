// libFuzzer entry for the NC drill reader and its drill point list: build with clang and SUITE_FUZZ.
#include <cstddef>
#include <cstdint>

#include "drill_reader_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)tessellan::fuzz::ExerciseDrillReader(data, size);
    return 0;
}
