#pragma once
// The bias letters of the header's "__layers" lines. "P", a plane layer
// followed by its net's name, is read and written beside them.
#include <string_view>

namespace vlmport {

// Any other letter reads as bias 0.
int BiasOfLetter(std::string_view letter);
// "U" for a bias that has no letter of its own.
const char* LetterOfBias(int bias);

}  // namespace vlmport
