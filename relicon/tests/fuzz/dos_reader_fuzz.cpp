// libFuzzer entry for the DOS-era reader and the transfer writer: build with clang and SUITE_FUZZ.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "dos_reader_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!relicon::fuzz::ExerciseDosReader(data, size)) std::abort();
    return 0;
}
