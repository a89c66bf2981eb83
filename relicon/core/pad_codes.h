#pragma once
// What a DOS-era pad code (0 to 15) becomes in the transfer text.
#include <cstdint>

namespace relicon {

struct TPadCode {
    int shape;       // the transfer text's shape code
    int quarterTurns;
    int multiplier;  // of a definition pad's second size
};

// Codes 0 to 11 as the DOS-era products knew them; codes 12 to 15 lie beyond
// their table and are written as round pads, unturned, like code 0.
TPadCode PadCode(unsigned code);

}  // namespace relicon
