#pragma once
// One fuzz input: the bytes as a BoardMaker file, through the validity test
// and the whole import into a new PCB design.
#include <cstddef>
#include <cstdint>

namespace carvelin::fuzz {

void ImportBytes(const std::uint8_t* data, std::size_t size);

}  // namespace carvelin::fuzz
