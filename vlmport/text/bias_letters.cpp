/*
 * Translates bias letters to layer bias values and back by searching one small table.
 */
#include "bias_letters.h"

#include <array>

#include "design/layer.h"

namespace vlmport {
namespace {

struct BiasLetter {
    const char* letter;
    int bias;
};

constexpr std::array<BiasLetter, 5> kBiasLetters{{
    {"X", BiasHorizontal},
    {"Y", BiasVertical},
    {"N", BiasOff},
    {"A", BiasAny},
    {"U", BiasOrthogonal},
}};

// The same letter as BiasOrthogonal has, so a bias without a letter reads back as BiasOrthogonal.
constexpr const char* kNoLetter = "U";

}  // namespace

// The match is exact: a lower-case x gives BiasOrthogonal.
int BiasOfLetter(std::string_view letter) {
    for (const BiasLetter& entry : kBiasLetters)
        if (letter == entry.letter) return entry.bias;
    return BiasOrthogonal;
}

const char* LetterOfBias(int bias) {
    for (const BiasLetter& entry : kBiasLetters)
        if (entry.bias == bias) return entry.letter;
    return kNoLetter;
}

}  // namespace vlmport
