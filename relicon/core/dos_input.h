#pragma once
// The DOS-era file as the reader takes it: all its bytes in memory, read
// strictly front to back. A read that asks for more than remains takes what
// is left and leaves the input failed, as a stream would be; every later
// read fails too. Readers ask Has() before they size anything by a count
// taken from the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace relicon {

class TInput {
public:
    explicit TInput(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    // Opens and takes in the whole file; false when it cannot be opened.
    static bool Load(const std::string& path, std::vector<std::uint8_t>& bytes);

    bool Failed() const { return m_failed; }
    std::size_t Remaining() const { return m_failed ? 0 : m_bytes.size() - m_position; }
    bool Has(std::uint64_t count) const { return !m_failed && count <= Remaining(); }

    // Copies `count` bytes out; when fewer remain, the rest of `out` is
    // zeroed, the input fails and the answer is false.
    bool Read(std::uint8_t* out, std::size_t count);
    // Marks the input failed without taking anything.
    void Fail() { m_failed = true; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_position = 0;
    bool m_failed = false;
};

}  // namespace relicon
