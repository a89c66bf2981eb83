#include "transfer_scrambler.h"

namespace vlmport {

void CTransferScrambler::Apply(std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) bytes[i] = Next(bytes[i]);
}

void CTransferScrambler::Apply(char* bytes, std::size_t count) {
    Apply(reinterpret_cast<std::uint8_t*>(bytes), count);
}

}  // namespace vlmport
