#pragma once
// The text index of an old component library: one "name<TAB>number" line
// per entry in the order of the directory keys, then "__end".
#include <filesystem>
#include <string>

#include "kv_container.h"

namespace libkeeper {

std::string SanitiseName(std::string name);
// ".qdx" beside a ".pic" library (in small letters), ".qsx" beside any other.
std::filesystem::path IndexPathFor(const std::filesystem::path& library);
// The index text of a library read from memory; throws kvfile::ContainerError.
std::string IndexText(std::span<const std::uint8_t> library);
// Reads the library and writes its index beside it; false with a reason
// when there is no index.
bool MakeIndexFile(const std::filesystem::path& library, std::string& error);

}  // namespace libkeeper
