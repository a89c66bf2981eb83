// libFuzzer entry: arbitrary bytes as a BoardMaker file.
#include <cstddef>
#include <cstdint>

#include "fuzz/import_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    carvelin::fuzz::ImportBytes(data, size);
    return 0;
}
