#pragma once
// The rolling XOR of the older design and library files. The same pass
// enciphers and deciphers, so the fixture generator runs it forwards.
#include <cstddef>
#include <cstdint>

namespace kvfile {

class TInCrypt {
public:
    void SetSeed(std::uint16_t seed) {
        m_seed = seed;
        m_key = seed;
    }
    void Reset() {
        m_key = m_seed;
        m_position = 0;
    }
    // A key of 0 leaves the bytes as stored: a file with seed 0 is plain.
    void Decipher(std::uint8_t* bytes, std::size_t count) {
        if (count == 0 || m_key == 0) return;
        for (std::size_t i = 0; i < count; ++i) {
            bytes[i] = static_cast<std::uint8_t>(bytes[i] ^ static_cast<std::uint8_t>(m_position + i) ^ (m_key & 0xFF));
            m_key = static_cast<std::uint16_t>((m_key >> 1) | ((m_key & 1u) << 15));
        }
        m_position = static_cast<std::uint16_t>(m_position + count);
    }

private:
    std::uint16_t m_seed = 0;
    std::uint16_t m_key = 0;
    std::uint16_t m_position = 0;
};

}  // namespace kvfile
