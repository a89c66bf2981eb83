#include "dos_input.h"

#include <algorithm>
#include <cstring>

#include "utility/regular_file.h"

namespace relicon {

bool TInput::Load(const std::string& path, std::vector<std::uint8_t>& bytes) {
    // A fifo would hold the translation up for good, a device read without end.
    return host::ReadRegularFile(path, bytes);
}

bool TInput::Read(std::uint8_t* out, std::size_t count) {
    const std::size_t available = std::min(count, Remaining());
    if (available) std::memcpy(out, m_bytes.data() + m_position, available);
    m_position += available;
    if (available == count) return true;
    std::memset(out + available, 0, count - available);
    m_failed = true;
    return false;
}

}  // namespace relicon
