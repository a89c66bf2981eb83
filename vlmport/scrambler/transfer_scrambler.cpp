#include "transfer_scrambler.h"

#include <algorithm>
#include <array>

namespace vlmport {
namespace {

// The key turns once a byte and is back after 16; the counter's low byte
// comes back after 256. So the mask a byte meets depends only on the
// counter, and blocks are scrambled from a table instead of a byte at a
// time. The table runs twice round, so that 256 masks from any start follow
// one another in it.
constexpr std::size_t kTurn = 256;
using MaskTable = std::array<std::uint8_t, 2 * kTurn>;

const MaskTable& Masks() {
    static const MaskTable masks = [] {
        MaskTable table{};
        CTransferScrambler scrambler;
        for (std::uint8_t& mask : table) mask = scrambler.Next(0);
        return table;
    }();
    return masks;
}

}  // namespace

void CTransferScrambler::Apply(std::uint8_t* bytes, std::size_t count) {
    const MaskTable& masks = Masks();
    std::size_t phase = m_counter;
    for (std::size_t done = 0; done < count;) {
        const std::size_t length = std::min(count - done, kTurn);
        const std::uint8_t* mask = masks.data() + phase;
        std::uint8_t* block = bytes + done;
        for (std::size_t i = 0; i < length; ++i) block[i] ^= mask[i];
        done += length;
        phase = (phase + length) % kTurn;
    }
    // Where Next would have left the state after as many bytes.
    const unsigned turns = static_cast<unsigned>(phase % 16);
    m_counter = static_cast<std::uint8_t>(phase);
    m_key = static_cast<std::uint16_t>(
        turns == 0 ? kTransferScramblerSeed
                   : (kTransferScramblerSeed >> turns) | (kTransferScramblerSeed << (16 - turns)));
}

void CTransferScrambler::Apply(char* bytes, std::size_t count) {
    Apply(reinterpret_cast<std::uint8_t*>(bytes), count);
}

}  // namespace vlmport
