#pragma once
// The rolling key of the DOS-era files' two ciphers (the header cipher and
// the body cipher). Each byte is combined with the key, which then turns
// left one bit; after every `period` bytes the key is complemented. The same
// pass enciphers and deciphers.
#include <cstddef>
#include <cstdint>

namespace relicon {

class TRollingKey {
public:
    TRollingKey() = default;
    // A period of 0 is taken as 1: the header and body cipher periods are 1 or more by construction.
    TRollingKey(std::uint8_t seed, std::uint8_t period)
        : m_key(seed), m_period(period ? period : 1), m_countdown(m_period) {}

    std::uint8_t Next(std::uint8_t byte) {
        const auto out = static_cast<std::uint8_t>(byte ^ m_key);
        m_key = static_cast<std::uint8_t>((m_key << 1) | (m_key >> 7));
        if (--m_countdown == 0) {
            m_countdown = m_period;
            m_key = static_cast<std::uint8_t>(~m_key);
        }
        return out;
    }

    void Apply(std::uint8_t* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) bytes[i] = Next(bytes[i]);
    }

private:
    std::uint8_t m_key = 0;
    std::uint8_t m_period = 1;
    std::uint8_t m_countdown = 1;
};

}  // namespace relicon
