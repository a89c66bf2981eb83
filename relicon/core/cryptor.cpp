/*
 * Switches the body decipher on or off and runs bytes through its rolling key in place, so buffers
 * must come in file order, each once.
 */
#include "cryptor.h"

namespace relicon {

void TCryptor::Init(std::uint8_t seed, std::uint8_t period, bool on) {
    m_on = on;
    m_body = TRollingKey(seed, period);
}

void TCryptor::Decipher(std::uint8_t* buffer, std::size_t count) {
    if (m_on) m_body.Apply(buffer, count);
}

bool TCryptor::ReadDeciphered(TInput& input, std::uint8_t* buffer, std::size_t count, bool decipher) {
    const bool whole = input.Read(buffer, count);
    if (decipher) Decipher(buffer, count);
    return whole;
}

}  // namespace relicon
