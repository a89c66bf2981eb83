#pragma once
// Positioned writes to an open archive file, retried until every byte is out.
#include <cstddef>
#include <cstdint>

namespace zipper {

// Writes length bytes at position; false on any error or short write.
bool WriteAt(int fd, std::uint64_t position, const void* data, std::size_t length);

}  // namespace zipper
