#pragma once
// The byte scrambler of the transfer text. Every writer and reader of the
// format (the transfer exporter and importer, and the two legacy
// translators) starts from the same seed, so this header has no dependency
// beyond the standard library.
#include <cstddef>
#include <cstdint>

namespace vlmport {

// The one seed of the transfer text: changing it makes every file written
// before unreadable.
inline constexpr std::uint16_t kTransferScramblerSeed = 0x5A3C;

// A symmetric byte stream: the same pass scrambles and unscrambles. Byte i
// of a file is combined with the seed rotated right i mod 16 times and with
// i mod 256; nothing resets the state inside a file.
class CTransferScrambler {
public:
    void Reset() {
        m_key = kTransferScramblerSeed;
        m_counter = 0;
    }

    std::uint8_t Next(std::uint8_t byte) {
        const auto out = static_cast<std::uint8_t>(byte ^ (m_key & 0xFF) ^ m_counter);
        m_key = static_cast<std::uint16_t>((m_key >> 1) | ((m_key & 1u) << 15));
        ++m_counter;
        return out;
    }

    void Apply(std::uint8_t* bytes, std::size_t count);
    void Apply(char* bytes, std::size_t count);

private:
    std::uint16_t m_key = kTransferScramblerSeed;
    std::uint8_t m_counter = 0;  // only the low byte of the counter takes part
};

}  // namespace vlmport
