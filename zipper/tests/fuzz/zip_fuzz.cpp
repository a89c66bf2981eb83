// libFuzzer entry for the zip service: build with clang and SUITE_FUZZ.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "zip_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string broken = zipper::fuzz::ExerciseArchive(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "zip fuzz: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
