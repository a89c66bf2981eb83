#pragma once
// The cipher state of one translation: the body decipher of the DOS-era
// file's sections 2 to 8 and the scrambler of the transfer file written from it.
#include <cstddef>
#include <cstdint>

#include "dos_input.h"
#include "rolling_key.h"
#include "transfer_scrambler.h"

namespace relicon {

class TCryptor {
public:
    // Sets the body decipher; it is off for version 0 files.
    void Init(std::uint8_t seed, std::uint8_t period, bool on);
    void Decipher(std::uint8_t* buffer, std::size_t count);
    // Reads `count` bytes and, when asked and the decipher is on, deciphers
    // all of them, short read or not, so that the key runs on as in the file.
    bool ReadDeciphered(TInput& input, std::uint8_t* buffer, std::size_t count, bool decipher);

    bool DecipherOn() const { return m_on; }
    vlmport::CTransferScrambler& Scrambler() { return m_scrambler; }

private:
    bool m_on = false;
    TRollingKey m_body;
    vlmport::CTransferScrambler m_scrambler;
};

}  // namespace relicon
